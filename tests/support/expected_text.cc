/*
 * Builds the bytes a test expects: text with no Shift_JIS form throws, and a CR already before an
 * LF stays, giving CR CR LF.
 */
#include "expected_text.h"

#include <stdexcept>

#include "platform/sjis.h"

namespace testing_support {

std::string sjis(const std::string& utf8) {
  int unmapped = 0;
  std::string s = platform::to_sjis(utf8, &unmapped);
  if (unmapped) throw std::runtime_error("no Shift_JIS for: " + utf8);
  return s;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace testing_support
