// File modes in the browser (see file_modes.h).
#include <sys/stat.h>

#include "file_modes.h"

namespace platform {

// Emscripten starts with a umask of 0777, under which a new file (quor's new
// library) would be made with no permission at all and could not be read
// back.
void prepare_file_modes() { umask(022); }

}  // namespace platform
