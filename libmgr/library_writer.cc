// Safe replacement of a library file (see library_writer.h).
#include "library_writer.h"

#include "platform/console.h"

int LibraryWriter::begin(const std::string& library_path) {
  library_path_ = library_path;
  if (!file_.begin(library_path)) {
    platform::say("File open error [%s]!!!\n", platform::shown_name(library_path).c_str());
    return -1;
  }
  return 0;
}

int LibraryWriter::commit() {
  if (!file_.commit()) {
    platform::say("File write error [%s]!!!\n", platform::shown_name(library_path_).c_str());
    return -1;
  }
  return 0;
}
