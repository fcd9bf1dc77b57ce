// Pass 1 of format shaping over a stretch of the input: every data record
// into the run table, Intel HEX bases followed, the first line that is not
// a record of the form refused.
#pragma once

#include <cstdint>
#include <string>

#include "record_reader.h"
#include "run_table.h"

namespace convert {

enum class scan_result : uint8_t {
  DONE,     // the limit, the form (until_form) or the end of the input reached
  REFUSED,  // a line that is no readable record: see scan_state::refused
  TOO_LONG,  // a record line too long: see scan_state::refused
  FULL,     // the run table is full
};

struct scan_state {
  // False in a second half until its first base record: until then its
  // Intel HEX addresses lack the base in force where it begins.
  bool base_known = true;
  std::string refused;  // the refused line, line end included
};

// Scans lines while the reader's position is below limit, or (until_form)
// only until the form is known, adding each data record to runs.
scan_result scan_runs(record_reader<SCAN_POLICY>& reader, scan_state& st, int64_t limit,
                      bool until_form, run_table& runs);

}  // namespace convert
