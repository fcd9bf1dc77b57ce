#include "convert_format.h"

#include <string_view>
#include <vector>

#include "hex_field.h"
#include "platform/console.h"
#include "platform/in_file.h"
#include "ihex_writer.h"
#include "mode_output.h"
#include "plain_record.h"
#include "srec_writer.h"

uint32_t binary_fill = 0xFF;

namespace {

// The address whose byte the binary image expects next, which is also the
// image's length so far. 64-bit, so that an image never wraps past 4 GiB.
uint64_t binary_next_address = 0;

// One read takes at most this many characters; a longer line comes in pieces.
constexpr size_t kLineChars = 255;
constexpr size_t kBinaryBlock = 256 * 1024;
constexpr size_t kMaxRecordBytes = 256;

// The data bytes of a record: length bytes from position data_start. False
// when the line does not hold them all or a pair holds no digit.
bool read_data(std::string_view line, size_t data_start, long length, uint8_t* bytes) {
  if (length <= 0) return true;
  if (data_start + 2 * static_cast<size_t>(length) > line.size()) return false;
  return decode_bytes(line.data() + data_start, static_cast<size_t>(length), bytes);
}

// Outcome of one text line.
enum class line_result { ok, format_error, emit_error };

class converter {
 public:
  // cppcheck-suppress uninitMemberVar ; bytes_ is scratch for one record, filled before it is read
  converter(format_kind out_kind, platform::OutFile& out) : out_kind_(out_kind), out_(out) {}

  line_result srec_line(std::string_view line) {
    if (line.empty() || line[0] != 'S') return line_result::format_error;
    if (line.size() < 2) return line_result::ok;
    int type = line[1] - '0';
    if (type < 1 || type > 3) return line_result::ok;  // S0, S5, S7-S9: no data
    uint32_t count, address;
    size_t digits = 2 + 2 * static_cast<size_t>(type);
    if (!srec_count_address(line, type, &count, &address)) return line_result::format_error;
    long length = static_cast<long>(count) - 1 - (1 + type);
    return data(line, 4 + digits, length, address);
  }

  // A whole record taken from the input buffer: what srec_line or ihex_line
  // makes of its line.
  line_result plain(format_kind in_kind, const plain_record& r) {
    uint32_t address = in_kind == FMT_IHEX ? r.address + address_base_ : r.address;
    if (emit_bytes(out_kind_, address, r.data, kPlainBytes, out_) != 0)
      return line_result::emit_error;
    return line_result::ok;
  }

  line_result ihex_line(std::string_view line) {
    if (line.empty() || line[0] != ':') return line_result::format_error;
    if (line.size() < 9) return line_result::ok;  // no record type
    ihex_header h;
    if (plain_ihex_header(line, &h) && h.type == 0)
      return data(line, 9, static_cast<long>(h.count), h.offset + address_base_);
    std::string_view type = line.substr(7, 2);
    uint32_t value;
    if (type == "00") {
      uint32_t count;
      if (!field_at<2>(line, 1, &count) || !field_at<4>(line, 3, &value))
        return line_result::format_error;
      return data(line, 9, static_cast<long>(count), value + address_base_);
    }
    if (type == "02" || type == "04") {
      if (!field_at<4>(line, 9, &value)) return line_result::format_error;
      address_base_ = type == "02" ? value << 4 : value << 16;
    }
    return line_result::ok;
  }

 private:
  line_result data(std::string_view line, size_t start, long length, uint32_t address) {
    if (length > static_cast<long>(kMaxRecordBytes) ||
        !read_data(line, start, length, bytes_))
      return line_result::format_error;  // more data than a line can hold
    if (length <= 0) return line_result::ok;
    if (emit_bytes(out_kind_, address, bytes_, static_cast<size_t>(length), out_) != 0)
      return line_result::emit_error;
    return line_result::ok;
  }

  format_kind out_kind_;
  platform::OutFile& out_;
  uint32_t address_base_ = 0;
  uint8_t bytes_[kMaxRecordBytes];
};

int convert_binary(platform::InFile& in, format_kind out_kind, mode_output& output) {
  std::vector<char> block(kBinaryBlock);
  uint32_t address = 0;
  for (;;) {
    size_t n = in.read_block(block.data(), block.size());
    if (n == 0 || output.failed()) break;
    auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    if (emit_bytes(out_kind, address, bytes, n, output.out()) != 0)
      return -1;
    address += static_cast<uint32_t>(n);
  }
  return 0;
}

int convert_text(format_kind in_kind, format_kind out_kind, platform::InFile& in,
                 mode_output& output) {
  converter conv(out_kind, output.out());
  plain_record rec;
  for (;;) {
    line_result r;
    if (take_plain(in_kind, in.buffered(), &rec)) {
      in.skip(rec.length);
      if (output.failed()) break;
      r = conv.plain(in_kind, rec);
    } else {
      std::string_view line = in.read_line(kLineChars);
      if (line.empty() || output.failed()) break;
      std::string_view content = without_line_end(line);
      r = in_kind == FMT_SREC ? conv.srec_line(content) : conv.ihex_line(content);
    }
    if (r == line_result::emit_error) return -1;
    if (r == line_result::format_error) {
      platform::say(in_kind == FMT_SREC ? "ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n"
                                        : "Intel HEX ﾌｫｰﾏｯﾄ では有りません\n");
      return -1;
    }
  }
  return 0;
}

}  // namespace

// The binary image is written strictly forward: byte k of the file is the
// byte of address k, gaps filled.
int emit_binary_bytes(uint32_t address, const uint8_t* data, size_t n, platform::OutFile& out) {
  if (n == 0) return 0;
  if (uint64_t{address} + n > 0x100000000u) {  // addresses wrap to 0, below the image
    size_t below = static_cast<size_t>(0x100000000u - address);
    if (emit_binary_bytes(address, data, below, out) != 0) return -1;
    return emit_binary_bytes(0, data + below, n - below, out);
  }
  if (address < binary_next_address) {
    platform::say("アドレスが昇順になっていません\n");
    return -1;
  }
  out.put_fill(static_cast<uint8_t>(binary_fill), address - binary_next_address);
  out.put_raw(reinterpret_cast<const char*>(data), n);
  binary_next_address = uint64_t{address} + n;
  return 0;
}

void binary_image_reset() { binary_next_address = 0; }

int convert_format(format_kind in_kind, format_kind out_kind, const std::string& in_path,
                   const out_name& out_path) {
  platform::InFile in;
  if (!in.open(in_path)) {
    platform::say("File open error [%s]!!!\n", in_path.c_str());
    return -1;
  }
  mode_output output;
  if (!output.open(out_path, "File open error [%s]!!!\n")) return -1;
  int result = in_kind == FMT_BINARY ? convert_binary(in, out_kind, output)
                                     : convert_text(in_kind, out_kind, in, output);
  if (result == 0 && in.failed()) {
    platform::say("File read error [%s]!!!\n", in_path.c_str());
    result = -1;
  }
  if (result != 0) {
    output.abandon();
    return -1;
  }
  return output.finish(out_kind) ? 0 : -1;
}
