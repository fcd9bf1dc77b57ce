// Changes to one file in the browser (see change_lock.h): a page's files
// belong to that page, and its runs come one after another, so no run ever
// waits for another and no lock file is left among the files handed back.
#include "change_lock.h"

namespace platform {

std::string change_lock::lock_file_for(const std::string&) { return {}; }

intptr_t change_lock::open_lock_file(const std::string&, const std::string&) { return -1; }

change_lock::attempt change_lock::try_lock(intptr_t) { return attempt::LOCKED; }

void change_lock::release(intptr_t) {}

}  // namespace platform
