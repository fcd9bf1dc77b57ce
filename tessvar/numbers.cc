/*
 * Converts between numbers and their spelling on the command line and in reports. The parsers take
 * the whole text or give nullopt: spaces, stray characters and values out of range are refused,
 * never cut short. Addresses, offsets and ranges go through one hexadecimal reader and are then
 * limited to 32 bits, while bytes and sizes are decimal unless they begin with 0x.
 */
#include "numbers.h"

#include "platform/util.h"

namespace tessvar {
namespace {

// Hexadecimal digits only, at most 16 of them (after leading zeros).
std::optional<uint64_t> parse_hex64(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int d = platform::hex_digit(c);
    // A value with its top four bits in use has no room for another digit; the shift below would
    // push them out. Leading zeros leave the value 0 and so are not limited.
    if (d < 0 || value >> 60 != 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(d);
  }
  return value;
}

}  // namespace

std::optional<uint32_t> parse_address(std::string_view text) {
  std::optional<uint64_t> v = parse_hex64(text);
  if (!v || *v > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

std::optional<int64_t> parse_offset(std::string_view text) {
  bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  std::optional<uint64_t> v = parse_hex64(text);
  // The limit is on the magnitude, so both -0xFFFFFFFF and +0xFFFFFFFF pass; that is why the
  // result needs 64 bits.
  if (!v || *v > 0xFFFFFFFFu) return std::nullopt;
  return negative ? -static_cast<int64_t>(*v) : static_cast<int64_t>(*v);
}

std::optional<address_range> parse_range(std::string_view text) {
  // Splits at the first dash. A second one ends up in the END part, where it is no hexadecimal
  // digit and so refuses the range.
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::optional<uint32_t> first = parse_address(text.substr(0, dash));
  std::optional<uint32_t> last = parse_address(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return address_range{*first, *last};
}

std::optional<uint8_t> parse_byte(std::string_view text) {
  // The prefix decides the base: "10" is ten, "0x10" is sixteen, and "FF" without a prefix is
  // refused.
  std::optional<uint64_t> v =
      text.starts_with("0x") || text.starts_with("0X") ? parse_hex64(text) : parse_decimal(text);
  if (!v || *v > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

std::optional<uint64_t> parse_decimal(std::string_view text) {
  // Eighteen digits stay below 10^18, which fits 64 bits, so the loop needs no overflow check.
  // Leading zeros count towards the eighteen.
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

std::optional<uint64_t> parse_size(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return parse_hex64(text);
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  std::optional<uint64_t> v = parse_decimal(text);
  // Compares before shifting, so the shift cannot overflow. The limit is 2^40 bytes: with G, 2^40
  // >> 30 is 1024, so "1024G" passes and "1025G" does not.
  if (!v || *v > (uint64_t{1} << 40) >> shift) return std::nullopt;
  return *v << shift;
}

std::string hex32(uint64_t value) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string s = "0x00000000";
  // Fills the eight digits from the right. Bits above the low 32 are dropped, so an end of
  // 0x100000000 would print as 0x00000000; pass the last address instead.
  for (int i = 9; i >= 2; --i, value >>= 4) s[static_cast<size_t>(i)] = DIGITS[value & 15];
  return s;
}

std::string range_text(uint64_t first, uint64_t last) { return hex32(first) + "-" + hex32(last); }

std::string decimal(uint64_t value) { return std::to_string(value); }

}  // namespace tessvar
