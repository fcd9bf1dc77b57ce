// Module append (see append_module.h).
//
// The object file is read twice: a first pass gathers the extents and
// refuses a name the library (or the object itself) already defines; only
// then is the new library written, the old one copied unchanged, followed by
// the module's header lines and the object's lines.
#include "append_module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "line_kinds.h"
#include "object_file.h"
#include "platform/console.h"
#include "platform/fs.h"

namespace libmgr {
namespace {

// The hexadecimal value after the first field of the line.
void note_extent_line(module_extent& extent, int section, std::string_view line) {
  size_t end = 0;
  first_field(line, 0, &end);
  uint32_t value = 0;
  if (read_hex(line.substr(end), &value)) note_extent(extent, section, value);
}

// What an object line would break in the library, or NONE: a line a delete
// takes for a module start, a function no delete finds, bytes that are no
// text (a UTF-16 file has NULs, or nothing but its byte-order mark in ASCII).
fault_kind breaking_line(std::string_view line, bool first) {
  if (std::memchr(line.data(), '\0', line.size()) != nullptr) return fault_kind::OBJECT_NOT_TEXT;
  if (first && (begins_with(line, "\xFF\xFE") || begins_with(line, "\xFE\xFF")))
    return fault_kind::OBJECT_NOT_TEXT;
  if (begins_with(line, "S")) return fault_kind::OBJECT_MODULE_START;
  if (is_function_line(line) && function_name(line).empty())
    return fault_kind::OBJECT_NAMELESS_FUNCTION;
  return fault_kind::NONE;
}

bool blank_line(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

// Takes the name and value of a function line and registers the name.
fault take_function(key_table& names, module_extent& extent, std::string_view line) {
  size_t end = 0;
  std::string name(first_field(line, 2, &end));
  uint32_t value = 0;
  if (read_hex(line.substr(end), &value)) {
    note_extent(extent, is_code_function(line) ? SECTION_CODE : SECTION_DATA, value);
  }
  if (names.lib_name_find(name) == key_presence::HELD) return {fault_kind::NAME_TAKEN, name};
  return register_name(names, name);
}

// The old library into the new one.
fault copy_library(library_change& change, platform::out_file& out) {
  if (!platform::path_leads_somewhere(change.library_path()))
    return {};  // no library yet: the append creates it
  // Its mark skipped: the new library starts with its first line.
  if (fault f = change.open_library()) return f;
  copy_library_text(change.library(), out);
  if (change.library().failed()) return change.unreadable();
  return {};
}

}  // namespace

void note_extent(module_extent& extent, int section, uint32_t value) {
  uint32_t& e = extent[static_cast<size_t>(section)];
  if (value > e) e = value;
}

fault gather_object(key_table& names, platform::in_file& object, object_summary* summary) {
  *summary = object_summary();
  int section = SECTION_CODE;
  bool first = true;
  bool end_record = false;
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (fault_kind refused = breaking_line(line, first); refused != fault_kind::NONE)
      return {refused, {}};
    first = false;
    // What follows the end record would be copied after the module's end
    // line, outside every module. Lines that are not copied ("E...") and
    // blank lines do no harm there.
    if (end_record && !begins_with(line, "E") && !blank_line(line))
      return {fault_kind::OBJECT_AFTER_END_RECORD, {}};
    if (is_function_line(line)) {
      if (fault f = take_function(names, summary->extent, line)) return f;
      ++summary->function_count;
    } else if (begins_with(line, "EC")) {
      note_extent_line(summary->extent, SECTION_CODE, line);
    } else if (begins_with(line, "ED")) {
      note_extent_line(summary->extent, SECTION_DATA, line);
    } else if (begins_with(line, "D")) {
      section = SECTION_DATA;  // no line switches back
    } else if (is_data_record(line)) {
      uint32_t address = 0;
      if (read_hex(line.substr(3, 4), &address)) note_extent(summary->extent, section, address);
    } else if (is_end_record(line)) {
      end_record = true;
    }
  }
  if (!end_record) return {fault_kind::OBJECT_NO_END_RECORD, {}};
  return {};
}

void write_module(platform::in_file& object, const module_extent& extent,
                  platform::out_file& module) {
  module.put_text("S\n");
  char header[32];
  std::snprintf(header, sizeof header, "C %X\nD %X\n", extent[SECTION_CODE], extent[SECTION_DATA]);
  module.put_text(header);
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (begins_with(line, "E")) continue;  // extent lines and stray "E" lines stay out
    if (is_end_record(line)) {
      module.put_text("E\n");
      continue;
    }
    if (is_function_line(line)) say_function_line(line);
    module.put_text(line);
  }
}

// Byte for byte, up to the 0x1A that ends the text (every reader stops there,
// so a module after it would be lost to them). A last line without a line end
// gets one, or the module start line would join it.
void copy_library_text(platform::in_file& library, platform::out_file& out) {
  char last = '\n';  // last byte that is not a CR; an empty library needs no line end
  bool first = true;
  for (;;) {
    std::string_view block = library.read_raw();
    size_t n = block.size();
    if (n == 0) break;
    if (first) keep_own_mark(block, out);
    first = false;
    const void* eot = std::memchr(block.data(), platform::END_OF_TEXT, n);
    size_t keep = eot ? static_cast<size_t>(static_cast<const char*>(eot) - block.data()) : n;
    out.put_raw(block.data(), keep);
    for (size_t i = keep; i-- > 0;) {
      if (block[i] != '\r') {
        last = block[i];
        break;
      }
    }
    if (eot) break;
  }
  if (last != '\n') out.put_raw("\r\n", 2);
}

fault append_object(library_change& change, platform::in_file& object,
                    const std::string& object_path, const library_change::filler& copy_old,
                    const std::function<void()>& before_end) {
  object_summary summary;
  fault refused = gather_object(change.names(), object, &summary);
  if (object.failed()) return file_open_fault(object_path);
  if (refused.subject.empty()) refused.subject = object_path;  // the object's own form
  if (refused) return refused;
  if (summary.function_count == 0) platform::say("library information not found!!!\n");

  platform::say("Append function\n");
  auto fill = [&](platform::out_file& out) -> fault {
    if (fault f = copy_old(out)) return f;
    if (!object.rewind()) return file_open_fault(object_path);
    write_module(object, summary.extent, out);
    if (object.failed()) return file_open_fault(object_path);
    return {};
  };
  return change.write(fill, [&before_end] {
    if (before_end) before_end();
    platform::say("Append end\n\n");
  });
}

fault append_module(key_table& names, const std::string& library_path,
                    const std::string& object_path) {
  platform::in_file object;
  if (fault f = open_object(object, object_path, library_path)) return f;
  library_change change(names, library_path);
  auto copy_old = [&change](platform::out_file& out) { return copy_library(change, out); };
  return append_object(change, object, object_path, copy_old);
}

}  // namespace libmgr
