#include "sjis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace platform {
namespace {

struct sjis_row {
  uint16_t code_point;  // CP932 holds no character beyond the BMP
  uint16_t sjis;        // one byte (half-width katakana) when below 0x100
};

constexpr sjis_row TABLE[] = {
#include "sjis_table.inc"
};

// Codes that decode to a character the table gives another code: the NEC
// row 13 symbols JIS X 0208 has too, the NEC-selected IBM extensions and
// the IBM extensions NEC row 13 has. Each run maps, code for code (in the
// order of sjis_pointer), onto the run at target.
struct alias_run {
  uint16_t first;
  uint16_t count;
  uint16_t target;
};

constexpr alias_run ALIASES[] = {
    {0x8790, 1, 0x81E0}, {0x8791, 1, 0x81DF},   {0x8792, 1, 0x81E7},  {0x8795, 1, 0x81E3},
    {0x8796, 1, 0x81DB}, {0x8797, 1, 0x81DA},   {0x879A, 1, 0x81E6},  {0x879B, 1, 0x81BF},
    {0x879C, 1, 0x81BE}, {0xED40, 360, 0xFA5C}, {0xEEEF, 10, 0xFA40}, {0xEEF9, 1, 0x81CA},
    {0xEEFA, 3, 0xFA55}, {0xFA4A, 10, 0x8754},  {0xFA54, 1, 0x81CA},  {0xFA58, 1, 0x878A},
    {0xFA59, 1, 0x8782}, {0xFA5A, 1, 0x8784},   {0xFA5B, 1, 0x81E6},
};

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A double-byte code's place among all of them, counting 188 trail bytes a lead.
int sjis_pointer(uint16_t code) {
  int lead = code >> 8, trail = code & 0xFF;
  return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + (trail - (trail < 0x7F ? 0x40 : 0x41));
}

uint16_t code_at(int pointer) {
  int lead = pointer / 188, trail = pointer % 188;
  return static_cast<uint16_t>(((lead + (lead < 0x1F ? 0x81 : 0xC1)) << 8) |
                               (trail + (trail < 0x3F ? 0x40 : 0x41)));
}

// The table's rows in code order, made on first use instead of being kept
// as a second table. Of two rows with one code (six characters Python's
// codec adds) the later is the character CP932 decodes to.
const std::vector<uint16_t>& rows_by_code() {
  static const std::vector<uint16_t> order = [] {
    std::vector<uint16_t> rows(std::size(TABLE));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint16_t>(i);
    std::stable_sort(rows.begin(), rows.end(),
                     [](uint16_t a, uint16_t b) { return TABLE[a].sjis < TABLE[b].sjis; });
    return rows;
  }();
  return order;
}

// The character of a code; 0 when the code is none.
uint32_t decode(uint16_t code) {
  const std::vector<uint16_t>& rows = rows_by_code();
  auto it = std::upper_bound(rows.begin(), rows.end(), code,
                             [](uint16_t c, uint16_t row) { return c < TABLE[row].sjis; });
  if (it != rows.begin() && TABLE[*(it - 1)].sjis == code) return TABLE[*(it - 1)].code_point;
  if (code < 0x100) return 0;
  int p = sjis_pointer(code);
  for (const alias_run& a : ALIASES) {
    int first = sjis_pointer(a.first);
    if (p >= first && p < first + a.count)
      return decode(code_at(sjis_pointer(a.target) + p - first));
  }
  return 0;
}

void put_utf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed bytes decode
// as themselves so that nothing is silently dropped.
uint32_t next_code_point(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t utf8_length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t n = b >= 0xC2 && b <= 0xDF   ? 2
             : b >= 0xE0 && b <= 0xEF ? 3
             : b >= 0xF0 && b <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // No overlong form, no surrogate, nothing beyond U+10FFFF.
  unsigned char c = byte(i + 1);
  if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0) || (b == 0xF0 && c < 0x90) ||
      (b == 0xF4 && c >= 0x90))
    return 0;
  return n;
}

}  // namespace

std::string to_sjis(std::string_view utf8, int* unmapped) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = next_code_point(utf8, i);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    auto it = std::lower_bound(std::begin(TABLE), std::end(TABLE), cp,
                               [](const sjis_row& r, uint32_t c) { return r.code_point < c; });
    if (it == std::end(TABLE) || it->code_point != cp) {
      out.push_back('?');
      if (unmapped) ++*unmapped;
      continue;
    }
    if (it->sjis > 0xFF) out.push_back(static_cast<char>(it->sjis >> 8));
    out.push_back(static_cast<char>(it->sjis & 0xFF));
  }
  return out;
}

std::string from_sjis(std::string_view sjis, int* undecoded) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size(); ++i) {
    auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    uint16_t code = b;
    bool pair =
        is_lead(b) && i + 1 < sjis.size() && is_trail(static_cast<unsigned char>(sjis[i + 1]));
    if (pair) code = static_cast<uint16_t>((b << 8) | static_cast<unsigned char>(sjis[i + 1]));
    uint32_t cp = decode(code);
    // A pair that is no character leaves an ASCII second byte to be read
    // on its own, so that one bad byte hides no letter after it.
    if (pair && (cp != 0 || static_cast<unsigned char>(sjis[i + 1]) >= 0x80)) ++i;
    if (cp == 0) {
      out.push_back('?');
      if (undecoded) ++*undecoded;
      continue;
    }
    put_utf8(cp, out);
  }
  return out;
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = utf8_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace platform
