// UTF-8 and UTF-16 on Windows: the tools keep paths as UTF-8 and hand the
// system wide strings, so that a name in any language opens.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace platform
