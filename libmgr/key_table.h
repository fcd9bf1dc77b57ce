// The key table: the sorted table of typed names with which quor catches a
// function name defined twice in one library.
//
// Each key is a name followed by one kind character, so one name can be held
// once per family of names. quor stores one family only, library function
// names ('4'). Rows are numbered from 1 and kept in strictly ascending
// byte-wise order, so every lookup is a binary search.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int KEY_TABLE_MAX = 4000;
constexpr char KEY_KIND_LIB_FUNCTION = '4';

// Search modes of key_find.
constexpr int KEY_FIND_PRESENCE = 0;  // 0 when a row holds the key, -1 when none does
constexpr int KEY_FIND_RANK = 3;      // the number of rows whose keys sort below the key

struct key_entry {
  std::string key;        // name and kind character, the table's own copy
  void* value = nullptr;  // the inserting caller's, never freed here
  uint8_t flag = 0;
  uint8_t mark = 0;       // only other families set it
};

// Rows 1..key_count are in use; row r is key_table[r - 1].
extern std::array<key_entry, KEY_TABLE_MAX> key_table;
extern int key_count;
// Where every name operation composes its key before it searches or inserts.
extern std::string key_buffer;

// Binary search for key. out, when given, receives the row that holds it.
int key_find(const std::string& key, key_entry** out, int mode);

// Inserts the key composed in key_buffer. name is the plain name, for the
// duplicate message. 0, or -1 after a message on standard error.
int data_set(const std::string& name, void* value, uint8_t flag);

// 0 when name was added as a library function name, -1 when refused.
int lib_name_register(const std::string& name);
// 0 when name IS registered as a library function name, -1 when it is not.
int lib_name_find(const std::string& name);

void key_table_reset();
