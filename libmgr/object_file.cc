// Opening an object file (see object_file.h).
#include "object_file.h"

#include "platform/fs.h"

namespace libmgr {

fault open_object(platform::in_file& object, const std::string& object_path,
                  const std::string& library_path) {
  if (platform::same_file(object_path, library_path) || !object.open(object_path))
    return file_open_fault(object_path);
  object.skip_byte_order_mark();
  return {};
}

}  // namespace libmgr
