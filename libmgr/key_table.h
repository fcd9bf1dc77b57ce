// The key table: the sorted table of typed names with which quor catches a
// function name defined twice in one library.
//
// Each key is a name followed by one kind character, so one name can be held
// once per family of names. quor stores one family only, library function
// names ('4'). Rows are numbered from 1 and kept in strictly ascending
// byte-wise order, so every lookup is a binary search. A run makes one table
// and hands it to the operations that read or fill it. The table prints
// nothing: a refusal is an answer, which its caller tells (fault.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace libmgr {

constexpr int KEY_TABLE_MAX = 4000;
constexpr char KEY_KIND_LIB_FUNCTION = '4';

// Whether a key is in the table.
enum class key_presence { HELD, ABSENT };

// The answer to an insertion.
enum class key_answer { ADDED, TABLE_FULL, ALREADY_HELD, NO_MEMORY };

// The key of a name in one family: the name, then the kind character.
std::string typed_key(std::string_view name, char kind);

class key_table {
 public:
  key_table();  // all KEY_TABLE_MAX rows, made once and never reallocated
  key_table(const key_table&) = delete;
  key_table& operator=(const key_table&) = delete;

  key_presence lookup(const std::string& key) const;
  // The number of rows whose keys sort below key: a held key's row less one.
  int rank(const std::string& key) const;

  // Inserts key in its place. Refused when the table is full, holds the key
  // already, or no memory is left for it; the table is then as it was.
  key_answer insert(const std::string& key);

  key_answer lib_name_register(const std::string& name);
  key_presence lib_name_find(const std::string& name) const;

  void key_table_reset();

  int key_count() const { return count_; }
  // The key of row r, 1 <= r <= key_count().
  const std::string& row(int r) const { return rows_[static_cast<size_t>(r - 1)]; }

 private:
  std::string& slot(int r) { return rows_[static_cast<size_t>(r - 1)]; }

  std::vector<std::string> rows_;
  int count_ = 0;
};

}  // namespace libmgr
