// What tessvar says, in English or in Japanese: every text is one row of
// the table in messages.cc, chosen by the user's language once a run. The
// messenger a run makes writes them in UTF-8 (platform/utf8_stream.h):
// results on standard output, errors on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8_stream.h"

namespace tessvar {

enum class msg : uint16_t {
  // errors of the command line (exit status 2)
  USAGE_HINT,
  UNKNOWN_SUBCOMMAND,
  UNKNOWN_OPTION,
  OPTION_NEEDS_VALUE,
  BAD_VALUE,
  NO_INPUT,
  NO_OUTPUT,
  TWO_INPUTS,
  FORM_UNKNOWN,
  FIELD_NOT_IN_FORM,
  RECORD_BYTES_RANGE,
  ONE_CHECKSUM,
  OPTION_NEEDS,
  PAD_BEYOND_RANGE,
  // errors of a job (exit status 1)
  CANNOT_OPEN,
  CANNOT_READ,
  STDIN_SPOOL,
  STDIN_TWICE,
  STDOUT_IS_INPUT,
  NOT_AN_IMAGE,
  EMPTY_FILE,
  BAD_LINE,
  BAD_CHECKSUM,
  MIXED_FORMS,
  AFTER_END,
  COUNT_DIFFERS,
  NO_END_RECORD,
  BINARY_TOO_LARGE,
  TEXT_AT_ADDRESS,
  INPUT_CHANGED,
  OVERLAP,
  OVERLAP_DIFFERS,
  OFFSET_OUTSIDE,
  NOTHING_LEFT,
  TOO_LARGE,
  SLOT_ON_DATA,
  SLOT_OUTSIDE_RANGE,
  SLOT_WRAPS,
  SREC_TYPE_TOO_SMALL,
  SEGMENT_TOO_HIGH,
  START_TOO_HIGH,
  CANNOT_WRITE,
  TARGET_BUSY,
  OUTPUT_IS_INPUT,
  // why a line is refused (the BAD_LINE detail)
  WHY_NO_MARK,
  WHY_NOT_HEX,
  WHY_LENGTH,
  WHY_TOO_LONG,
  WHY_TYPE,
  WHY_FIELD,
  WHY_WRAPS,
  // build
  BUILT,
  BUILT_ONE_BYTE,
  BUILT_CHECKSUM,
  // diff
  DIFF_SAME,
  DIFF_DIFFERS,
  DIFF_ONLY_IN,
  DIFF_MORE,
  DIFF_SUMMARY,
  DIFF_SUMMARY_ONE,
  // info
  INFO_FORM,
  INFO_RECORDS,
  INFO_SIZES,
  INFO_LINE_ENDS,
  INFO_DATA,
  INFO_RANGE,
  INFO_GAP,
  INFO_LOWEST,
  INFO_HIGHEST,
  INFO_START,
  INFO_HEADER,
  INFO_TWICE_NONE,
  INFO_TWICE_AGREE,
  INFO_TWICE_DIFFER,
  INFO_CHECKSUMS_OK,
  INFO_CHECKSUMS_BAD,
  INFO_NO_END,
  INFO_NONE,
  COUNT_  // the number of rows
};

// The messages of one run, in the user's language.
class messenger {
 public:
  explicit messenger(bool japanese);

  // The text of m with args put in for %s, in order.
  std::string text(msg m, std::initializer_list<std::string_view> args = {}) const;
  // A result line on standard output.
  void say(msg m, std::initializer_list<std::string_view> args = {});
  void say_raw(std::string_view text) { out_.put(text); }
  // "tessvar: " and the text on standard error.
  void error(msg m, std::initializer_list<std::string_view> args = {});
  void error_raw(std::string_view text);
  bool japanese() const { return japanese_; }
  // False once output was lost (a closed pipe, a full disk).
  bool flush();

 private:
  bool japanese_;
  platform::utf8_stream out_;
  platform::utf8_stream err_;
};

}  // namespace tessvar
