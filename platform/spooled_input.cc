#include "spooled_input.h"

#include <memory>

#include "fs.h"

namespace platform {
namespace {

// Copies the rest of from into to; false on a read or write error.
bool copy_all(file_handle from, file_handle to) {
  constexpr size_t BLOCK = 256 * 1024;
  auto buf = std::make_unique_for_overwrite<char[]>(BLOCK);
  for (;;) {
    int64_t got = read_some(from, buf.get(), BLOCK);
    if (got == 0) return true;
    if (got < 0) return false;
    for (int64_t done = 0; done < got;) {
      int64_t w = write_some(to, buf.get() + done, static_cast<size_t>(got - done));
      if (w <= 0) return false;
      done += w;
    }
  }
}

}  // namespace

spooled_input::~spooled_input() {
  if (!path_.empty()) remove_file(path_);
}

bool spooled_input::open(in_file& in) {
  file_handle out = make_spool_file(&path_);
  if (out == NO_FILE) return false;
  bool copied = copy_all(standard_input(), out);
  if (!close_file(out)) copied = false;
  if (!copied || !in.open(path_)) return false;
  // Where the system lets an open file lose its name, it goes now.
  if (remove_file(path_)) path_.clear();
  return true;
}

}  // namespace platform
