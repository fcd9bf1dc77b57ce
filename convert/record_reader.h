// The one reader of Intel HEX and S-record lines, for every mode.
//
// Every line is read through the one record grammar (record_grammar.h):
// a line that starts as a record must be one, whole and well formed. Each
// mode reads with a small policy: whether the form is given or taken from
// the first record line, whether the lines before that one are passed over
// whatever they hold, and whether the data bytes are wanted or only
// checked. The reader tells each line's form and record type, keeps the
// Intel HEX base and adds it to data addresses; the mode decides what a
// line that is not a data record means. Whole plain records are taken in
// place from the input buffer (plain_record.h); that fast path is the
// reader's own business. The policy is a template argument, so that each
// mode's loop is compiled for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_kind.h"
#include "plain_record.h"
#include "platform/in_file.h"
#include "record_grammar.h"
#include "record_types.h"

namespace convert {

// How the form of the lines is known.
enum class mark_rule : uint8_t {
  FIXED,     // given: every line must be a record of that form
  DETECTED,  // the first record line decides it; a record line of the other
             // form later is bad, blank and comment lines are passed over
};

struct read_policy {
  mark_rule marks;
  bool s_words_skipped;  // DETECTED: a line of an S and no digit ("Source: ...",
                         // "Start") is a comment, where it is otherwise bad
  bool wants_data;       // false: data bytes are checked, not handed out
};

// The modes' policies, side by side. Every mode reads lines of up to
// MAX_LINE_CHARS characters whole; a longer one is refused as too long,
// or passed over where it is a comment line the mode skips.
inline constexpr read_policy CONVERT_POLICY = {mark_rule::FIXED, false, true};
inline constexpr read_policy SHIFT_POLICY = {mark_rule::DETECTED, false, true};
// Format shaping: pass 1 checks the data bytes, pass 2 (the same lines,
// read alike) takes them.
inline constexpr read_policy SCAN_POLICY = {mark_rule::DETECTED, true, false};
inline constexpr read_policy WRITE_POLICY = {mark_rule::DETECTED, true, true};

enum class line_kind : uint8_t {
  END_OF_INPUT,
  RECORD,    // a well-formed record line of the form: see record
  UNMARKED,  // a blank or comment line (FIXED: any line that does not start
             // as a record of the form)
  BAD,       // a line that starts as a record and is none (cut short, a
             // character that is no digit, more or fewer digits than the
             // count, two records), a record of the other form, a near
             // record, or any line holding a NUL byte
  TOO_LONG,  // a record line longer than MAX_LINE_CHARS
};

struct record {
  format_kind form = FMT_NONE;  // FMT_IHEX or FMT_SREC
  record_type type = record_type::NONE;
  uint8_t type_code = 0;          // Intel HEX: the type byte; S-record: the type digit
  uint32_t address = 0;           // the address field (DATA in Intel HEX: base added)
  size_t count = 0;               // data bytes
  const uint8_t* data = nullptr;  // the bytes (DATA: if wanted), valid until the next read
};

template <read_policy POLICY>
class record_reader {
 public:
  // form: the form of every line (FIXED), or the form already detected
  // (DETECTED, FMT_NONE when not yet).
  // cppcheck-suppress uninitMemberVar ; bytes_ is scratch for one record, filled before it is read
  explicit record_reader(platform::in_file& in, format_kind form = FMT_NONE)
      : in_(in), form_(form) {}

  // Reads the next line.
  line_kind next(record* r) {
    if (!rest_known_) {
      rest_ = in_.buffered();
      rest_known_ = true;
    }
    const format_kind form = form_;
    if (form != FMT_NONE && take_plain(form, rest_, POLICY.wants_data, &plain_)) {
      in_.skip(plain_.length);
      r->type_code = form == FMT_IHEX ? 0 : static_cast<uint8_t>(rest_[1] - '0');
      rest_.remove_prefix(plain_.length);
      r->form = form;
      r->type = record_type::DATA;
      r->address = plain_.address + (form == FMT_IHEX ? base_ : 0);
      r->count = PLAIN_RECORD_BYTES;
      if constexpr (POLICY.wants_data) r->data = plain_.data;
      return line_kind::RECORD;
    }
    rest_known_ = false;  // a line read in general may move the buffer
    return next_general(r);
  }

  // The line read last that was no whole record taken in place, line end
  // included, as read (of a line too long, its first MAX_LINE_CHARS + 1
  // characters). Whole records taken in place are data records, which no
  // mode shows.
  std::string_view line() const { return line_; }
  // The form detected (DETECTED) or given (FIXED).
  format_kind form() const { return form_; }
  // The Intel HEX base that the last 02 or 04 record set.
  uint32_t address_base() const { return base_; }
  // The input position of the next line.
  int64_t position() const { return in_.tell(); }

 private:
  line_kind next_general(record* r);
  line_kind pass_over_rest(std::string_view piece);
  line_kind read_record(std::string_view text, format_kind form, record* r);

  platform::in_file& in_;
  format_kind form_;
  uint32_t base_ = 0;  // set by Intel HEX 02 and 04 records
  std::string_view line_;
  // The input's buffered bytes from the next line on, kept while whole
  // records are taken from them: the buffer moves only when a line is read
  // in general (and the reader alone reads from in while it lives).
  std::string_view rest_;
  bool rest_known_ = false;
  plain_record plain_;
  uint8_t bytes_[MAX_DATA_BYTES];
};

// Made in record_reader.cc, for the policies above.
extern template class record_reader<CONVERT_POLICY>;
extern template class record_reader<SHIFT_POLICY>;
extern template class record_reader<SCAN_POLICY>;
extern template class record_reader<WRITE_POLICY>;

}  // namespace convert
