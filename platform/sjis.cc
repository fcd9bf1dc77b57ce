#include "sjis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform {
namespace {

struct sjis_row {
  uint32_t code_point;
  uint16_t sjis;  // one byte (half-width katakana) when below 0x100
};

constexpr sjis_row TABLE[] = {
#include "sjis_table.inc"
};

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

}  // namespace platform
