// The key table (see key_table.h).
#include "key_table.h"

#include <new>
#include <utility>

#include "platform/console.h"

namespace libmgr {

std::string typed_key(std::string_view name, char kind) {
  std::string key(name);
  key += kind;
  return key;
}

key_table::key_table() : rows_(KEY_TABLE_MAX) {}

int key_table::key_find(const std::string& key, const key_entry** out, int mode) const {
  // Exclusive bounds: the key, if present, lies strictly between lo and hi.
  int lo = 0;
  int hi = count_ + 1;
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

int key_table::data_set(const std::string& key, const std::string& name, void* value,
                        uint8_t flag) {
  if (count_ == KEY_TABLE_MAX) {
    platform::say_err("key table overflow (max:%d)!!!\n", KEY_TABLE_MAX);
    return -1;
  }
  if (key_find(key, nullptr, KEY_FIND_PRESENCE) == 0) {
    platform::say_err("２重定義 [%s]\n", platform::shown_text_err(name).c_str());
    return -1;
  }
  int rank = key_find(key, nullptr, KEY_FIND_RANK);
  // The copy is made before any row moves, so a failed allocation leaves
  // the table exactly as it was.
  std::string copy;
  try {
    copy = key;
  } catch (const std::bad_alloc&) {
    platform::say_err("data_set malloc error!!!\n");
    return -1;
  }
  for (int r = count_; r > rank; --r) slot(r + 1) = std::move(slot(r));
  ++count_;
  key_entry& e = slot(rank + 1);
  e.key = std::move(copy);
  e.value = value;
  e.flag = flag;
  e.mark = 0;
  return 0;
}

int key_table::lib_name_register(const std::string& name) {
  return data_set(typed_key(name, KEY_KIND_LIB_FUNCTION), name, nullptr, 0);
}

int key_table::lib_name_find(const std::string& name) const {
  return key_find(typed_key(name, KEY_KIND_LIB_FUNCTION), nullptr, KEY_FIND_PRESENCE);
}

void key_table::key_table_reset() {
  for (int r = 1; r <= count_; ++r) {
    key_entry& e = slot(r);
    std::string().swap(e.key);  // gives the memory back, not only the length
    e.value = nullptr;
    e.flag = 0;
    e.mark = 0;
  }
  count_ = 0;
}

}  // namespace libmgr
