// Runs of quor's text work on memory inside one fuzzing process, and the
// checks that every quor target makes: the key table is strictly sorted and
// finds every name it took, and the names are those of the library's
// function lines. Every run starts from an empty key table.
//
// One input in FILE_RUN_EVERY also runs the whole operation on files, where
// a file is the point: the file result must be the memory result, no
// temporary file may be left behind, and an object that is the library by
// another name is refused with the library untouched.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "append_module.h"
#include "delete_module.h"
#include "fuzz_support.h"
#include "key_table.h"
#include "platform/in_file.h"
#include "platform/out_file.h"
#include "show_library.h"

namespace fz {

// A key table made once and handed out emptied: making one builds all its
// KEY_TABLE_MAX rows, which costs more than a whole run on a small library.
// Each WHICH is a table of its own, for a target that needs two at once.
template <int WHICH = 0>
libmgr::key_table& empty_table() {
  static libmgr::key_table table;
  table.key_table_reset();
  return table;
}

// No temporary file of a library writer is left in the work folder.
inline void check_no_temporary() {
  for (const std::string& n : folder_names())
    check(n.rfind(".quor-", 0) != 0, "temporary file left behind: " + n);
}

// The lines of a text file as quor reads them: a byte-order mark at the
// start is skipped (unless the lines are wanted as written), the text ends at
// a 0x1A, CR bytes are dropped, lines end after LF (a last line may have none).
inline std::vector<std::string> text_lines(const std::string& bytes, bool skip_mark = true) {
  const size_t from = skip_mark && bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::string text = bytes.substr(from, bytes.find('\x1A', from) - from);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The text as quor writes lines back: every LF as CR LF.
inline std::string written_back(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) {
    if (!l.empty() && l.back() == '\n')
      s += l.substr(0, l.size() - 1) + "\r\n";
    else
      s += l;
  }
  return s;
}

inline bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The name of a function line ("P", a section letter, blanks, the name).
inline std::string name_of(const std::string& line) {
  size_t b = std::min<size_t>(2, line.size());
  while (b < line.size() && blank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !blank(line[e])) ++e;
  return line.substr(b, e - b);
}

// Every function line's name, in file order (repeats kept).
inline std::vector<std::string> function_names(const std::string& bytes) {
  std::vector<std::string> names;
  for (const std::string& l : text_lines(bytes))
    if (!l.empty() && l[0] == 'P') names.push_back(name_of(l));
  return names;
}

// The names the key table holds, after checking its order and lookups.
inline std::set<std::string> checked_key_table(const libmgr::key_table& table) {
  using namespace libmgr;
  std::set<std::string> names;
  check(table.key_count() >= 0 && table.key_count() <= KEY_TABLE_MAX, "key count out of range");
  for (int r = 1; r <= table.key_count(); ++r) {
    const std::string& key = table.row(r);
    check(!key.empty() && key.back() == KEY_KIND_LIB_FUNCTION, "a key without its kind");
    if (r > 1) check(table.row(r - 1) < key, "key table not strictly sorted");
    std::string name = key.substr(0, key.size() - 1);
    check(table.lib_name_find(name) == key_presence::HELD,
          "key table does not find a name it holds: " + name);
    check(table.lookup(key) == key_presence::HELD, "lookup does not find a held key");
    check(table.rank(key) == r - 1, "rank of a held key is not its row");
    names.insert(name);
  }
  return names;
}

// The rank of a key that may be absent: the rows below it.
inline void check_rank(const libmgr::key_table& table, const std::string& name) {
  using namespace libmgr;
  std::string key = typed_key(name, KEY_KIND_LIB_FUNCTION);
  int below = 0;
  while (below < table.key_count() && table.row(below + 1) < key) ++below;
  check(table.rank(key) == below, "rank of a key is not the rows below it");
  bool held = below < table.key_count() && table.row(below + 1) == key;
  check((table.lib_name_find(name) == key_presence::HELD) == held,
        "presence does not match the table");
}

// The quiet load of library text into an empty table. The load succeeds
// exactly when no name repeats (and the table has room), and the table then
// holds exactly the library's names. True when it succeeds.
inline bool load_and_check(libmgr::key_table& table, const std::string& library) {
  table.key_table_reset();
  platform::in_file in;
  in.open_memory(library);
  in.skip_byte_order_mark();
  bool r = !libmgr::load_library_text(table, in);
  std::set<std::string> held = checked_key_table(table);
  std::vector<std::string> names = function_names(library);
  std::set<std::string> distinct(names.begin(), names.end());
  bool loadable = distinct.size() == names.size() && names.size() <= libmgr::KEY_TABLE_MAX;
  check(r == loadable, "load result does not match the repeats among the names");
  if (r) check(held == distinct, "the key table does not hold the library's names");
  return r;
}

// An append on memory, as the operation does it on files: the first pass
// over the object, then the old library and the module into *after. The
// first pass's fault; *after is the library unchanged when it refused.
inline libmgr::fault append_text(libmgr::key_table& names, const std::string& library,
                                 const std::string& object, std::string* after) {
  platform::in_file obj;
  obj.open_memory(object);
  obj.skip_byte_order_mark();
  libmgr::object_summary summary;
  *after = library;
  if (libmgr::fault f = libmgr::gather_object(names, obj, &summary)) return f;
  after->clear();
  platform::in_file old;
  old.open_memory(library);
  old.skip_byte_order_mark();
  platform::out_file out;
  out.attach_memory(after);
  libmgr::copy_library_text(old, out);
  check(obj.rewind(), "the object does not go back to its start");
  libmgr::write_module(obj, summary.extent, out);
  check(out.flush(), "a write to memory failed");
  return {};
}

// A delete on memory, as the operation does it on files. False when no
// module has the name (*after is then the library unchanged).
inline bool delete_text(const std::string& library, const std::string& name, std::string* after) {
  platform::in_file in;
  in.open_memory(library);
  in.skip_byte_order_mark();
  *after = library;
  long start = libmgr::find_module(in, name);
  if (start == libmgr::NOT_FOUND) return false;
  check(libmgr::show_module(in, start), "the module could not be shown");
  after->clear();
  platform::out_file out;
  out.attach_memory(after);
  check(libmgr::copy_without_module(in, start, out), "the library could not be copied");
  check(out.flush(), "a write to memory failed");
  return true;
}

// The first function name of an object's text, as an update looks it up.
inline std::string first_function_name(const std::string& object) {
  platform::in_file in;
  in.open_memory(object);
  in.skip_byte_order_mark();
  return libmgr::first_function_name(in);
}

}  // namespace fz
