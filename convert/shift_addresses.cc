#include "shift_addresses.h"

#include <string>
#include <string_view>

#include "ihex_writer.h"
#include "platform/in_file.h"
#include "record_reader.h"
#include "srec_writer.h"

namespace convert {
namespace {

enum class step : uint8_t { GO_ON, STOP, FAIL, FAIL_QUIETLY };

// Each line goes to the writer of its own form; only the writer of the form
// read last is finished.
class shifter {
 public:
  shifter(const run_config& config, platform::out_file& out)
      : offset_(config.offset),
        ihex_(out, config.shape),
        srec_(out, config.shape) {}

  format_kind seen_kind() const { return seen_kind_; }
  writer& writer_for(format_kind form) {
    if (form == FMT_IHEX) return ihex_;
    return srec_;
  }

  // What a line of the reader's means here; line is the line as read.
  step handle(line_kind k, const record& rec, std::string_view line) {
    if (k == line_kind::RECORD && rec.type == record_type::DATA && line.size() >= 10) {
      seen_kind_ = rec.form;  // the common line, ahead of the tests below
      put(rec);
      return step::GO_ON;
    }
    if (k == line_kind::UNMARKED || line.size() < 2) return step::GO_ON;  // blank lines, comments
    seen_kind_ = rec.form;
    if (line.size() < (rec.form == FMT_IHEX ? 10u : 9u)) return step::FAIL_QUIETLY;
    if (k == line_kind::BAD) return step::FAIL;
    switch (rec.type) {
      case record_type::DATA:
        put(rec);
        return step::GO_ON;
      case record_type::END:
        return step::STOP;
      case record_type::HEADER:
      case record_type::SEGMENT_BASE:
      case record_type::LINEAR_BASE:
        return step::GO_ON;
      case record_type::NONE:
      case record_type::OTHER:
        break;
    }
    return step::FAIL;
  }

 private:
  // The writers by name: no call through the interface.
  void put(const record& rec) {
    if (rec.form == FMT_IHEX)
      ihex_.put_bytes(rec.address + offset_, rec.data, rec.count);
    else
      srec_.put_bytes(rec.address + offset_, rec.data, rec.count);
  }

  uint32_t offset_;
  format_kind seen_kind_ = FMT_NONE;
  ihex_writer ihex_;
  srec_writer srec_;
};

// Every line through the shifter, then the writer of the form read last
// finished; or what went wrong first.
run_error shift_all(platform::in_file& in, const mode_input& in_source, mode_output& output,
                    shifter& sh) {
  record_reader<SHIFT_POLICY> reader(in);
  record rec;
  for (;;) {
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT || output.failed()) break;
    step s = sh.handle(k, rec, reader.line());
    if (s == step::STOP) break;
    if (s == step::FAIL) return {fault::BAD_LINE, std::string(reader.line())};
    if (s == step::FAIL_QUIETLY) return {fault::QUIET, ""};
  }
  if (in.failed()) return {fault::READ, in_source.name()};
  if (sh.seen_kind() == FMT_NONE) return {fault::QUIET, ""};  // nothing was a record
  sh.writer_for(sh.seen_kind()).finish();
  return {};
}

}  // namespace

run_error shift_addresses(const run_config& config, const mode_input& in_source,
                          mode_output& output) {
  return output.run_on_text(in_source, fault::OPEN_UNNAMED, [&](platform::in_file& in) {
    shifter sh(config, output.out());
    return shift_all(in, in_source, output, sh);
  });
}

}  // namespace convert
