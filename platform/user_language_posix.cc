// The user's language on POSIX systems (see user_language.h): the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, as setlocale
// would take it for messages.
#include <cstdlib>
#include <string_view>

#include "user_language.h"

namespace platform {

bool user_reads_japanese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ja");
  }
  return false;
}

}  // namespace platform
