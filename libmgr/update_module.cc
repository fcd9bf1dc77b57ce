// Module update (see update_module.h).
#include "update_module.h"

#include "append_module.h"
#include "delete_module.h"
#include "object_file.h"
#include "platform/console.h"

namespace libmgr {
namespace {

// The object's first function name, and the object back at its start.
bool take_first_name(platform::in_file& object, std::string* name) {
  *name = first_function_name(object);
  return object.rewind();
}

}  // namespace

int update_module(key_table& names, const std::string& library_path,
                  const std::string& object_path) {
  platform::in_file object;
  if (!open_object(object, object_path, library_path)) return -1;
  std::string name;
  if (!take_first_name(object, &name)) return file_open_error(object_path);
  if (name.empty()) {
    platform::say("Not found name [%s]!!!\n", platform::shown_name(object_path).c_str());
    return append_module(names, library_path, object_path);
  }

  platform::in_file library;
  if (!library.open(library_path)) return file_open_error(library_path);
  library.skip_byte_order_mark();
  long start = find_module(library, name);
  if (start == NOT_FOUND) {
    platform::say("Not found name [%s]!!!\n", platform::shown_text(name).c_str());
    library.close();
    return append_module(names, library_path, object_path);
  }
  platform::say("Delete function\n");
  if (!show_module(library, start)) return file_open_error(library_path);
  platform::say("Delete end\n\n");

  names.key_table_reset();
  if (!load_names_outside_module(names, library, start)) return file_open_error(library_path);
  auto copy_old = [&library, start, &library_path](platform::out_file& out) {
    if (!copy_without_module(library, start, out, true)) return file_open_error(library_path);
    library.close();  // Windows replaces no file that is still open
    return 0;
  };
  // "Delete end" reaches a log only with the change it is part of.
  return append_object(names, object, object_path, library_path, copy_old,
                       library_writer::earlier_output::WITH_END);
}

}  // namespace libmgr
