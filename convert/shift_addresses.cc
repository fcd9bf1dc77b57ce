#include "shift_addresses.h"

#include <string_view>

#include "hex_field.h"
#include "platform/console.h"
#include "platform/in_file.h"
#include "ihex_writer.h"
#include "mode_output.h"
#include "plain_record.h"
#include "srec_writer.h"

namespace {

// One read takes at most this many characters; a longer line comes in pieces.
constexpr size_t kLineChars = 199;
constexpr size_t kMaxRecordBytes = 128;

enum class step { go_on, stop, fail, fail_quietly };

class shifter {
 public:
  // cppcheck-suppress uninitMemberVar ; bytes_ is scratch for one record, filled before it is read
  shifter(uint32_t offset, platform::OutFile& out) : offset_(offset), out_(out) {}

  format_kind seen_kind() const { return seen_kind_; }

  // A whole record taken from the input buffer: what handle() makes of its
  // line.
  void plain(format_kind kind, const plain_record& r) {
    seen_kind_ = kind;
    if (kind == FMT_IHEX)
      ihex_put_bytes(0, r.address + address_base_ + offset_, r.data, kPlainBytes, out_);
    else
      srec_put_bytes(0, r.address + offset_, r.data, kPlainBytes, out_);
  }

  // `line` is the line as read, line end included.
  step handle(std::string_view line) {
    if (line.size() < 2) return step::go_on;
    if (line[0] == ':') return ihex_line(line);
    if (line[0] == 'S') return srec_line(line);
    return step::go_on;  // blank lines, comments
  }

 private:
  step ihex_line(std::string_view line) {
    seen_kind_ = FMT_IHEX;
    if (line.size() < 10) return step::fail_quietly;
    std::string_view text = without_line_end(line);
    ihex_header h;
    if (plain_ihex_header(text, &h) && h.type == 0)
      return data(text, 9, static_cast<long>(h.count), h.offset + address_base_, FMT_IHEX);
    std::string_view type = line.substr(7, 2);
    uint32_t value;
    if (type == "00") {
      uint32_t count, address;
      if (!field_at<2>(text, 1, &count) || !field_at<4>(text, 3, &address)) return step::fail;
      return data(text, 9, static_cast<long>(count), address + address_base_, FMT_IHEX);
    }
    if (type == "01") return step::stop;
    if (type == "02" || type == "04") {
      if (!field_at<4>(text, 9, &value)) return step::fail;
      address_base_ = type == "02" ? value << 4 : value << 16;
      return step::go_on;
    }
    return step::fail;
  }

  step srec_line(std::string_view line) {
    seen_kind_ = FMT_SREC;
    if (line.size() < 9) return step::fail_quietly;
    std::string_view text = without_line_end(line);
    char type = line[1];
    if (type == '9') return step::stop;
    if (type == '0') return step::go_on;
    if (type < '1' || type > '3') return step::fail;
    int t = type - '0';
    size_t digits = 2 + 2 * static_cast<size_t>(t);
    uint32_t count, address;
    if (!srec_count_address(text, t, &count, &address)) return step::fail;
    return data(text, 4 + digits, static_cast<long>(count) - 2 - t, address, FMT_SREC);
  }

  step data(std::string_view text, size_t start, long length, uint32_t address,
            format_kind kind) {
    if (length <= 0) return step::go_on;
    if (length > static_cast<long>(kMaxRecordBytes) ||
        start + 2 * static_cast<size_t>(length) > text.size())
      return step::fail;  // the count asks for more data than the line holds
    if (!decode_bytes(text.data() + start, static_cast<size_t>(length), bytes_)) return step::fail;
    // Each line goes to the writer of its own form.
    if (kind == FMT_IHEX)
      ihex_put_bytes(0, address + offset_, bytes_, static_cast<size_t>(length), out_);
    else
      srec_put_bytes(0, address + offset_, bytes_, static_cast<size_t>(length), out_);
    return step::go_on;
  }

  uint32_t offset_;
  uint32_t address_base_ = 0;
  format_kind seen_kind_ = FMT_NONE;
  platform::OutFile& out_;
  uint8_t bytes_[kMaxRecordBytes];
};

}  // namespace

int shift_addresses(const std::string& in_path, uint32_t offset, const out_name& out_path) {
  platform::InFile in;
  if (!in.open(in_path)) {
    platform::say("File open error!!!\n");
    return -1;
  }
  mode_output output;
  if (!output.open(out_path, "File open error!!!\n")) return -1;
  shifter sh(offset, output.out());
  plain_record rec;
  for (;;) {
    if (format_kind kind = take_plain_any(in.buffered(), &rec)) {
      in.skip(rec.length);
      if (output.failed()) break;
      sh.plain(kind, rec);
      continue;
    }
    std::string_view line = in.read_line(kLineChars);
    if (line.empty() || output.failed()) break;
    step s = sh.handle(line);
    if (s == step::stop) break;
    if (s == step::fail || s == step::fail_quietly) {
      if (s == step::fail) platform::say("ERROR %s\n", std::string(line).c_str());
      output.abandon();
      return -1;
    }
  }
  if (in.failed()) {
    platform::say("File read error [%s]!!!\n", in_path.c_str());
    output.abandon();
    return -1;
  }
  if (sh.seen_kind() == FMT_NONE) {  // nothing in the input was a record
    output.abandon();
    return -1;
  }
  return output.finish(sh.seen_kind()) ? 0 : -1;
}
