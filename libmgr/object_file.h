// Opening the VORK object file of an append or an update.
#pragma once

#include <string>

#include "platform/in_file.h"

namespace libmgr {

// Opens object_path for reading. An object file that is the library itself
// (same device and inode, whatever path leads to it) is refused like a file
// that does not open: the operation would read the file it rewrites. False
// after "File open error [object_path]!!!".
bool open_object(platform::in_file& object, const std::string& object_path,
                 const std::string& library_path);

// "File open error [path]!!!" for a file that does not open or cannot be
// read; -1, the result of the operation that failed.
int file_open_error(const std::string& path);

}  // namespace libmgr
