// The user's language on Windows (see user_language.h): the language of the
// user's interface, as Windows' own programs take it.
#include <windows.h>

#include "user_language.h"

namespace platform {

bool user_reads_japanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace platform
