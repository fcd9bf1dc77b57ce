// The one reader of Intel HEX and S-record lines, for every mode.
//
// Each mode reads with a small policy: how many characters one read takes
// (a longer line comes in pieces, each a line of its own), how many data
// bytes a record may hold, how the record mark is looked at, and whether
// the data bytes are wanted or only checked. The reader tells each line's
// form and record type, reads the fields a record needs, keeps the Intel
// HEX base and adds it to data addresses; the mode decides what a line that
// is not a data record means. Whole plain records are taken in place from
// the input buffer (plain_record.h); that fast path is the reader's own
// business. The policy is a template argument, so that each mode's loop is
// compiled for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_kind.h"
#include "plain_record.h"
#include "platform/in_file.h"
#include "record_types.h"

namespace convert {

// How the record mark (':' or 'S' at position 0) is looked at.
enum class mark_rule : uint8_t {
  FIXED,     // every line must carry the mark of the form given
  PER_LINE,  // each line's own mark decides its form
  DETECTED,  // the first line with a mark decides the form of every later
             // line, whose mark is not looked at again
};

struct read_policy {
  size_t line_chars;  // one read takes at most this many characters
  int64_t max_data;   // a data record that asks for more bytes is bad
  mark_rule marks;
  bool wants_data;  // false: data bytes are checked, not handed out
};

// The modes' policies, side by side.
inline constexpr read_policy CONVERT_POLICY = {255, 256, mark_rule::FIXED, true};
inline constexpr read_policy SHIFT_POLICY = {199, 128, mark_rule::PER_LINE, true};
// Format shaping: pass 1 checks the data bytes, pass 2 (the same lines,
// read alike) takes them.
inline constexpr read_policy SCAN_POLICY = {99, 64, mark_rule::DETECTED, false};
inline constexpr read_policy WRITE_POLICY = {99, 64, mark_rule::DETECTED, true};

enum class line_kind : uint8_t {
  END_OF_INPUT,
  RECORD,    // a line of a known form: see record
  UNMARKED,  // no mark where one is looked for (lines before a form is detected)
  BAD,       // a data or base record whose fields hold no number, or whose
             // count asks for more data than the line holds
};

struct record {
  format_kind form = FMT_NONE;  // FMT_IHEX or FMT_SREC
  record_type type = record_type::NONE;
  uint32_t address = 0;           // DATA: the first byte's address (Intel HEX: base added)
  size_t count = 0;               // DATA: data bytes; 0 when the count asks for none
  const uint8_t* data = nullptr;  // DATA: the bytes (if wanted), valid until the next read
};

template <read_policy POLICY>
class record_reader {
 public:
  // form: the form of every line (FIXED), or the form already detected
  // (DETECTED, FMT_NONE when not yet); PER_LINE needs none.
  // cppcheck-suppress uninitMemberVar ; bytes_ is scratch for one record, filled before it is read
  explicit record_reader(platform::in_file& in, format_kind form = FMT_NONE)
      : in_(in), form_(form) {}

  // Reads the next line.
  line_kind next(record* r) {
    if (!rest_known_) {
      rest_ = in_.buffered();
      rest_known_ = true;
    }
    format_kind form = form_;
    if constexpr (POLICY.marks == mark_rule::PER_LINE)
      form = rest_.empty() ? FMT_NONE : rest_[0] == ':' ? FMT_IHEX : FMT_SREC;
    if (form != FMT_NONE && take_plain(form, rest_, POLICY.wants_data, &plain_)) {
      in_.skip(plain_.length);
      if constexpr (POLICY.marks == mark_rule::PER_LINE)
        line_ = std::string_view(rest_.data(), plain_.length);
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
  // included, as read. Where each line's own mark counts (PER_LINE), whole
  // records too, as their bytes stand in the input (CR and all); elsewhere
  // they are data records, which no mode shows.
  std::string_view line() const { return line_; }
  // The form detected (DETECTED) or given (FIXED).
  format_kind form() const { return form_; }
  // The Intel HEX base that the last 02 or 04 record set.
  uint32_t address_base() const { return base_; }
  // The input position of the next line.
  int64_t position() const { return in_.tell(); }

 private:
  line_kind next_general(record* r);
  line_kind read_ihex(std::string_view text, record* r);
  line_kind read_srec(std::string_view text, record* r);
  line_kind read_data(std::string_view text, size_t start, int64_t length, uint32_t address,
                      record* r);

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
  uint8_t bytes_[POLICY.max_data];
};

// Made in record_reader.cc, for the policies above.
extern template class record_reader<CONVERT_POLICY>;
extern template class record_reader<SHIFT_POLICY>;
extern template class record_reader<SCAN_POLICY>;
extern template class record_reader<WRITE_POLICY>;

}  // namespace convert
