// The three forms of a program image that morbel reads and writes.
#pragma once

namespace convert {

enum format_kind {
  FMT_NONE = 0,    // not known yet
  FMT_SREC = 1,    // Motorola S-record text
  FMT_IHEX = 2,    // Intel HEX text
  FMT_BINARY = 3,  // raw binary image starting at address 0
};

}  // namespace convert
