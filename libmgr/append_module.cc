// Module append (see append_module.h).
//
// The object file is read twice: a first pass gathers the extents and
// refuses a name the library (or the object itself) already defines; only
// then is the new library written, the old one copied unchanged, followed by
// the module's header lines and the object's lines.
#include "append_module.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "key_table.h"
#include "library_writer.h"
#include "line_kinds.h"
#include "object_file.h"
#include "platform/console.h"
#include "platform/in_file.h"

std::array<uint32_t, 2> module_extent = {0, 0};

void note_extent(int section, uint32_t value) {
  uint32_t& extent = module_extent[static_cast<size_t>(section)];
  if (value > extent) extent = value;
}

namespace {

constexpr char kEndOfText = 0x1A;

// The hexadecimal value after the first field of the line.
void note_extent_line(int section, std::string_view line) {
  size_t end = 0;
  first_field(line, 0, &end);
  uint32_t value = 0;
  if (read_hex(line.substr(end), &value)) note_extent(section, value);
}

// Takes the name and value of a function line and registers the name, so
// that a name defined twice in the object is caught too. 0, or -1 after the
// message.
int take_function(std::string_view line) {
  size_t end = 0;
  std::string name(first_field(line, 2, &end));
  uint32_t value = 0;
  if (read_hex(line.substr(end), &value)) {
    note_extent(is_code_function(line) ? SECTION_CODE : SECTION_DATA, value);
  }
  if (lib_name_find(name) == 0) {
    platform::say("２重登録です [%s]\n", name.c_str());
    return -1;
  }
  if (lib_name_register(name) != 0) {
    platform::say("ライブラリ名登録に失敗しました [%s]\n", name.c_str());
    return -1;
  }
  return 0;
}

// First pass: extents and names. 0, or -1 after a message.
int gather_object(platform::InFile& object, const std::string& object_path, int* function_count) {
  module_extent = {0, 0};
  *function_count = 0;
  int section = SECTION_CODE;
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (is_function_line(line)) {
      if (take_function(line) != 0) return -1;
      ++*function_count;
    } else if (begins_with(line, "EC")) {
      note_extent_line(SECTION_CODE, line);
    } else if (begins_with(line, "ED")) {
      note_extent_line(SECTION_DATA, line);
    } else if (begins_with(line, "D")) {
      section = SECTION_DATA;  // no line switches back
    } else if (is_data_record(line)) {
      uint32_t address = 0;
      if (read_hex(line.substr(3, 4), &address)) note_extent(section, address);
    }
  }
  if (object.failed()) {
    platform::say("File open error [%s]!!!\n", object_path.c_str());
    return -1;
  }
  return 0;
}

// The old library, byte for byte, up to the 0x1A that ends its text (every
// reader stops there, so a module after it would be lost to them). A last
// line without a line end gets one, or the module start line would join it.
int copy_library(const std::string& library_path, platform::OutFile& out) {
  struct stat st;
  if (stat(library_path.c_str(), &st) != 0) return 0;  // no library yet: the append creates it
  platform::InFile in;
  if (!in.open(library_path)) {
    platform::say("File open error [%s]!!!\n", library_path.c_str());
    return -1;
  }
  char last = '\n';  // last byte that is not a CR; an empty library needs no line end
  std::vector<char> block(64 * 1024);
  for (;;) {
    size_t n = in.read_block(block.data(), block.size());
    const void* eot = std::memchr(block.data(), kEndOfText, n);
    size_t keep = eot ? static_cast<size_t>(static_cast<const char*>(eot) - block.data()) : n;
    out.put_raw(block.data(), keep);
    for (size_t i = keep; i-- > 0;) {
      if (block[i] != '\r') {
        last = block[i];
        break;
      }
    }
    if (n == 0 || eot) break;
  }
  if (in.failed()) {
    platform::say("File open error [%s]!!!\n", library_path.c_str());
    return -1;
  }
  if (last != '\n') out.put_raw("\r\n", 2);
  return 0;
}

// Second pass: the object's lines into the module, function lines echoed.
int write_module(platform::InFile& object, const std::string& object_path, platform::OutFile& o) {
  o.put_text("S\n");
  char header[32];
  std::snprintf(header, sizeof header, "C %X\nD %X\n", module_extent[SECTION_CODE],
                module_extent[SECTION_DATA]);
  o.put_text(header);
  if (!object.seek(0)) {
    platform::say("File open error [%s]!!!\n", object_path.c_str());
    return -1;
  }
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (begins_with(line, "E")) continue;  // extent lines and stray "E" lines stay out
    if (is_end_record(line)) {
      o.put_text("E\n");
      continue;
    }
    if (is_function_line(line)) say_function_line(line);
    o.put_text(line);
  }
  if (object.failed()) {
    platform::say("File open error [%s]!!!\n", object_path.c_str());
    return -1;
  }
  return 0;
}

}  // namespace

int append_module(const std::string& library_path, const std::string& object_path) {
  platform::InFile object;
  if (!open_object(object, object_path, library_path)) return -1;
  int function_count = 0;
  if (gather_object(object, object_path, &function_count) != 0) return -1;
  if (function_count == 0) platform::say("library information not found!!!\n");

  platform::say("Append function\n");
  LibraryWriter writer;
  if (writer.begin(library_path) != 0) return -1;
  if (copy_library(library_path, writer.out()) != 0) return -1;
  if (write_module(object, object_path, writer.out()) != 0) return -1;
  if (writer.commit() != 0) return -1;
  platform::say("Append end\n\n");
  return 0;
}
