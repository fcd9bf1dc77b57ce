#include "input_image.h"

#include <algorithm>

#include "numbers.h"

namespace tessvar {

bool input_image::load(messenger& m, bool lenient) {
  const bool from_stdin = spec_.path == "-";
  if (from_stdin ? !spool_.open(in_) : !in_.open(spec_.path)) {
    m.error(from_stdin ? msg::STDIN_SPOOL : msg::CANNOT_OPEN, {spec_.name});
    return false;
  }
  if (!spec_.binary) return load_text(m, lenient);
  facts_.form = convert::FMT_BINARY;
  const int64_t size = in_.size();
  if (size < 0) {
    m.error(msg::CANNOT_READ, {spec_.name});
    return false;
  }
  if (uint64_t{spec_.load} + static_cast<uint64_t>(size) > 0x100000000u) {
    m.error(msg::BINARY_TOO_LARGE, {spec_.name, hex32(spec_.load)});
    return false;
  }
  // app.hex@0x08000000 would load the text's characters as bytes: a user
  // who meant to move the image gets a wrong one, so name and content that
  // both say text are refused.
  if (spec_.named_as_text) {
    const convert::format_kind form = record_source::detect(in_);
    if (form != convert::FMT_NONE) {
      m.error(
          msg::TEXT_AT_ADDRESS,
          {spec_.name, form == convert::FMT_IHEX ? "Intel HEX records" : "S-records", spec_.path});
      return false;
    }
  }
  facts_.data_bytes = static_cast<uint64_t>(size);
  if (size > 0) runs_.push_back({spec_.load, static_cast<uint64_t>(size), 0, 0, 0});
  return true;
}

bool input_image::load_text(messenger& m, bool lenient) {
  if (in_.size() == 0) {
    m.error(msg::EMPTY_FILE, {spec_.name});
    return false;
  }
  in_.skip_byte_order_mark();
  facts_.form = record_source::detect(in_);
  if (facts_.form == convert::FMT_NONE) {
    if (in_.failed())
      m.error(msg::CANNOT_READ, {spec_.name});
    else
      m.error(msg::NOT_AN_IMAGE, {spec_.name, spec_.name});
    return false;
  }
  source_.emplace(in_, facts_.form);
  record_line r;
  for (;;) {
    read_result got = source_->next(&r);
    if (got == read_result::END_OF_INPUT) break;
    if (got == read_result::BAD) {
      msg why = source_->why();
      if (why == msg::MIXED_FORMS) {
        const bool ihex = facts_.form == convert::FMT_IHEX;
        m.error(msg::MIXED_FORMS,
                {spec_.name, decimal(static_cast<uint64_t>(source_->line())),
                 ihex ? "S-record" : "Intel HEX", ihex ? "Intel HEX" : "S-records"});
      } else {
        m.error(msg::BAD_LINE,
                {spec_.name, decimal(static_cast<uint64_t>(source_->line())), m.text(why)});
      }
      return false;
    }
    if (!take_record(r, lenient, m)) return false;
  }
  if (in_.failed()) {
    m.error(msg::CANNOT_READ, {spec_.name});
    return false;
  }
  // A file cut at a line's end reads as well formed but short: only the end
  // record tells that the image is whole.
  if (!ended_ && !lenient) {
    m.error(msg::NO_END_RECORD, {spec_.name, decimal(static_cast<uint64_t>(source_->line()))});
    return false;
  }
  return true;
}

// One record into the facts and the runs.
bool input_image::take_record(const record_line& r, bool lenient, messenger& m) {
  ++facts_.records;
  if (r.crlf) ++facts_.crlf_lines;
  if (r.lf) ++facts_.lf_lines;
  if (!r.checksum_ok) {
    if (!lenient) {
      m.error(msg::BAD_CHECKSUM,
              {spec_.name, decimal(static_cast<uint64_t>(r.line)), hex32(r.address)});
      return false;
    }
    if (facts_.bad_checksums++ == 0) facts_.first_bad_line = r.line;
  }
  if (ended_) {  // a second image pasted after the first must not pass unseen
    m.error(msg::AFTER_END, {spec_.name, decimal(static_cast<uint64_t>(r.line))});
    return false;
  }
  const bool ihex = facts_.form == convert::FMT_IHEX;
  auto code = [&] {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    if (!ihex) return std::string{'S', static_cast<char>('0' + r.type_code)};
    return std::string{DIGITS[r.type_code >> 4], DIGITS[r.type_code & 15]};
  };
  switch (r.type) {
    case line_type::DATA: {
      ++facts_.data_records;
      facts_.sizes.set(r.count);
      facts_.data_bytes += r.count;
      if (r.count == 0) return true;
      if (!runs_.empty()) {
        data_run& last = runs_.back();
        if (uint64_t{r.address} == uint64_t{last.start} + last.length) {
          last.length += r.count;
          return true;
        }
      }
      runs_.push_back({r.address, r.count, r.position, r.line, source_->base()});
      return true;
    }
    case line_type::END:
      ended_ = facts_.has_end = true;
      if (!ihex) {  // S7, S8, S9: the start address, 0 meaning none given
        facts_.has_start = facts_.has_start || r.address != 0;
        if (r.address != 0) {
          facts_.start = r.address;
          facts_.start_record = code();
        }
      }
      return true;
    case line_type::START:
      facts_.has_start = true;
      facts_.start = r.address;
      facts_.start_segment = r.segment;
      facts_.start_record = code();
      return true;
    case line_type::HEADER:
      facts_.has_header = true;
      facts_.header.assign(reinterpret_cast<const char*>(r.data), r.count);
      return true;
    case line_type::COUNT: {
      // S5 (16 bits) or S6 (24 bits): the data records before it, which a
      // file that lost lines no longer has. Taken modulo its width, as
      // writers that keep S5 for any count give it.
      const uint64_t mask = r.type_code == 5 ? 0xFFFF : 0xFFFFFF;
      const auto before = static_cast<uint64_t>(facts_.data_records);
      if (r.address != (before & mask)) {
        m.error(msg::COUNT_DIFFERS, {spec_.name, decimal(static_cast<uint64_t>(r.line)), code(),
                                     decimal(r.address), decimal(before)});
        return false;
      }
      return true;
    }
    case line_type::BASE:
      return true;
  }
  return true;
}

bool input_image::changed(messenger& m) {
  m.error(in_.failed() ? msg::CANNOT_READ : msg::INPUT_CHANGED, {spec_.name});
  return false;
}

bool input_image::read(size_t i, uint64_t offset, uint64_t n, const byte_sink& take, messenger& m) {
  if (n == 0) return true;
  return facts_.form == convert::FMT_BINARY ? read_binary(i, offset, n, take, m)
                                            : read_text(i, offset, n, take, m);
}

bool input_image::read_binary(size_t i, uint64_t offset, uint64_t n, const byte_sink& take,
                              messenger& m) {
  uint32_t address = runs_[i].start + static_cast<uint32_t>(offset);
  auto at = static_cast<int64_t>(offset);
  if (at != raw_next_ && !in_.seek(at)) return changed(m);
  raw_next_ = -1;
  while (n > 0) {
    std::string_view got = in_.read_raw();
    if (got.empty()) return changed(m);
    const auto k = static_cast<size_t>(std::min<uint64_t>(n, got.size()));
    take(address, reinterpret_cast<const uint8_t*>(got.data()), k);
    address += static_cast<uint32_t>(k);
    at += static_cast<int64_t>(k);
    n -= k;
    if (k < got.size() && !in_.seek(at)) return changed(m);  // the rest is read again later
  }
  raw_next_ = at;
  return true;
}

// Keeps a bookmark of where the reader stands, then goes to the nearest
// place at or before offset in run i: a bookmark of it, or its start.
void input_image::seek_run(size_t i, uint64_t offset) {
  if (cursor_run_ != SIZE_MAX && held_.count > 0) {
    marks_[next_mark_] = {cursor_run_, cursor_offset_ - held_used_, held_.position, held_.line,
                          source_->base()};
    next_mark_ ^= 1;
  }
  const data_run& run = runs_[i];
  bookmark from = {i, 0, run.position, run.line, run.base};
  for (const bookmark& b : marks_)
    if (b.run == i && b.offset <= offset && b.offset > from.offset) from = b;
  source_->restart(from.position, from.line, from.base);
  cursor_run_ = i;
  cursor_offset_ = from.offset;
  held_used_ = held_.count = 0;
}

bool input_image::read_text(size_t i, uint64_t offset, uint64_t n, const byte_sink& take,
                            messenger& m) {
  const data_run& run = runs_[i];
  if (cursor_run_ != i || offset < cursor_offset_ - held_used_) seek_run(i, offset);
  if (offset < cursor_offset_) {  // back inside the record held
    held_used_ -= static_cast<size_t>(cursor_offset_ - offset);
    cursor_offset_ = offset;
  }
  while (n > 0) {
    if (held_used_ == held_.count) {  // the next data record of the run
      read_result got;
      do {
        got = source_->next(&held_);
      } while (got == read_result::RECORD && held_.type != line_type::DATA);
      if (got != read_result::RECORD ||
          held_.address != run.start + static_cast<uint32_t>(cursor_offset_) ||
          held_.count > run.length - cursor_offset_) {
        cursor_run_ = SIZE_MAX;
        held_used_ = held_.count = 0;
        return changed(m);
      }
      held_used_ = 0;
      if (held_.count == 0) continue;
    }
    const size_t left = held_.count - held_used_;
    if (cursor_offset_ < offset) {  // bytes before the ones asked for
      const auto skip = static_cast<size_t>(std::min<uint64_t>(left, offset - cursor_offset_));
      held_used_ += skip;
      cursor_offset_ += skip;
      continue;
    }
    const auto k = static_cast<size_t>(std::min<uint64_t>(left, n));
    take(run.start + static_cast<uint32_t>(cursor_offset_), held_.data + held_used_, k);
    held_used_ += k;
    cursor_offset_ += k;
    n -= k;
  }
  return true;
}

}  // namespace tessvar
