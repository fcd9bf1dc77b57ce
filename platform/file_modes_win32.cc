#include "file_modes.h"

namespace platform {

void prepare_file_modes() {}  // a new file inherits the folder's ACL

}  // namespace platform
