// Delete and the first half of an update: the module that holds a function
// name taken out of a library (module_walk.h says what a module is).
// delete_module does the whole operation on files; the other functions work
// on any input and output.
#pragma once

#include <string>

#include "fault.h"
#include "key_table.h"
#include "module_walk.h"
#include "platform/in_file.h"
#include "platform/out_file.h"

namespace libmgr {

// The first function name of an object, read from where it stands; empty
// when no function line comes, or the first holds no name.
std::string first_function_name(platform::in_file& object);

// From the library's start: the function lines of the module at start shown
// on the console. False when the library could not be read.
bool show_module(platform::in_file& library, long start);
// From the library's start: every line outside the module at start into out;
// with end_last_line, a last line that has no line end gets one (a module
// is to follow it). False when the library could not be read.
bool copy_without_module(platform::in_file& library, long start, platform::out_file& out,
                         bool end_last_line = false);

// From the library's start: the function names outside the module at start
// registered in names, which then hold the library as the delete would leave
// it. False when the library could not be read or a name not registered (the
// table's refusal told).
bool load_names_outside_module(key_table& names, platform::in_file& library, long start);

// Deletes the module with a function of that name, and reloads the names. No
// fault when the module was deleted or there was nothing to delete; with the
// library as it was, FILE_OPEN when a file does not open, or the fault of the
// library's replacement.
fault delete_module(key_table& names, const std::string& library_path, const std::string& name);

// The same for a function name given on the command line: each form it may
// take in library text (platform::typed_name_forms) is looked for in turn,
// and a name no module has is shown as typed.
fault delete_typed_module(key_table& names, const std::string& library_path,
                          const std::string& typed);

}  // namespace libmgr
