// Fuzz target: object text appended to a library that quor itself wrote.
//  - The append is refused exactly when a function name of the object is
//    one of the library's or comes twice in the object.
//  - A written library starts with the old one unchanged and loads again
//    (quor never writes a library it cannot load), with a sorted key table.
//  - Deleting the same object again (as an update's first half does) gives
//    back the old library byte for byte whenever the module written is one
//    whole module: a start line, no other start line, nothing after its end
//    line, and a first function line with a name to find it by.
#include <string>

#include "quor_session.h"

namespace {

// Three modules written by quor at start-up: the library every run begins
// with. Made once; read only afterwards.
const std::string& base_library() {
  static const std::string library = [] {
    const char* objects[] = {
        (";C start-up\nPC _start 0\nPC _reset 4\nPD _stack 0\n:0800000001020304050607081C\nD\n"
         ":0400000000000000FC\nEC 8\nED 4\n:00000001FF\n"),
        "PC uart_init 0\nPC uart_putc 12\n:020000040000FA\n:0300000011223361\n:00000001FF\n",
        "PD table 0\nD\n:10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n",
    };
    std::string built;
    for (const char* object : objects) {
      libmgr::key_table table;
      std::string next;
      fz::check(fz::load_and_check(table, built) == 0 && fz::append_text(table, built, object, &next) == 0,
                "the base library could not be built");
      built = next;
    }
    return built;
  }();
  return library;
}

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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  base_library();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  const std::string& base = base_library();
  const std::string object(reinterpret_cast<const char*>(data), size);
  libmgr::key_table table;
  check(load_and_check(table, base) == 0, "the base library does not load");
  std::set<std::string> taken = checked_key_table(table);
  bool clash = false;
  for (const std::string& n : function_names(object)) clash = !taken.insert(n).second || clash;
  std::string after;
  int appended = append_text(table, base, object, &after);
  check((appended != 0) == clash, "append refused other than for a taken name");
  if (appended != 0) return 0;
  check(after.compare(0, base.size(), base) == 0, "append changed the old library");
  check(load_and_check(table, after) == 0, "append wrote a library that does not load");

  std::string name = first_function_name(object);
  std::string again = after;
  if (!name.empty()) delete_text(after, name, &again);
  check(load_and_check(table, again) == 0, "delete wrote a library that does not load");
  if (whole_module(after.substr(base.size())))
    check(again == base, "append then delete did not give the library back");
  return 0;
}
