#include "image_map.h"

#include <algorithm>
#include <string_view>

#include "hex_field.h"
#include "platform/in_file.h"
#include "record_reader.h"

namespace convert {
namespace {

constexpr uint64_t ADDRESS_SPACE = uint64_t{1} << 32;
// The bytes of two repeated stretches compared at a time.
constexpr size_t COMPARE_BYTES = 64 * 1024;

// Data records that follow on in address, from the line of the first:
// read again from there, they give the run's bytes in order.
struct run {
  int64_t offset;
  uint32_t start;
  uint64_t length;
};

// A run's bytes at addresses [start, start + length), after the first skip
// of them: a run that passes the last address goes on at 0 as a second piece.
struct piece {
  int64_t offset;
  uint64_t skip;
  uint32_t start;
  uint64_t length;

  uint64_t end() const { return start + length; }
};

void add_run(std::vector<run>& runs, int64_t offset, uint32_t address, uint64_t length) {
  if (!runs.empty()) {
    run& last = runs.back();
    if (static_cast<uint32_t>(last.start + last.length) == address) {
      last.length += length;
      return;
    }
  }
  runs.push_back({offset, address, length});
}

// The start address a 03, 05, S7, S8 or S9 record gives.
void note_start(image_map& map, const record& r) {
  if (r.form == FMT_IHEX) {
    if (r.type_code == 0x03)
      map.starts.push_back({"03", (big_endian(r.data, 2) << 4) + big_endian(r.data + 2, 2)});
    if (r.type_code == 0x05) map.starts.push_back({"05", big_endian(r.data, 4)});
    return;
  }
  if (r.type_code >= 7)
    map.starts.push_back({std::string{'S', static_cast<char>('0' + r.type_code)}, r.address});
}

// Pass 1: every line, as a conversion reads them, into runs.
std::vector<run> read_runs(image_map& map, platform::in_file& in) {
  std::vector<run> runs;
  record_reader<CONVERT_POLICY> reader(in, map.form);
  record r;
  uint64_t next = 0;  // where the last data record ended
  for (;;) {
    const int64_t position = reader.position();
    const line_kind k = reader.next(&r);
    if (k == line_kind::END_OF_INPUT) break;
    if (k != line_kind::RECORD) {
      map.refusal =
          k == line_kind::TOO_LONG
              ? too_long(reader.line())
              : fault{map.form == FMT_SREC ? fault_kind::NOT_SREC : fault_kind::NOT_IHEX, ""};
      map.refused_line = reader.line();
      break;
    }
    if (r.type == record_type::DATA && r.count > 0) {
      if (r.address < next || r.address + uint64_t{r.count} > ADDRESS_SPACE) map.ascending = false;
      next = r.address + uint64_t{r.count};
      map.bytes += r.count;
      add_run(runs, position, r.address, r.count);
    } else if (r.type == record_type::OTHER || r.type == record_type::END) {
      note_start(map, r);
    }
  }
  if (in.failed()) map.refusal = {fault_kind::READ, ""};
  return runs;
}

std::vector<piece> pieces_of(const std::vector<run>& runs) {
  std::vector<piece> pieces;
  for (const run& r : runs) {
    uint64_t done = 0;
    uint32_t start = r.start;
    while (done < r.length) {
      const uint64_t n = std::min(r.length - done, ADDRESS_SPACE - start);
      pieces.push_back({r.offset, done, start, n});
      done += n;
      start = 0;
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const piece& a, const piece& b) { return a.start < b.start; });
  return pieces;
}

// Adds [start, end) to ranges that ascend by start, joined where they meet.
void add_range(std::vector<byte_range>& ranges, uint64_t start, uint64_t end) {
  if (!ranges.empty()) {
    byte_range& last = ranges.back();
    if (start <= last.start + last.length) {
      last.length = std::max(last.start + last.length, end) - last.start;
      return;
    }
  }
  ranges.push_back({static_cast<uint32_t>(start), end - start});
}

uint64_t total(const std::vector<byte_range>& ranges) {
  uint64_t n = 0;
  for (const byte_range& r : ranges) n += r.length;
  return n;
}

// Reads a piece's bytes in order, a stretch at a time, from where the last
// stretch ended: the line of the record it ended in, and how far into it.
class piece_cursor {
 public:
  piece_cursor(platform::in_file& in, format_kind form, const piece& p, uint64_t from)
      : in_(in), form_(form), line_(p.offset), want_(p.skip + (from - p.start)) {}

