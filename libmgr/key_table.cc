// The key table (see key_table.h).
#include "key_table.h"

#include <new>
#include <utility>

#include "platform/console.h"

std::array<key_entry, KEY_TABLE_MAX> key_table;
int key_count = 0;
std::string key_buffer;

namespace {

key_entry& row(int r) { return key_table[static_cast<size_t>(r - 1)]; }

void compose_key(const std::string& name, char kind) {
  key_buffer = name;
  key_buffer += kind;
}

}  // namespace

int key_find(const std::string& key, key_entry** out, int mode) {
  // Exclusive bounds: the key, if present, lies strictly between lo and hi.
  int lo = 0;
  int hi = key_count + 1;
  while (hi != lo + 1) {
    int mid = (lo + hi) / 2;
    // std::string compares bytes as unsigned values, as the order requires.
    int c = row(mid).key.compare(key);
    if (c == 0) {
      if (out) *out = &row(mid);
      return mode == KEY_FIND_RANK ? mid - 1 : 0;
    }
    if (c < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return mode == KEY_FIND_RANK ? lo : -1;
}

int data_set(const std::string& name, void* value, uint8_t flag) {
  if (key_count == KEY_TABLE_MAX) {
    platform::say_err("key table overflow (max:%d)!!!\n", KEY_TABLE_MAX);
    return -1;
  }
  if (key_find(key_buffer, nullptr, KEY_FIND_PRESENCE) == 0) {
    platform::say_err("２重定義 [%s]\n", name.c_str());
    return -1;
  }
  int rank = key_find(key_buffer, nullptr, KEY_FIND_RANK);
  // The copy is made before any row moves, so a failed allocation leaves
  // the table exactly as it was.
  std::string copy;
  try {
    copy = key_buffer;
  } catch (const std::bad_alloc&) {
    platform::say_err("data_set malloc error!!!\n");
    return -1;
  }
  for (int r = key_count; r > rank; --r) row(r + 1) = std::move(row(r));
  ++key_count;
  key_entry& e = row(rank + 1);
  e.key = std::move(copy);
  e.value = value;
  e.flag = flag;
  e.mark = 0;
  return 0;
}

int lib_name_register(const std::string& name) {
  compose_key(name, KEY_KIND_LIB_FUNCTION);
  return data_set(name, nullptr, 0);
}

int lib_name_find(const std::string& name) {
  compose_key(name, KEY_KIND_LIB_FUNCTION);
  return key_find(key_buffer, nullptr, KEY_FIND_PRESENCE);
}

void key_table_reset() {
  for (int r = 1; r <= key_count; ++r) {
    key_entry& e = row(r);
    std::string().swap(e.key);  // gives the memory back, not only the length
    e.value = nullptr;
    e.flag = 0;
    e.mark = 0;
  }
  key_count = 0;
}
