// The checksums a build can store in its image: CRCs as the CRC catalogue
// defines and names them, and two's-complement sums. The CRCs are
// table-driven, eight bytes a step (slicing by 8).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessvar {

struct checksum_kind {
  std::string_view name;  // as the CRC catalogue spells it
  int bytes;              // the width of the stored value
  bool is_crc;
  // CRC parameters (the catalogue's): width in bits, polynomial, initial
  // value, input and output reflected, final XOR.
  int width;
  uint32_t poly;
  uint32_t init;
  bool reflected;
  uint32_t xor_out;
};

// The kind a name (any case, catalogue aliases too) names; nullptr for none.
const checksum_kind* find_checksum(std::string_view name);
// The names to show in help and errors, comma separated.
std::string_view checksum_names();

class checksum {
 public:
  explicit checksum(const checksum_kind& kind);
  void add(const uint8_t* data, size_t n);
  // count copies of one byte (a filled gap).
  void add_fill(uint8_t byte, uint64_t count);
  uint32_t value() const;
  const checksum_kind& kind() const { return kind_; }

 private:
  void add_reflected(const uint8_t* data, size_t n);
  void add_forward(const uint8_t* data, size_t n);

  const checksum_kind& kind_;
  // table_[0] steps one byte; table_[k] steps a byte followed by k more.
  std::array<std::array<uint32_t, 256>, 8> table_{};
  uint32_t state_;
};

}  // namespace tessvar