  // The next n bytes into out; false when the input holds fewer.
  bool read(uint8_t* out, uint64_t n) {
    if (!in_.seek(line_)) return false;
    record_reader<CONVERT_POLICY> reader(in_, form_);
    record r;
    const uint64_t until = want_ + n;
    while (want_ < until) {
      const int64_t at = reader.position();
      if (reader.next(&r) != line_kind::RECORD) return false;
      if (r.type != record_type::DATA) continue;
      const uint64_t end = seen_ + r.count;
      if (end > want_) {
        const uint64_t from = want_ - seen_, to = std::min(end, until) - seen_;
        std::copy(r.data + from, r.data + to, out);
        out += to - from;
        want_ += to - from;
      }
      if (end > until) {  // the record goes on into the next stretch
        line_ = at;
        return true;
      }
      seen_ = end;
      line_ = reader.position();
    }
    return true;
  }

 private:
  platform::in_file& in_;
  format_kind form_;
  int64_t line_;       // the line of the next record not read whole
  uint64_t seen_ = 0;  // the run's bytes before that record
  uint64_t want_;      // the run's next byte wanted
};

// Whether pieces a and b give the same bytes at [from, to).
bool same_bytes(platform::in_file& in, format_kind form, const piece& a, const piece& b,
                uint64_t from, uint64_t to) {
  piece_cursor ca(in, form, a, from), cb(in, form, b, from);
  std::vector<uint8_t> ba(COMPARE_BYTES), bb(COMPARE_BYTES);
  for (uint64_t at = from; at < to;) {
    const uint64_t n = std::min<uint64_t>(COMPARE_BYTES, to - at);
    if (!ca.read(ba.data(), n) || !cb.read(bb.data(), n)) return false;
    if (!std::equal(ba.begin(), ba.begin() + static_cast<ptrdiff_t>(n), bb.begin())) return false;
    at += n;
  }
  return true;
}

// Pass 2: the ranges, the repeated ranges, and each repeated stretch
// compared with every earlier piece that covers it.
void find_repeats(image_map& map, platform::in_file& in, const std::vector<piece>& pieces) {
  std::vector<const piece*> open;  // pieces that may reach past the next start
  for (const piece& p : pieces) {
    add_range(map.ranges, p.start, p.end());
    std::erase_if(open, [&](const piece* q) { return q->end() <= p.start; });
    for (const piece* q : open) {
      const uint64_t to = std::min(p.end(), q->end());
      add_range(map.repeats, p.start, to);
      if (map.repeats_agree && !same_bytes(in, map.form, *q, p, p.start, to))
        map.repeats_agree = false;
    }
    open.push_back(&p);
  }
  map.distinct_bytes = total(map.ranges);
  map.repeated_bytes = total(map.repeats);
}

// The form of a text image: the mark of its first line that is not empty;
// else binary.
format_kind form_of(platform::in_file& in) {
  std::string_view line = in.read_line(MAX_LINE_CHARS + 2);
  while (line.size() == 1 && line.front() == '\n') line = in.read_line(MAX_LINE_CHARS + 2);
  return line.starts_with(':') ? FMT_IHEX : line.starts_with('S') ? FMT_SREC : FMT_BINARY;
}

void map_binary(image_map& map, platform::in_file& in, const mode_input& source) {
  if (!source.open(in)) {
    map.refusal = {fault_kind::OPEN, source.name()};
    return;
  }
  uint64_t size = 0;
  for (std::string_view block = in.read_raw(); !block.empty(); block = in.read_raw())
    size += block.size();
  if (in.failed()) map.refusal = {fault_kind::READ, source.name()};
  if (size > ADDRESS_SPACE) {
    map.refusal = {fault_kind::TOO_LARGE, source.name()};
    size = ADDRESS_SPACE;
  }
  map.bytes = map.distinct_bytes = size;
  if (size > 0) map.ranges.push_back({0, size});
}

}  // namespace

image_map map_image(const mode_input& source) {
  image_map map;
  platform::in_file in;
  if (!source.open_text(in)) {
    map.refusal = {fault_kind::OPEN, source.name()};
    return map;
  }
  map.form = form_of(in);
  if (map.form == FMT_BINARY) {
    map_binary(map, in, source);
    return map;
  }
  in.rewind();
  const std::vector<run> runs = read_runs(map, in);
  if (map.refusal.kind == fault_kind::READ) map.refusal.subject = source.name();
  find_repeats(map, in, pieces_of(runs));
  if (in.failed() && !map.refusal) map.refusal = {fault_kind::READ, source.name()};
  return map;
}

}  // namespace convert
