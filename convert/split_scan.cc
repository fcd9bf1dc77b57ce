#include "split_scan.h"

#include <cstring>
#include <system_error>

namespace convert {

// The start of the first line at or after the middle of the input, read
// through the half's own reader, or -1.
int64_t second_half::find_split(const mode_input& source, const platform::in_file& first) {
  const int64_t size = first.size();
  if (size < SPLIT_FROM || first.tell() >= size / 2 || !source.open_again(in_, first) ||
      !in_.seek(size / 2))
    return -1;
  for (int64_t at = size / 2; at < size / 2 + SPLIT_SEARCH;) {
    std::string_view block = in_.read_raw();
    if (block.empty()) return -1;
    const void* lf = std::memchr(block.data(), '\n', block.size());
    if (lf != nullptr) return at + (static_cast<const char*>(lf) - block.data()) + 1;
    at += static_cast<int64_t>(block.size());
  }
  return -1;
}

bool second_half::start(const mode_input& source, const platform::in_file& first,
                        format_kind form) {
  split_ = find_split(source, first);
  if (split_ <= first.tell() || !in_.seek(split_)) return false;
  st_.base_known = false;
  try {
    thread_ = std::thread([this, form] {
      record_reader<SCAN_POLICY> reader(in_, form);
      result_ = scan_runs(reader, st_, INT64_MAX, false, runs_);
    });
  } catch (const std::system_error&) {  // no thread to be had: one pass over all
    return false;
  }
  return true;
}

bool merge_runs(const run_table& half, uint32_t base, run_table& table) {
  for (int i = 0; i < half.count(); ++i) {
    const run_entry& r = half[i];
    if (!table.add(r.offset, r.start + (r.relative ? base : 0), r.length)) return false;
  }
  return !half.full();
}

}  // namespace convert
