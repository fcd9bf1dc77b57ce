#include "run_scan.h"

namespace convert {
namespace {

// The loop, compiled apart for the short scan that only finds the form.
template <bool UNTIL_FORM>
scan_result scan(record_reader<SCAN_POLICY>& reader, scan_state& st, int64_t limit,
                 run_table& runs) {
  record rec;
  bool base_known = st.base_known;  // here, not behind a reference the table's writes may alias
  while (!(UNTIL_FORM && reader.form() != FMT_NONE)) {
    const int64_t position = reader.position();
    if (position >= limit) break;
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT) break;
    if (k == line_kind::UNMARKED) continue;  // lines before the form is known
    if (k == line_kind::BAD || k == line_kind::TOO_LONG) {
      st.refused = reader.line();
      return k == line_kind::BAD ? scan_result::REFUSED : scan_result::TOO_LONG;
    }
    if (rec.type == record_type::DATA) {
      bool relative = !base_known && rec.form == FMT_IHEX;
      if (!runs.add(position, rec.address, static_cast<int64_t>(rec.count), relative))
        return scan_result::FULL;
    } else if (rec.type == record_type::SEGMENT_BASE || rec.type == record_type::LINEAR_BASE) {
      base_known = st.base_known = true;
    }
  }
  return scan_result::DONE;
}

}  // namespace

scan_result scan_runs(record_reader<SCAN_POLICY>& reader, scan_state& st, int64_t limit,
                      bool until_form, run_table& runs) {
  return until_form ? scan<true>(reader, st, limit, runs) : scan<false>(reader, st, limit, runs);
}

}  // namespace convert
