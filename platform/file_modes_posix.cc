#include "file_modes.h"

namespace platform {

void prepare_file_modes() {}  // the umask of the shell that started the run

}  // namespace platform
