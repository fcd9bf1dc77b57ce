// The language the user reads: what tessvar asks before it speaks. One
// implementation per system: user_language_posix.cc (the locale variables,
// also in the browser build) and user_language_win32.cc (the user's UI
// language).
#pragma once

namespace platform {

// True when the user's language is Japanese.
bool user_reads_japanese();

}  // namespace platform
