// The key table (see key_table.h).
#include "key_table.h"

#include <new>
#include <utility>

namespace libmgr {

std::string typed_key(std::string_view name, char kind) {
  std::string key(name);
  key += kind;
  return key;
}

key_table::key_table() : rows_(KEY_TABLE_MAX) {}

int key_table::rank(const std::string& key) const {
  // Exclusive bounds: the key, if present, lies strictly between lo and hi.
  int lo = 0;
  int hi = count_ + 1;
  while (hi != lo + 1) {
    int mid = (lo + hi) / 2;
    // std::string compares bytes as unsigned values, as the order requires.
    int c = row(mid).compare(key);
    if (c == 0) return mid - 1;
    if (c < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

key_presence key_table::lookup(const std::string& key) const {
  int r = rank(key) + 1;
  return r <= count_ && row(r) == key ? key_presence::HELD : key_presence::ABSENT;
}

key_answer key_table::insert(const std::string& key) {
  if (count_ == KEY_TABLE_MAX) return key_answer::TABLE_FULL;
  int below = rank(key);
  if (below < count_ && row(below + 1) == key) return key_answer::ALREADY_HELD;
  // The copy is made before any row moves, so a failed allocation leaves
  // the table exactly as it was.
  std::string copy;
  try {
    copy = key;
  } catch (const std::bad_alloc&) {
    return key_answer::NO_MEMORY;
  }
  for (int r = count_; r > below; --r) slot(r + 1) = std::move(slot(r));
  ++count_;
  slot(below + 1) = std::move(copy);
  return key_answer::ADDED;
}

key_answer key_table::lib_name_register(const std::string& name) {
  return insert(typed_key(name, KEY_KIND_LIB_FUNCTION));
}

key_presence key_table::lib_name_find(const std::string& name) const {
  return lookup(typed_key(name, KEY_KIND_LIB_FUNCTION));
}

void key_table::key_table_reset() {
  for (int r = 1; r <= count_; ++r)
    std::string().swap(slot(r));  // the memory back, not only the length
  count_ = 0;
}

}  // namespace libmgr
