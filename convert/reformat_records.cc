#include "reformat_records.h"

#include <cstdint>
#include <memory>

#include "platform/in_file.h"
#include "record_reader.h"
#include "run_scan.h"
#include "run_table.h"
#include "split_scan.h"
#include "writer.h"

namespace convert {
namespace {

// What a scan that stopped early met.
run_error scan_failed(scan_result r, const scan_state& st) {
  if (r == scan_result::FULL) return {fault::TABLE_FULL, ""};
  if (r == scan_result::TOO_LONG) return too_long(st.refused);
  return {fault::BAD_LINE, st.refused};
}

// Pass 1: the form, and where each run begins, a large input in two halves
// at once; *read_failed when a second half could not be read.
run_error find_runs(const mode_input& source, platform::in_file& in, format_kind* form,
                    run_table& runs, bool* read_failed) {
  record_reader<SCAN_POLICY> reader(in);
  scan_state st;
  // The form comes from the first record line; a second half needs it.
  scan_result r = scan_runs(reader, st, INT64_MAX, true, runs);
  if (r != scan_result::DONE) return scan_failed(r, st);
  // On the heap: the other thread's writes stay off the cache lines of this
  // one's stack.
  auto half_owner = std::make_unique<second_half>();
  second_half& half = *half_owner;
  if (reader.form() == FMT_NONE || !half.start(source, in, reader.form())) {
    r = scan_runs(reader, st, INT64_MAX, false, runs);
    if (r != scan_result::DONE) return scan_failed(r, st);
  } else {
    r = scan_runs(reader, st, half.split(), false, runs);
    half.join();
    if (r != scan_result::DONE) return scan_failed(r, st);
    // A first half that ended early (at a 0x1A, say) ends the input there.
    if (in.tell() == half.split()) {
      if (!merge_runs(half.runs(), reader.address_base(), runs))
        return scan_failed(scan_result::FULL, st);
      if (half.result() != scan_result::DONE) return scan_failed(half.result(), half.state());
      *read_failed = half.read_failed();
    }
  }
  *form = reader.form();
  if (*form == FMT_NONE) return {fault::NO_FORM, ""};
  return {};
}

// Pass 2: each run's bytes, from its first record on, at its own addresses.
void write_run(platform::in_file& in, format_kind form, const run_entry& run, writer& w) {
  in.seek(run.offset);
  record_reader<WRITE_POLICY> reader(in, form);
  record rec;
  int64_t written = 0;
  while (written < run.length) {
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT) return;
    // Pass 1 read these lines alike; only data records count here.
    if (k != line_kind::RECORD || rec.type != record_type::DATA) continue;
    w.put_bytes(run.start + static_cast<uint32_t>(written), rec.data, rec.count);
    written += static_cast<int64_t>(rec.count);
  }
}

// Both passes over an opened input, or what went wrong first.
run_error reformat_all(const run_config& config, platform::in_file& in, const mode_input& source,
                       mode_output& output) {
  format_kind form = FMT_NONE;
  run_table runs;
  bool read_failed = false;
  run_error e = find_runs(source, in, &form, runs, &read_failed);
  if (e.failed()) return e;
  runs.sort();
  std::unique_ptr<writer> w = make_writer(form, output.out(), config.shape);
  for (int i = 0; i < runs.count() && !output.failed(); ++i) write_run(in, form, runs[i], *w);
  if (in.failed() || read_failed) return {fault::READ, source.name()};
  w->finish();
  return {};
}

}  // namespace

run_error reformat_records(const run_config& config, const mode_input& source,
                           mode_output& output) {
  return output.run_on_text(source, fault::OPEN, [&](platform::in_file& in) {
    return reformat_all(config, in, source, output);
  });
}

}  // namespace convert
