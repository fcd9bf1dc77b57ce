// Opening the VORK object file of an append or an update.
#pragma once

#include <string>

#include "fault.h"
#include "platform/in_file.h"

namespace libmgr {

// Opens object_path for reading. An object file that is the library itself
// (same device and inode, whatever path leads to it) is refused like a file
// that does not open: the operation would read the file it rewrites.
// FILE_OPEN for object_path when it does not open.
fault open_object(platform::in_file& object, const std::string& object_path,
                  const std::string& library_path);

}  // namespace libmgr
