// Fuzz target: a binary image read by format conversion. The text form (one
// of the two, by a hash of the input: every binary conversion costs its
// 256 KiB read block, so one form a run is twice the speed) must hold exactly
// the image's bytes at addresses 0, 1, 2, ..., and converting it back to
// binary must give the image again. On files (one
// input in FILE_RUN_EVERY) the binary image reads as it does from memory.
#include "morbel_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  Pairs expected;
  for (size_t i = 0; i < size; ++i) expected.emplace_back(static_cast<uint32_t>(i), data[i]);
  const std::string image(reinterpret_cast<const char*>(data), size);
  const format_kind form = input_hash(data, size) >> 16 & 1 ? FMT_SREC : FMT_IHEX;
  Converted text = convert_bytes(FMT_BINARY, form, image, 0xFF, on_files(data, size));
  check(text.result == 0, "a binary image was refused");
  check(parse_or_fail(text.out, "text output") == expected, "text output differs from the image");
  Converted back = convert_bytes(form, FMT_BINARY, text.out);
  check(back.result == 0 && back.out == image, "the image did not come back");
  return 0;
}
