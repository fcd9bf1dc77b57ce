// Fuzz target: object text appended to a library that quor itself wrote.
//  - The append is refused exactly when a function name of the object is
//    one of the library's or comes twice in the object, or when the object
//    would break the library (see breaks_library).
//  - A written library starts with the old one unchanged and loads again
//    (quor never writes a library it cannot load), with a sorted key table.
//  - Deleting the same object again (as an update's first half does) gives
//    back the old library byte for byte whenever the module written is one
//    whole module: a start line, no other start line, nothing after its end
//    line, and a first function line with a name to find it by.
//  - On files (one input in FILE_RUN_EVERY) the append and the delete write
//    the same bytes as on memory and leave no temporary file; the library
//    offered as its own object, by another name, is refused.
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
      fz::check(fz::load_and_check(table, built) && !fz::append_text(table, built, object, &next),
                "the base library could not be built");
      built = next;
    }
    return built;
  }();
  return library;
}

// An object that would break the library it joins, read here on its own:
// bytes that are no text (a NUL, a UTF-16 byte-order mark), a line a delete
// would take for a module start, a function line without a name, or no end
// record for the module's end line, or a line after the end record that
// would be copied outside the module (all but blank lines and E lines).
bool breaks_library(const std::string& object) {
  std::vector<std::string> lines = fz::text_lines(object);
  bool end_record = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.find('\0') != std::string::npos) return true;
    if (i == 0 && (l.starts_with("\xFF\xFE") || l.starts_with("\xFE\xFF"))) return true;
    if (l[0] == 'S') return true;
    if (l[0] == 'P' && fz::name_of(l).empty()) return true;
    if (end_record && l[0] != 'E' && l.find_first_not_of(" \t\n") != std::string::npos) return true;
    end_record = end_record || l.starts_with(":00000001FF");
  }
  return !end_record;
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

// The append, the same object offered as the library by another name, and
// the update's delete, all on files: each writes what it wrote on memory
// (after, again) or refuses with the library untouched, and none leaves a
// temporary file behind.
void check_on_files(const std::string& object, bool appended, const std::string& after,
                    const std::string& again) {
  using namespace fz;
  const std::string& base = base_library();
  std::string library = write_file("x.lib", base);
  std::string object_path = write_file("x.obj", object);
  libmgr::key_table& table = empty_table();
  load_and_check(table, base);
  check(!libmgr::append_module(table, library, object_path) == appended,
        "the append on files gave another result than on memory");
  check_no_temporary();
  check(read_file(library) == after, "the append on files wrote other bytes than on memory");
  if (!appended) return;

  std::string alias = path_of("x-alias.obj");
  std::filesystem::remove(alias);
  std::filesystem::create_hard_link(library, alias);
  check(static_cast<bool>(libmgr::append_module(empty_table(), library, alias)),
        "the library was appended to itself");
  check_no_temporary();
  check(read_file(library) == after, "a refused append changed the library file");
  std::filesystem::remove(alias);

  std::string name = first_function_name(object);
  check(name.empty() || !libmgr::delete_module(empty_table(), library, name),
        "the update's delete on files failed");
  check_no_temporary();
  check(read_file(library) == again,
        "the update's delete on files wrote other bytes than on memory");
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
  libmgr::key_table& table = empty_table();
  check(load_and_check(table, base), "the base library does not load");
  std::set<std::string> taken = checked_key_table(table);
  bool clash = false;
  for (const std::string& n : function_names(object)) clash = !taken.insert(n).second || clash;
  std::string after;
  bool appended = !append_text(table, base, object, &after);
  bool broken = breaks_library(object);
  check(appended == (!clash && !broken),
        "append refused other than for a taken name or an object that breaks the library");
  if (!appended) {
    if (on_files(data, size)) check_on_files(object, appended, after, after);
    return 0;
  }
  check(after.compare(0, base.size(), base) == 0, "append changed the old library");
  check(load_and_check(table, after), "append wrote a library that does not load");

  std::string name = first_function_name(object);
  std::string again = after;
  if (!name.empty()) delete_text(after, name, &again);
  check(load_and_check(table, again), "delete wrote a library that does not load");
  if (whole_module(after.substr(base.size())))
    check(again == base, "append then delete did not give the library back");
  if (on_files(data, size)) check_on_files(object, appended, after, again);
  return 0;
}
