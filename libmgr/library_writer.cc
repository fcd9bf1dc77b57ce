// Safe replacement of a library file (see library_writer.h).
#include "library_writer.h"

#include "platform/console.h"

namespace libmgr {

int library_writer::begin(const std::string& library_path) {
  library_path_ = library_path;
  if (!file_.begin(library_path)) {
    platform::say("File open error [%s]!!!\n", platform::shown_name(library_path).c_str());
    return -1;
  }
  return 0;
}

int library_writer::commit(const std::function<void()>& announce, earlier_output earlier) {
  // What the change printed so far goes ahead of the end, so that little is
  // left to write while interrupts are held.
  if (earlier == earlier_output::FLUSH_FIRST) platform::console_flush();
  auto in_place = [&announce] {
    announce();
    platform::console_flush();
  };
  switch (file_.commit(in_place)) {
    case platform::replace_file::outcome::IN_PLACE:
      return 0;
    case platform::replace_file::outcome::TARGET_BUSY:  // another program keeps it open
      platform::say("File open error [%s]!!!\n", platform::shown_name(library_path_).c_str());
      return -1;
    case platform::replace_file::outcome::NOT_WRITTEN:
      break;
  }
  platform::say("File write error [%s]!!!\n", platform::shown_name(library_path_).c_str());
  return -1;
}

}  // namespace libmgr
