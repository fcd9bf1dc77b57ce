// The key table: the sorted table of typed names with which quor catches a
// function name defined twice in one library.
//
// Each key is a name followed by one kind character, so one name can be held
// once per family of names. quor stores one family only, library function
// names ('4'). Rows are numbered from 1 and kept in strictly ascending
// byte-wise order, so every lookup is a binary search. A run makes one table
// and hands it to the operations that read or fill it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace libmgr {

constexpr int KEY_TABLE_MAX = 4000;
constexpr char KEY_KIND_LIB_FUNCTION = '4';

// Search modes of key_find.
constexpr int KEY_FIND_PRESENCE = 0;  // 0 when a row holds the key, -1 when none does
constexpr int KEY_FIND_RANK = 3;      // the number of rows whose keys sort below the key

struct key_entry {
  std::string key;        // name and kind character, the table's own copy
  void* value = nullptr;  // the inserting caller's, never freed here
  uint8_t flag = 0;
  uint8_t mark = 0;  // only other families set it
};

// The key of a name in one family: the name, then the kind character.
std::string typed_key(std::string_view name, char kind);

class key_table {
 public:
  key_table();  // all KEY_TABLE_MAX rows, made once and never reallocated
  key_table(const key_table&) = delete;
  key_table& operator=(const key_table&) = delete;

  // Binary search for key. out, when given, receives the row that holds it.
  int key_find(const std::string& key, const key_entry** out, int mode) const;

  // Inserts key with its caller's value and flag. name is the plain name, for
  // the duplicate message. 0, or -1 after a message on standard error.
  int data_set(const std::string& key, const std::string& name, void* value, uint8_t flag);

  // 0 when name was added as a library function name, -1 when refused.
  int lib_name_register(const std::string& name);
  // 0 when name IS registered as a library function name, -1 when it is not.
  int lib_name_find(const std::string& name) const;

  void key_table_reset();

  int key_count() const { return count_; }
  // Row r, 1 <= r <= key_count().
  const key_entry& row(int r) const { return rows_[static_cast<size_t>(r - 1)]; }

 private:
  key_entry& slot(int r) { return rows_[static_cast<size_t>(r - 1)]; }

  std::vector<key_entry> rows_;
  int count_ = 0;
};

}  // namespace libmgr
