// Text as the tools write it, for the bytes a test expects.
#pragma once

#include <string>

namespace testing_support {

// Shift_JIS bytes of a UTF-8 text, for expected console output.
std::string sjis(const std::string& utf8);

// Text with every LF written as CR LF, as the tools write it.
std::string crlf(const std::string& text);

}  // namespace testing_support
