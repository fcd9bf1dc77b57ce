// The parallel scan of format shaping: the second half of a large input is
// scanned on a thread of its own while pass 1 reads the first half, and its
// runs are merged into the run table once the first half is done.
//
// Until its first base record, the Intel HEX base in force where the second
// half begins is not known there, so its addresses are kept relative to that
// base, and records are joined only where both addresses are relative or
// both are not; the joins across that border are left to the merge.
#pragma once

#include <cstdint>
#include <thread>

#include "format_kind.h"
#include "mode_input.h"
#include "platform/in_file.h"
#include "run_scan.h"
#include "run_table.h"

namespace convert {

// Inputs from this size on are split, when a line ends within SPLIT_SEARCH
// bytes of the middle.
inline constexpr int64_t SPLIT_FROM = 8 << 20;
inline constexpr int64_t SPLIT_SEARCH = 1 << 20;

class second_half {
 public:
  second_half() = default;
  ~second_half() { join(); }
  second_half(const second_half&) = delete;
  second_half& operator=(const second_half&) = delete;

  // Starts scanning the second half of the input that first reads, in the
  // form already detected. False, and nothing runs, when the input is not
  // worth splitting: it is small, first is already past its middle, no line
  // ends near there, or no second reader or thread is to be had.
  bool start(const mode_input& source, const platform::in_file& first, format_kind form);
  // Where the second half begins.
  int64_t split() const { return split_; }
  // Waits for the scan to end.
  void join() {
    if (thread_.joinable()) thread_.join();
  }

  // Once joined: the runs in file order, how the scan ended, and whether a
  // read failed.
  const run_table& runs() const { return runs_; }
  scan_result result() const { return result_; }
  const scan_state& state() const { return st_; }
  bool read_failed() const { return in_.failed(); }

 private:
  int64_t find_split(const mode_input& source, const platform::in_file& first);

  platform::in_file in_;
  scan_state st_;
  run_table runs_{RUN_TABLE_MAX + 2};
  scan_result result_ = scan_result::DONE;
  int64_t split_ = -1;
  std::thread thread_;
};

// Adds a second half's runs, in file order, to table, now that base (the
// Intel HEX base in force where the half begins) is known. False when the
// table overflows, or the half's own table did.
bool merge_runs(const run_table& half, uint32_t base, run_table& table);

}  // namespace convert
