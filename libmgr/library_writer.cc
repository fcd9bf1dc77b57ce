// Safe replacement of a library file (see library_writer.h).
#include "library_writer.h"

#include "platform/console.h"

namespace libmgr {

fault library_writer::begin(const std::string& library_path) {
  library_path_ = library_path;
  if (!file_.begin(library_path)) return file_open_fault(library_path);
  return {};
}

fault library_writer::commit(const std::function<void()>& announce) {
  // What the change printed so far goes ahead of the end, so that little is
  // left to write while interrupts are held.
  platform::console_flush();
  auto in_place = [&announce] {
    announce();
    platform::console_flush();
  };
  switch (file_.commit(in_place)) {
    case platform::replace_file::outcome::IN_PLACE:
      return {};
    case platform::replace_file::outcome::TARGET_BUSY:  // another program keeps it open
      return file_open_fault(library_path_);
    case platform::replace_file::outcome::NOT_WRITTEN:
      break;
  }
  return {fault_kind::FILE_WRITE, library_path_};
}

}  // namespace libmgr
