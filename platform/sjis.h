// Shift_JIS (CP932) encoding of the tools' messages.
//
// Messages are written in the source as readable UTF-8 Japanese; the console
// gets them in Shift_JIS, the encoding the tools' users expect on their
// terminals and in captured logs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Returns the Shift_JIS bytes of a UTF-8 text. ASCII passes unchanged; a
// character the table does not hold becomes '?', and *unmapped (when given)
// counts them so that tests can insist on none.
std::string to_sjis(std::string_view utf8, int* unmapped = nullptr);

}  // namespace platform
