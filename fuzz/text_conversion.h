// The property check shared by the Intel HEX and the S-record conversion
// targets. The input (fuzz bytes as they come, or a well-formed file built
// from them when the first byte is 0) is converted to the other text form
// and to a binary image, and the binary image back to the input's form:
//  - every text output is well-formed records, counts and checksums right;
//  - a built input comes out with exactly its data, each byte at its address;
//  - the binary image is refused exactly when the addresses do not ascend,
//    and otherwise holds every byte at its address and the fill elsewhere;
//  - binary back to text keeps every byte of the image (the HEX to binary to
//    HEX round trip keeps the data);
//  - on files (one input in FILE_RUN_EVERY) every leg gives what it gives
//    on memory.
#pragma once

#include <string>

#include "morbel_session.h"

namespace fz {

// Binary images beyond this are not written: a gap up to 4 GiB is legal.
// A large image costs a run many times over (it is written, converted back
// and read whole), so images beyond SMALL_IMAGE are made only on the inputs
// that also run on files; those still cross the 256 KiB blocks in which a
// binary image is read.
constexpr uint64_t MAX_IMAGE = 320u << 10;
constexpr uint64_t SMALL_IMAGE = 1u << 14;

inline void check_text_conversion(const uint8_t* data, size_t size, format_kind form) {
  const format_kind other = form == FMT_IHEX ? FMT_SREC : FMT_IHEX;
  const bool built = size > 0 && data[0] == 0;
  const bool files = on_files(data, size);
  Built b;
  std::string input;
  if (built) {
    b = build_input(Bytes(data + 1, size - 1), form == FMT_SREC);
    input = b.text;
  } else {
    input.assign(reinterpret_cast<const char*>(data), size);
  }

  Converted text = convert_bytes(form, other, input, 0xFF, files);
  if (built) check(text.result == 0, "a well-formed input was refused");
  if (text.result != 0) return;  // a refusal; the binary leg refuses at the same line
  Pairs pairs = parse_or_fail(text.out, "text output");
  if (built) check(pairs == b.pairs, "text output does not hold the input's bytes");

  bool ascending = true;
  uint64_t image = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0 && pairs[i].first <= pairs[i - 1].first) ascending = false;
    if (pairs[i].first + uint64_t{1} > image) image = pairs[i].first + uint64_t{1};
  }
  if (image > (files ? MAX_IMAGE : SMALL_IMAGE)) return;

  const uint8_t fill = built ? data[size - 1] : 0xA5;
  Converted bin = convert_bytes(form, FMT_BINARY, input, fill, files);
  check((bin.result == 0) == ascending, "binary image refusal does not match the address order");
  if (bin.result != 0) return;
  std::string expected(static_cast<size_t>(image), static_cast<char>(fill));
  for (const auto& [address, value] : pairs) expected[address] = static_cast<char>(value);
  check(bin.out == expected, "binary image differs from the data");

  // The text from binary is read back by the tool, not by the strict reader
  // (convert_binary_fuzz checks that text strictly): reading a whole image
  // line by line here would cost more than the rest of the run.
  Converted back = convert_bytes(FMT_BINARY, form, bin.out, 0xFF, files);
  check(back.result == 0, "binary image did not convert back");
  Converted again = convert_bytes(form, FMT_BINARY, back.out);
  check(again.result == 0 && again.out == bin.out,
        "text from binary moved, changed or lost a byte");
}

}  // namespace fz
