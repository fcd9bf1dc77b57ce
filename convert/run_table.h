// The run table of format shaping: where each run of address-contiguous
// data records begins in the input, how many bytes it has and at which
// address it starts. Filled in file order by pass 1, then sorted by start
// address for pass 2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace convert {

inline constexpr int RUN_TABLE_MAX = 200;

// One run of address-contiguous data records.
struct run_entry {
  int64_t offset;  // input position of the line holding the run's first record
  int64_t length;  // data bytes in the run
  uint32_t start;  // address of the run's first byte
  bool relative;   // start still lacks the Intel HEX base where a second half begins
};

class run_table {
 public:
  // A table of RUN_TABLE_MAX rows; a second half's takes two more, for the
  // runs that the merge may join to runs before them.
  explicit run_table(int capacity = RUN_TABLE_MAX) : capacity_(capacity) {}

  // A data record of length bytes at address, on the line at position. It
  // extends the last run when it follows on in address (and both are
  // relative or neither is), else it starts a new run. False, and full()
  // from then on, when a new run would be one too many.
  // Inline: pass 1 calls it for every data record.
  bool add(int64_t position, uint32_t address, int64_t length, bool relative = false) {
    if (count_ > 0) {
      run_entry& last = rows_[static_cast<size_t>(count_ - 1)];
      if (last.relative == relative &&
          address == static_cast<uint32_t>(last.start + static_cast<uint64_t>(last.length))) {
        last.length += length;
        return true;
      }
    }
    return add_row(position, address, length, relative);
  }

  // Ascending by start address as unsigned values; equal starts keep file
  // order.
  void sort();

  int count() const { return count_; }
  const run_entry& operator[](int i) const { return rows_[static_cast<size_t>(i)]; }
  bool full() const { return full_; }

 private:
  bool add_row(int64_t position, uint32_t address, int64_t length, bool relative);

  std::array<run_entry, RUN_TABLE_MAX + 2> rows_{};
  int capacity_;
  int count_ = 0;
  bool full_ = false;
};

}  // namespace convert
