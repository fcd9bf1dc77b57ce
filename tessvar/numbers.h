// Numbers as the command line and the reports spell them: addresses in
// hexadecimal with or without 0x, ranges START-END that include END, sizes
// in bytes with K, M or G, and addresses written back as 0x and 8 digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessvar {

// An address range; end included, so that 0-0xFFFFFFFF is the whole space.
struct address_range {
  uint32_t first = 0;
  uint32_t last = 0;
  uint64_t size() const { return uint64_t{last} - first + 1; }
};

// "8000000", "0x08000000", "0X8000000": a 32-bit address.
std::optional<uint32_t> parse_address(std::string_view text);
// "-0x1000" or "0x1000": a signed offset, up to the size of the space.
std::optional<int64_t> parse_offset(std::string_view text);
// "START-END", START not above END.
std::optional<address_range> parse_range(std::string_view text);
// "255", "0xFF": one byte.
std::optional<uint8_t> parse_byte(std::string_view text);
// Decimal, for counts: "16".
std::optional<uint64_t> parse_decimal(std::string_view text);
// "268435456", "256M", "1G", "64K", "0x10000000".
std::optional<uint64_t> parse_size(std::string_view text);

// "0x08000000".
std::string hex32(uint64_t value);
// "0x08000000-0x0800FFFF".
std::string range_text(uint64_t first, uint64_t last);
// Decimal.
std::string decimal(uint64_t value);

}  // namespace tessvar
