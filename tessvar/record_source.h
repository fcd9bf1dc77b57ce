// The one door through which tessvar reads record lines (Intel HEX or
// S-records): every line taken apart by the record grammar
// (convert/record_grammar.h), then held to what tessvar asks beyond it: a
// known type, fields that fit it, the checksum verified, the line end told.
// Everything else in tessvar sees records only as record_line values, so
// that the reading rules can change here alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/format_kind.h"
#include "convert/record_grammar.h"
#include "messages.h"
#include "platform/in_file.h"

namespace tessvar {

enum class line_type : uint8_t {
  DATA,    // Intel HEX 00; S1, S2, S3
  END,     // Intel HEX 01; S7, S8, S9 (which carry the start address)
  HEADER,  // S0
  BASE,    // Intel HEX 02, 04: the base of later data addresses
  START,   // Intel HEX 03, 05
  COUNT,   // S5, S6
};

struct record_line {
  line_type type = line_type::DATA;
  uint8_t type_code = 0;          // as the line spells it: 0x00-0x05, or the digit after 'S'
  uint32_t address = 0;           // DATA: the first byte's (base added); END, START: start address
  int32_t segment = -1;           // START from 03: its CS (the address alone loses it)
  const uint8_t* data = nullptr;  // DATA, HEADER: the bytes, valid until the next read
  size_t count = 0;               // bytes at data
  bool checksum_ok = true;
  bool crlf = false;     // the line ended in CR LF
  bool lf = false;       // the line ended in LF alone (neither: the last line, unended)
  int64_t line = 0;      // its number, from 1
  int64_t position = 0;  // where it begins in the file
};

enum class read_result : uint8_t { RECORD, END_OF_INPUT, BAD };

class record_source {
 public:
  // Reads in, whose form is known (convert::FMT_IHEX or FMT_SREC).
  record_source(platform::in_file& in, convert::format_kind form) : in_(in), form_(form) {}

  // The next record; blank lines are passed over. BAD: why() tells.
  read_result next(record_line* r);
  // Why the last line was refused: a WHY_ message, or MIXED_FORMS.
  msg why() const { return why_; }
  // The number of the line read last.
  int64_t line() const { return line_; }
  // Reads on from a line at position, whose number is line, with the Intel
  // HEX base then in force.
  void restart(int64_t position, int64_t line, uint32_t base);
  uint32_t base() const { return base_; }

  // The form of a text image: the mark of its first line that is not blank;
  // FMT_NONE when it has none (the input is rewound).
  static convert::format_kind detect(platform::in_file& in);

 private:
  read_result refuse(msg why) {
    why_ = why;
    return read_result::BAD;
  }
  msg why_refused(std::string_view text) const;
  read_result take_ihex(const convert::record_fields& f, record_line* r);
  read_result take_srec(const convert::record_fields& f, int type, record_line* r);

  platform::in_file& in_;
  convert::format_kind form_;
  uint32_t base_ = 0;
  int64_t line_ = 0;
  msg why_ = msg::WHY_NO_MARK;
  // The data bytes of the line read last.
  std::array<uint8_t, convert::MAX_DATA_BYTES> bytes_{};
};

}  // namespace tessvar
