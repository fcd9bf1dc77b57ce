// Fuzz target: S-record input read by format conversion (see text_conversion.h).
#include "text_conversion.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fz::check_text_conversion(data, size, fz::FMT_SREC);
  return 0;
}
