// Fuzz target: the record grammar against a reading of its own, written
// here from the formats' definitions (no field positions of record_form.h):
// for any line, the grammar takes it exactly when this reading does, with
// the same type, address and bytes. Then, for an input of lines (no CR, no
// 0x1A, no byte-order mark, which the text reading treats apart), every mode
// that reads text and the image map agree with this reading on whether the
// input is refused and on the bytes it holds.
#include <algorithm>
#include <map>
#include <string_view>

#include "image_map.h"
#include "morbel_session.h"
#include "record_grammar.h"

namespace {

using fz::check;
using fz::Pairs;

constexpr size_t LONGEST_LINE = 521;  // ":FF" + 4 + 2 + 255 * 2 + 2

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_decimal(char c) { return c >= '0' && c <= '9'; }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct reading {
  bool ok = false;
  int type = -1;
  uint32_t address = 0;
  std::vector<uint8_t> data;
};

// A record: its mark, then digit pairs only, the count agreeing with them,
// then blanks. Intel HEX: count (of data), address, type, data, checksum;
// base records hold 2 bytes, start records 4. S-record: type digit, count (of
// the bytes after it), an address as wide as the type says, data, checksum.
reading read_record(std::string_view text, bool ihex) {
  reading r;
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  const size_t head = ihex ? 1 : 2;
  if (text.size() < head || text[0] != (ihex ? ':' : 'S') || (!ihex && !is_decimal(text[1])))
    return r;
  std::vector<uint8_t> b;
  for (size_t i = head; i < text.size(); i += 2) {
    if (i + 1 >= text.size()) return r;
    const int h = hex_value(text[i]), l = hex_value(text[i + 1]);
    if (h < 0 || l < 0) return r;
    b.push_back(static_cast<uint8_t>(h * 16 + l));
  }
  size_t width;
  if (ihex) {
    if (b.size() < 5 || b[0] != b.size() - 5) return r;
    r.type = b[3];
    width = 2;
  } else {
    static const size_t WIDTHS[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    r.type = text[1] - '0';
    width = WIDTHS[r.type];
    if (b.empty() || b[0] != b.size() - 1 || b.size() < 2 + width) return r;
  }
  for (size_t i = 0; i < width; ++i) r.address = r.address << 8 | b[1 + i];
  r.data.assign(b.begin() + 1 + static_cast<ptrdiff_t>(width) + (ihex ? 1 : 0), b.end() - 1);
  const size_t n = r.data.size();
  if (ihex && (r.type == 2 || r.type == 4) && n != 2) return r;
  if (ihex && (r.type == 3 || r.type == 5) && n != 4) return r;
  r.ok = true;
  return r;
}

void check_grammar(std::string_view text) {
  for (const bool ihex : {true, false}) {
    const reading want = read_record(text, ihex);
    uint8_t data[convert::MAX_DATA_BYTES];
    convert::record_fields got;
    const bool taken =
        convert::parse_record(text, ihex ? convert::FMT_IHEX : convert::FMT_SREC, data, &got);
    check(taken == want.ok, "the grammar and the harness disagree on taking a line");
    if (!taken) continue;
    check(got.type_code == want.type && got.address == want.address &&
              std::equal(data, data + got.count, want.data.begin(), want.data.end()),
          "the grammar read other fields than the harness");
  }
}

enum class start { BLANK, IHEX, SREC, MARKED, NEAR, OTHER };

start start_of(std::string_view t) {
  if (t.empty()) return start::BLANK;
  if (t[0] == ':') return t.size() > 1 && hex_value(t[1]) >= 0 ? start::IHEX : start::MARKED;
  if (t[0] == 'S') return t.size() > 1 && is_decimal(t[1]) ? start::SREC : start::MARKED;
  if (t[0] == 's') return t.size() > 1 && is_decimal(t[1]) ? start::NEAR : start::OTHER;
  // A byte-order mark inside the input (files joined) counts as blanks do.
  const bool marked = t.starts_with("\xEF\xBB\xBF");
  size_t i = marked ? 3 : 0;
  while (i < t.size() && is_blank(t[i])) ++i;
  if (i == t.size()) return marked ? start::OTHER : start::BLANK;
  if (i == 0 || i + 1 >= t.size()) return start::OTHER;
  const char m = t[i], d = t[i + 1];
  return (m == ':' && hex_value(d) >= 0) || ((m == 'S' || m == 's') && is_decimal(d))
             ? start::NEAR
             : start::OTHER;
}

// What a mode should make of the lines: refused, or these bytes.
struct expected {
  bool refused = false;
  Pairs pairs;
  size_t runs = 0;  // runs of data records as shaping joins them
};

const expected REFUSED = {.refused = true, .pairs = {}, .runs = 0};

struct reader_state {
  uint32_t base = 0;
  bool have_run = false;
  uint32_t run_end = 0;
};

void take(expected& e, reader_state& st, const reading& r, bool ihex) {
  if (ihex && (r.type == 2 || r.type == 4))
    st.base = static_cast<uint32_t>(r.data[0] << 8 | r.data[1]) << (r.type == 2 ? 4 : 16);
  const bool data = ihex ? r.type == 0 : r.type >= 1 && r.type <= 3;
  if (!data) return;
  const uint32_t at = r.address + (ihex ? st.base : 0);
  if (!st.have_run || at != st.run_end) ++e.runs;
  st.have_run = true;
  st.run_end = at + static_cast<uint32_t>(r.data.size());
  for (size_t i = 0; i < r.data.size(); ++i)
    e.pairs.emplace_back(at + static_cast<uint32_t>(i), r.data[i]);
}

// A conversion: every line a record of the form.
expected conversion(const std::vector<std::string_view>& lines, bool ihex) {
  expected e;
  reader_state st;
  for (std::string_view l : lines) {
    const reading r = read_record(l, ihex);
    if (l.size() > LONGEST_LINE || !r.ok) return REFUSED;
    take(e, st, r, ihex);
  }
  return e;
}

// After the shift's end record: a data record with bytes (of the file's
// form, well formed) before the first line that is neither a record nor a
// blank or comment line.
bool data_after_end(const std::vector<std::string_view>& lines, size_t from, int form) {
  for (size_t i = from; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    if (l.find('\0') != std::string_view::npos) return false;
    const start s = start_of(l);
    if (s == start::BLANK || s == start::OTHER) continue;
    const int f = s == start::IHEX ? 1 : s == start::SREC ? 2 : 0;
    if (f != form || l.size() > LONGEST_LINE) return false;
    const reading r = read_record(l, f == 1);
    if (!r.ok) return false;
    const bool data = f == 1 ? r.type == 0 : r.type >= 1 && r.type <= 3;
    if (data && !r.data.empty()) return true;
  }
  return false;
}

// The shift (shaping: true): blank and comment lines skipped, one form per
// file from the first record; the shift stops at an end record (refusing
// data behind it) and refuses types it does not take, shaping takes every
// type and skips words of an S.
expected shift_or_shape(const std::vector<std::string_view>& lines, bool shaping) {
  expected e;
  reader_state st;
  int form = 0;  // 1 Intel HEX, 2 S-record
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    if (l.find('\0') != std::string_view::npos) return REFUSED;
    const start s = start_of(l);
    if (s == start::BLANK || s == start::OTHER || (shaping && s == start::MARKED && l[0] == 'S'))
      continue;
    if (s != start::IHEX && s != start::SREC) return REFUSED;
    const int f = s == start::IHEX ? 1 : 2;
    if (form == 0) form = f;
    if (f != form || l.size() > LONGEST_LINE) return REFUSED;
    const reading r = read_record(l, f == 1);
    if (!r.ok) return REFUSED;
    if (!shaping) {
      const bool end = f == 1 ? r.type == 1 : r.type == 9;
      const bool taken = f == 1 ? r.type == 0 || r.type == 2 || r.type == 4 : r.type <= 3;
      if (end) {
        if (data_after_end(lines, i + 1, form)) return REFUSED;
        break;
      }
      if (!taken) return REFUSED;
    }
    take(e, st, r, f == 1);
  }
  if (form == 0 || (shaping && e.runs > 200)) return REFUSED;
  return e;
}

Pairs sorted(Pairs p) {
  std::sort(p.begin(), p.end());
  return p;
}

void check_mode(const char* what, const fz::Converted& c, const expected& e) {
  check((c.result != 0) == e.refused, std::string(what) + ": refused other than the harness says");
  if (c.result != 0) return;
  check(sorted(fz::parse_or_fail(c.out, what)) == sorted(e.pairs),
        std::string(what) + ": other bytes than the input holds");
}

void check_map(const std::string& input, const std::vector<std::string_view>& lines, bool ihex) {
  const convert::image_map m = convert::map_image(convert::mode_input::memory(input));
  check(m.form == (ihex ? fz::FMT_IHEX : fz::FMT_SREC), "the map took another form");
  const expected e = conversion(lines, ihex);
  check(static_cast<bool>(m.refusal) == e.refused, "the map and a conversion disagree on refusing");
  if (e.refused) return;
  std::map<uint32_t, std::pair<uint8_t, int>> seen;  // first value, times given
  bool agree = true;
  for (const auto& [address, value] : e.pairs) {
    auto [it, fresh] = seen.try_emplace(address, value, 0);
    agree = agree && it->second.first == value;
    ++it->second.second;
  }
  uint64_t repeated = 0;
  for (const auto& entry : seen) repeated += entry.second.second > 1;
  check(m.bytes == e.pairs.size() && m.distinct_bytes == seen.size() &&
            m.repeated_bytes == repeated && m.repeats_agree == agree,
        "the map counts other bytes than the input holds");
  // A binary output takes the bytes when each address is above the last
  // (a record past the last address goes on at 0, below it).
  bool ascending = true;
  for (size_t i = 1; i < e.pairs.size(); ++i)
    ascending = ascending && e.pairs[i].first > e.pairs[i - 1].first;
  check(m.ascending == ascending, "the map and a binary output disagree on the order");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < input.size();) {
    const size_t end = std::min(input.find('\n', at), input.size());
    lines.push_back(std::string_view(input).substr(at, end - at));
    at = end + 1;
  }
  for (std::string_view l : lines) check_grammar(l);
  if (input.find_first_of(std::string("\r\x1A", 2)) != std::string::npos ||
      input.starts_with("\xEF\xBB\xBF") || lines.empty())
    return 0;
  check_mode("shift", fz::shift_bytes(input, 0), shift_or_shape(lines, false));
  check_mode("shaping", fz::shape_bytes(input), shift_or_shape(lines, true));
  // The form of a conversion and of the map: the first line's mark.
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  if (first == lines.size() || (lines[first][0] != ':' && lines[first][0] != 'S')) return 0;
  const bool ihex = lines[first][0] == ':';
  check_mode("conversion",
             fz::convert_bytes(ihex ? fz::FMT_IHEX : fz::FMT_SREC,
                               ihex ? fz::FMT_SREC : fz::FMT_IHEX, input),
             conversion(lines, ihex));
  check_map(input, lines, ihex);
  return 0;
}
