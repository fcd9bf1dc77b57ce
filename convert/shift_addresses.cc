#include "shift_addresses.h"

#include <string>
#include <string_view>

#include "ihex_writer.h"
#include "platform/in_file.h"
#include "record_reader.h"
#include "srec_writer.h"

namespace convert {
namespace {

enum class step : uint8_t { GO_ON, STOP, FAIL, TOO_LONG };

// Each data byte goes to the writer of the input's one form.
class shifter {
 public:
  shifter(const run_config& config, platform::out_file& out)
      : offset_(config.offset), ihex_(out, config.shape), srec_(out, config.shape) {}

  writer& writer_for(format_kind form) {
    if (form == FMT_IHEX) return ihex_;
    return srec_;
  }

  // What a line of the reader's means here.
  step handle(line_kind k, const record& rec) {
    if (k == line_kind::RECORD && rec.type == record_type::DATA) {
      put(rec);  // the common line, ahead of the tests below
      return step::GO_ON;
    }
    if (k == line_kind::UNMARKED) return step::GO_ON;  // blank lines, comments
    if (k == line_kind::TOO_LONG) return step::TOO_LONG;
    if (k == line_kind::BAD) return step::FAIL;
    switch (rec.type) {
      case record_type::END:
        return step::STOP;
      case record_type::HEADER:
      case record_type::SEGMENT_BASE:
      case record_type::LINEAR_BASE:
        return step::GO_ON;
      case record_type::DATA:
      case record_type::NONE:
      case record_type::OTHER:
        break;
    }
    return step::FAIL;
  }

 private:
  // The writers by name: no call through the interface. Not make_writer,
  // which gives one writer behind the interface: the form is known only at
  // the first record line, and the hot path puts every record without a
  // virtual call.
  void put(const record& rec) {
    if (rec.form == FMT_IHEX)
      ihex_.put_bytes(rec.address + offset_, rec.data, rec.count);
    else
      srec_.put_bytes(rec.address + offset_, rec.data, rec.count);
  }

  uint32_t offset_;
  ihex_writer ihex_;
  srec_writer srec_;
};

// The shift ends at the end record, but data behind it (two files joined
// with cat) would be left out of its output without a word, where the
// conversions and format shaping take them: the first data record there is
// refused. Blank and comment lines, other records and a line that is no
// record end the look as they ended reading before.
bool data_after_end(record_reader<SHIFT_POLICY>& reader, record* rec) {
  for (;;) {
    const line_kind k = reader.next(rec);
    if (k == line_kind::RECORD && rec->type == record_type::DATA && rec->count > 0) return true;
    if (k != line_kind::RECORD && k != line_kind::UNMARKED) return false;
  }
}

// Every line through the shifter, then the writer of the input's form
// finished; or what went wrong first.
fault shift_all(platform::in_file& in, const mode_input& in_source, mode_output& output,
                shifter& sh) {
  record_reader<SHIFT_POLICY> reader(in);
  record rec;
  for (;;) {
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT || output.failed()) break;
    const step s = sh.handle(k, rec);
    if (s == step::STOP) {
      if (data_after_end(reader, &rec)) return {fault_kind::BAD_LINE, std::string(reader.line())};
      break;
    }
    if (s == step::FAIL) return {fault_kind::BAD_LINE, std::string(reader.line())};
    if (s == step::TOO_LONG) return too_long(reader.line());
  }
  if (in.failed()) return {fault_kind::READ, in_source.name()};
  if (reader.form() == FMT_NONE) return {fault_kind::QUIET, ""};  // nothing was a record
  sh.writer_for(reader.form()).finish();
  return {};
}

}  // namespace

fault shift_addresses(const run_config& config, const mode_input& in_source, mode_output& output) {
  return output.run_on_text(in_source, fault_kind::OPEN_UNNAMED, [&](platform::in_file& in) {
    shifter sh(config, output.out());
    return shift_all(in, in_source, output, sh);
  });
}

}  // namespace convert
