#include "convert_format.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/in_file.h"
#include "record_reader.h"
#include "writer.h"

namespace convert {
namespace {

// Addresses are 32 bits: a binary input past 4 GiB would number its bytes
// from 0 again and write a second image over the first.
constexpr uint64_t ADDRESS_SPACE = uint64_t{1} << 32;

// Byte k of the file at address k. An input that cannot tell its size (a
// pipe) is refused when a block would take an address past the last.
run_error convert_binary(platform::in_file& in, writer& w, mode_output& output,
                         const mode_input& in_source) {
  uint64_t address = 0;
  for (;;) {
    std::string_view block = in.read_raw();
    if (block.empty() || output.failed()) break;
    if (block.size() > ADDRESS_SPACE - address) return {fault::TOO_LARGE, in_source.name()};
    const fault f = w.put_bytes(static_cast<uint32_t>(address),
                                reinterpret_cast<const uint8_t*>(block.data()), block.size());
    if (f != fault::NONE) return {f, ""};
    address += block.size();
  }
  return {};
}

// Data records go to the writer; every other record is skipped, and every
// line that is no well-formed record of the input's form is a format error.
run_error convert_text(format_kind in_kind, platform::in_file& in, writer& w, mode_output& output) {
  record_reader<CONVERT_POLICY> reader(in, in_kind);
  record rec;
  for (;;) {
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT || output.failed()) break;
    if (k == line_kind::TOO_LONG) return too_long(reader.line());
    if (k != line_kind::RECORD)
      return {in_kind == FMT_SREC ? fault::NOT_SREC : fault::NOT_IHEX, ""};
    if (rec.type != record_type::DATA) continue;
    const fault f = w.put_bytes(rec.address, rec.data, rec.count);
    if (f != fault::NONE) return {f, ""};
  }
  return {};
}

// The input opened, the output made and every byte written, or what went
// wrong first.
run_error convert_all(const run_config& config, platform::in_file& in, const mode_input& in_source,
                      mode_output& output) {
  const bool binary = config.in_kind == FMT_BINARY;
  if (!(binary ? in_source.open(in) : in_source.open_text(in)))
    return {fault::OPEN, in_source.name()};
  // A file known to be too large is refused before the output is made.
  if (binary && in.size() > static_cast<int64_t>(ADDRESS_SPACE))
    return {fault::TOO_LARGE, in_source.name()};
  if (!output.open()) return {fault::OPEN, output.name()};
  std::unique_ptr<writer> w = make_writer(config.out_kind, output.out(), config.shape);
  run_error e = binary ? convert_binary(in, *w, output, in_source)
                       : convert_text(config.in_kind, in, *w, output);
  if (!e.failed() && in.failed()) e = {fault::READ, in_source.name()};
  if (!e.failed()) w->finish();
  return e;
}

}  // namespace

run_error convert_format(const run_config& config, const mode_input& in_source,
                         mode_output& output) {
  platform::in_file in;
  return output.end(convert_all(config, in, in_source, output));
}

}  // namespace convert
