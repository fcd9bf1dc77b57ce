// One change of a library: the frame that append, delete and update share,
// and that a new operation takes in its turn.
//
//   fault rename_module(key_table& names, const std::string& library_path, ...) {
//     library_change change(names, library_path);
//     if (fault f = change.open_library()) return f;  // the old library
//     ...  the operation's own part: find, check, announce  ...
//     return change.write(fill, [] { platform::say("Rename end\n\n"); });
//   }
//
// The run holds the library's change lock while its options run
// (quor_main.cc), so what a change reads is what it replaces. write() makes
// the new library through library_writer, lets the operation fill it, closes
// the old library (Windows replaces no file that is still open), puts the new
// one in place with the end message, and loads the names of the library as it
// now stands into the run's key table, so no later option of the run can
// write a name twice, whatever changes came before it. A fault at any step
// ends the change with the library as it was.
#pragma once

#include <functional>
#include <string>

#include "fault.h"
#include "key_table.h"
#include "library_writer.h"
#include "platform/in_file.h"
#include "platform/out_file.h"

namespace libmgr {

class library_change {
 public:
  library_change(key_table& names, const std::string& library_path)
      : names_(names), library_path_(library_path) {}
  library_change(const library_change&) = delete;
  library_change& operator=(const library_change&) = delete;

  key_table& names() { return names_; }
  const std::string& library_path() const { return library_path_; }

  // Opens the library for reading, its byte-order mark skipped.
  fault open_library();
  platform::in_file& library() { return library_; }
  // The fault of a library that could not be read.
  fault unreadable() const { return file_open_fault(library_path_); }

  // Fills the new library: a fault ends the change with the library as it was.
  using filler = std::function<fault(platform::out_file& out)>;

  // The new library made, filled by fill, put in place with announce_end, and
  // the names reloaded.
  fault write(const filler& fill, const std::function<void()>& announce_end);

 private:
  key_table& names_;
  std::string library_path_;  // as the user named it
  platform::in_file library_;
};

}  // namespace libmgr
