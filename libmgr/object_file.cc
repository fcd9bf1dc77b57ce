// Opening an object file (see object_file.h).
#include "object_file.h"

#include "platform/console.h"
#include "platform/fs.h"

namespace libmgr {

bool open_object(platform::in_file& object, const std::string& object_path,
                 const std::string& library_path) {
  if (platform::same_file(object_path, library_path) || !object.open(object_path)) {
    platform::say("File open error [%s]!!!\n", platform::shown_name(object_path).c_str());
    return false;
  }
  object.skip_byte_order_mark();
  return true;
}

}  // namespace libmgr
