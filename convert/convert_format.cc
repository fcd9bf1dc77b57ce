#include "convert_format.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/in_file.h"
#include "record_reader.h"
#include "writer.h"

namespace convert {
namespace {

// Addresses are 32 bits: a binary input past 4 GiB would number its bytes
// from 0 again and write a second image over the first.
constexpr uint64_t ADDRESS_SPACE = uint64_t{1} << 32;

int too_large(const mode_input& in_source) {
  platform::say("File too large [%s]!!!\n", platform::shown_name(in_source.name()).c_str());
  return -1;
}

// Byte k of the file at address k. An input that cannot tell its size (a
// pipe) is refused when a block would take an address past the last.
int convert_binary(platform::in_file& in, writer& w, mode_output& output,
                   const mode_input& in_source) {
  uint64_t address = 0;
  for (;;) {
    std::string_view block = in.read_raw();
    if (block.empty() || output.failed()) break;
    if (block.size() > ADDRESS_SPACE - address) return too_large(in_source);
    if (w.put_bytes(static_cast<uint32_t>(address), reinterpret_cast<const uint8_t*>(block.data()),
                    block.size()) != 0)
      return -1;
    address += block.size();
  }
  return 0;
}

// Data records go to the writer; every other record is skipped, and every
// line that is no record of the input's form is a format error.
int convert_text(format_kind in_kind, platform::in_file& in, writer& w, mode_output& output) {
  record_reader<CONVERT_POLICY> reader(in, in_kind);
  record rec;
  for (;;) {
    line_kind k = reader.next(&rec);
    if (k == line_kind::END_OF_INPUT || output.failed()) break;
    if (k != line_kind::RECORD) {
      platform::say(in_kind == FMT_SREC ? "ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n"
                                        : "Intel HEX ﾌｫｰﾏｯﾄ では有りません\n");
      return -1;
    }
    if (rec.type == record_type::DATA && w.put_bytes(rec.address, rec.data, rec.count) != 0)
      return -1;
  }
  return 0;
}

}  // namespace

int convert_format(format_kind in_kind, format_kind out_kind, uint32_t fill,
                   const mode_input& in_source, mode_output& output) {
  platform::in_file in;
  if (!(in_kind == FMT_BINARY ? in_source.open(in) : in_source.open_text(in))) {
    platform::say("File open error [%s]!!!\n", platform::shown_name(in_source.name()).c_str());
    return -1;
  }
  // A file known to be too large is refused before the output is made.
  if (in_kind == FMT_BINARY && in.size() > static_cast<int64_t>(ADDRESS_SPACE))
    return too_large(in_source);
  if (!output.open("File open error [%s]!!!\n")) return -1;
  std::unique_ptr<writer> w =
      make_writer(out_kind, output.out(), {OUTPUT_RECORD_BYTES, static_cast<uint8_t>(fill)});
  int result = in_kind == FMT_BINARY ? convert_binary(in, *w, output, in_source)
                                     : convert_text(in_kind, in, *w, output);
  if (result == 0 && in.failed()) {
    platform::say("File read error [%s]!!!\n", platform::shown_name(in_source.name()).c_str());
    result = -1;
  }
  if (result != 0) {
    output.abandon();
    return -1;
  }
  w->finish();
  return output.close() ? 0 : -1;
}

}  // namespace convert
