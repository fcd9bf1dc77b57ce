// Fuzz target: address shift. The first four bytes are the offset, the rest
// the input (a well-formed file built from the bytes when the fifth is 0).
// A shift by the offset must write the very bytes that a shift by 0 writes,
// each moved by the offset; for a built input those are exactly its data.
// Refusals do not depend on the offset. On files (one input in
// FILE_RUN_EVERY) the shift writes what it writes on memory.
#include <algorithm>

#include "morbel_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  if (size < 6) return 0;  // the offset, the mode byte and the form byte
  Bytes head(data, 4);
  const uint32_t offset = head.u32();
  const bool built = data[4] == 0;
  Built b;
  std::string input;
  if (built) {
    b = build_input(Bytes(data + 6, size - 6), data[5] & 1);
    input = b.text;
  } else {
    input.assign(reinterpret_cast<const char*>(data + 4), size - 4);
  }
  Converted moved = shift_bytes(input, offset, on_files(data, size));
  Converted plain = shift_bytes(input, 0);
  check(moved.result == plain.result, "the offset changed whether the input is refused");
  if (built) check(moved.result == 0, "a well-formed input was refused");
  if (moved.result != 0) return 0;
  Pairs got = parse_or_fail(moved.out, "shifted output");
  Pairs want = built ? b.pairs : parse_or_fail(plain.out, "output of a shift by 0");
  // Lines of both forms go to two writers and only the last form's pending
  // record is written at the end: there the bytes depend on record cuts.
  if (!built) {
    const uint8_t* end = data + size;
    if (std::find(data + 4, end, ':') != end && std::find(data + 4, end, 'S') != end) return 0;
  }
  for (auto& [address, value] : want) address += offset;
  check(got == want, "shifted output does not hold the input's bytes, each moved by the offset");
  return 0;
}
