// Append: one VORK object file added to the end of a library as a module.
//
// The object is read twice: gather_object learns its extents and refuses a
// taken name, then write_module writes the module. append_module does the
// whole operation on files; the other functions work on any input and output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "fault.h"
#include "key_table.h"
#include "library_change.h"
#include "platform/in_file.h"
#include "platform/out_file.h"

namespace libmgr {

constexpr int SECTION_CODE = 0;
constexpr int SECTION_DATA = 1;

// Code and data extent of a module, indexed by section.
using module_extent = std::array<uint32_t, 2>;

// Raises the extent of a section to value when value is larger.
void note_extent(module_extent& extent, int section, uint32_t value);

// What the first pass learns of an object.
struct object_summary {
  module_extent extent = {0, 0};
  int function_count = 0;
};

// First pass, from where the object stands to its end. Every function name is
// tested against names and registered in it, so that a name the object
// defines twice is caught too: NAME_TAKEN, or NAME_NOT_REGISTERED. An object
// that would break the library is refused with an OBJECT_ kind and no
// subject (the caller names the object): a line that begins with "S", a
// function line without a name, a NUL byte or a UTF-16 byte-order mark, no
// end record.
fault gather_object(key_table& names, platform::in_file& object, object_summary* summary);

// Second pass, from where the object stands to its end: the module's header
// lines, then the object's lines, into module; function lines echoed on the
// console.
void write_module(platform::in_file& object, const module_extent& extent,
                  platform::out_file& module);

// The old library as the new one starts: its bytes up to the 0x1A that ends
// its text, with a line end after a last line that has none.
void copy_library_text(platform::in_file& library, platform::out_file& out);

// The append from the opened object on, as a change: the first pass, then a
// new library of copy_old's lines (what it holds before the module) and the
// module; before_end, when given, runs once the module is in, just before
// "Append end" is said. The same faults as append_module.
fault append_object(library_change& change, platform::in_file& object,
                    const std::string& object_path, const library_change::filler& copy_old,
                    const std::function<void()>& before_end = {});

// The module appended and the names reloaded; or, with the library as it
// was, a fault: a file does not open (FILE_OPEN), a function name is taken,
// or the library could not be written.
fault append_module(key_table& names, const std::string& library_path,
                    const std::string& object_path);

}  // namespace libmgr
