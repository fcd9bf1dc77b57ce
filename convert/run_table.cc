/*
 * Appends rows up to the capacity, latches full_ at the first refusal, and stably sorts only the
 * count_ rows in use, leaving the spare ones behind them.
 */
#include "run_table.h"

#include <algorithm>

namespace convert {

bool run_table::add_row(int64_t position, uint32_t address, int64_t length, bool relative) {
  if (count_ == capacity_) {
    full_ = true;
    return false;
  }
  rows_[static_cast<size_t>(count_++)] = {position, length, address, relative};
  return true;
}

void run_table::sort() {
  std::stable_sort(rows_.begin(), rows_.begin() + count_,
                   [](const run_entry& a, const run_entry& b) { return a.start < b.start; });
}

}  // namespace convert
