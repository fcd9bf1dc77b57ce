// Runs of quor's operations inside one fuzzing process, and the checks that
// every quor target makes: the key table is strictly sorted and finds every
// name it took, and the names are those of the library's function lines.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "append_module.h"
#include "fuzz_support.h"
#include "key_table.h"
#include "show_library.h"

namespace fz {

inline void reset_quor() {
  key_table_reset();
  module_extent = {0, 0};
}

// The lines of a text file as quor reads them: the text ends at a 0x1A, CR
// bytes are dropped, lines end after LF (a last line may have none).
inline std::vector<std::string> text_lines(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\x1A'));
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
    if (!l.empty() && l.back() == '\n') s += l.substr(0, l.size() - 1) + "\r\n";
    else s += l;
  }
  return s;
}

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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
inline std::set<std::string> checked_key_table() {
  std::set<std::string> names;
  check(key_count >= 0 && key_count <= KEY_TABLE_MAX, "key count out of range");
  for (int r = 0; r < key_count; ++r) {
    const std::string& key = key_table[static_cast<size_t>(r)].key;
    check(!key.empty() && key.back() == KEY_KIND_LIB_FUNCTION, "a key without its kind");
    if (r > 0) check(key_table[static_cast<size_t>(r - 1)].key < key, "key table not strictly sorted");
    std::string name = key.substr(0, key.size() - 1);
    check(lib_name_find(name) == 0, "key table does not find a name it holds: " + name);
    key_entry* row = nullptr;
    check(key_find(key, &row, KEY_FIND_PRESENCE) == 0 && row == &key_table[static_cast<size_t>(r)],
          "lookup gives another row");
    check(key_find(key, nullptr, KEY_FIND_RANK) == r, "rank of a held key is not its row");
    names.insert(name);
  }
  return names;
}

// The rank of a key that may be absent: the rows below it.
inline void check_rank(const std::string& name) {
  std::string key = name + KEY_KIND_LIB_FUNCTION;
  int below = 0;
  while (below < key_count && key_table[static_cast<size_t>(below)].key < key) ++below;
  check(key_find(key, nullptr, KEY_FIND_RANK) == below, "rank of a key is not the rows below it");
  bool held = below < key_count && key_table[static_cast<size_t>(below)].key == key;
  check((lib_name_find(name) == 0) == held, "presence does not match the table");
}

// The quiet load of a library into an empty table. The load succeeds
// exactly when no name repeats (and the table has room), and the table then
// holds exactly the library's names.
inline int load_and_check(const std::string& library_path) {
  reset_quor();
  int r = show_library(library_path, 0);
  std::set<std::string> held = checked_key_table();
  std::vector<std::string> names = function_names(read_file(library_path));
  std::set<std::string> distinct(names.begin(), names.end());
  bool loadable = distinct.size() == names.size() && names.size() <= KEY_TABLE_MAX;
  check((r == 0) == loadable, "load result does not match the repeats among the names");
  if (r == 0) check(held == distinct, "the key table does not hold the library's names");
  return r;
}

// No temporary file of a library writer is left in the work folder.
inline void check_no_temporary() {
  for (const std::string& n : folder_names())
    check(n.rfind(".quor-", 0) != 0, "temporary file left behind: " + n);
}

}  // namespace fz
