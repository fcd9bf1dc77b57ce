// Shift_JIS (CP932): the encoding of the tools' messages on files and pipes,
// and of the library and object text their users write.
//
// Messages are written in the source as readable UTF-8 Japanese; the console
// gets them in Shift_JIS, the encoding the tools' users expect on their
// terminals and in captured logs. Text read from files goes the other way
// when a screen shows it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Returns the Shift_JIS bytes of a UTF-8 text. ASCII passes unchanged; a
// character the table does not hold becomes '?', and *unmapped (when given)
// counts them so that tests can insist on none.
std::string to_sjis(std::string_view utf8, int* unmapped = nullptr);

// Returns the UTF-8 text of Shift_JIS bytes. ASCII passes unchanged; bytes
// that are no CP932 character become '?', counted in *undecoded when given.
std::string from_sjis(std::string_view sjis, int* undecoded = nullptr);

// True when text is well-formed UTF-8 (plain ASCII is).
bool is_utf8(std::string_view text);

}  // namespace platform
