// Fuzz target: an object file appended to a library that quor itself wrote.
//  - A refused append leaves the library byte-identical and no temporary file.
//  - A written library starts with the old one unchanged and loads again
//    (quor never writes a library it cannot load), with a sorted key table.
//  - Deleting the same object again (as an update's first half does) gives
//    back the old library byte for byte whenever the module written is one
//    whole module: a start line, no other start line, nothing after its end
//    line, and a first function line with a name to find it by.
#include <string>

#include "delete_module.h"
#include "quor_session.h"

namespace {

// Three modules written by quor at start-up: the library every run begins with.
std::string base_library;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace fz;
  quiet_console();
  const char* objects[] = {
      (";C start-up\nPC _start 0\nPC _reset 4\nPD _stack 0\n:0800000001020304050607081C\nD\n"
       ":0400000000000000FC\nEC 8\nED 4\n:00000001FF\n"),
      "PC uart_init 0\nPC uart_putc 12\n:020000040000FA\n:0300000011223361\n:00000001FF\n",
      "PD table 0\nD\n:10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n",
  };
  std::string library = path_of("base.lib");
  remove_file("base.lib");
  for (const char* object : objects) {
    std::string object_path = write_file("base.obj", object);
    reset_quor();
    check(show_library(library, 0) == 0 && append_module(library, object_path) == 0,
          "the base library could not be built");
  }
  base_library = read_file(library);
  remove_file("base.lib");
  remove_file("base.obj");
  return 0;
}

namespace {

// The module an append wrote is one whole module that a delete by its
// object's first function name finds and removes.
bool whole_module(const std::string& module) {
  std::vector<std::string> lines = fz::text_lines(module);
  if (lines.empty() || lines[0] != "S\n") return false;
  bool named = false, first_function = true;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l[0] == 'S') return false;
    if (l[0] == 'E' && i + 1 != lines.size()) return false;
    if (l[0] == 'P' && first_function) {
      named = !fz::name_of(l).empty();
      first_function = false;
    }
  }
  return named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  std::string library = write_file("x.lib", base_library);
  std::string object = write_file("x.obj", data, size);
  check(load_and_check(library) == 0, "the base library does not load");
  int appended = append_module(library, object);
  check_no_temporary();
  std::string after = read_file(library);
  if (appended != 0) {
    check(after == base_library, "a refused append changed the library");
    return 0;
  }
  check(after.compare(0, base_library.size(), base_library) == 0, "append changed the old library");
  check(load_and_check(library) == 0, "append wrote a library that does not load");

  check(delete_module(library, object, 0) == 0, "delete of the appended object failed");
  check_no_temporary();
  check(load_and_check(library) == 0, "delete wrote a library that does not load");
  if (whole_module(after.substr(base_library.size())))
    check(read_file(library) == base_library, "append then delete did not give the library back");
  reset_quor();
  return 0;
}
