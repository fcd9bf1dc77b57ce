// Opening an object file (see object_file.h).
#include "object_file.h"

#include "platform/console.h"
#include "platform/fs.h"

namespace libmgr {

bool open_object(platform::in_file& object, const std::string& object_path,
                 const std::string& library_path) {
  if (platform::same_file(object_path, library_path) || !object.open(object_path)) {
    file_open_error(object_path);
    return false;
  }
  object.skip_byte_order_mark();
  return true;
}

int file_open_error(const std::string& path) {
  platform::say("File open error [%s]!!!\n", platform::shown_name(path).c_str());
  return -1;
}

}  // namespace libmgr
