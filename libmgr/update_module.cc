// Module update (see update_module.h).
#include "update_module.h"

#include "append_module.h"
#include "delete_module.h"
#include "library_change.h"
#include "object_file.h"
#include "platform/console.h"

namespace libmgr {
namespace {

// The object's first function name, and the object back at its start.
bool take_first_name(platform::in_file& object, std::string* name) {
  *name = first_function_name(object);
  return object.rewind();
}

// The module at start shown, its names taken out of the table, and the
// object appended to the library less that module, as one change. "Delete
// end" and its empty line stand between the old module and the new one, but
// only a change that is in the library shows them: what the append says is
// held until then.
fault replace_module(library_change& change, platform::in_file& object,
                     const std::string& object_path, long start) {
  platform::say("Delete function\n");
  if (!show_module(change.library(), start)) return change.unreadable();

  platform::held_output append_lines;
  change.names().key_table_reset();
  if (!load_names_outside_module(change.names(), change.library(), start))
    return change.unreadable();
  auto copy_old = [&change, start](platform::out_file& out) -> fault {
    if (!copy_without_module(change.library(), start, out, true)) return change.unreadable();
    return {};
  };
  return append_object(change, object, object_path, copy_old, [&append_lines] {
    append_lines.release([] { platform::say("Delete end\n\n"); });
  });
}

}  // namespace

fault update_module(key_table& names, const std::string& library_path,
                    const std::string& object_path) {
  platform::in_file object;
  if (fault f = open_object(object, object_path, library_path)) return f;
  std::string name;
  if (!take_first_name(object, &name)) return file_open_fault(object_path);
  if (name.empty()) {
    platform::say("Not found name [%s]!!!\n", platform::shown_name(object_path).c_str());
    return append_module(names, library_path, object_path);
  }

  library_change change(names, library_path);
  if (fault f = change.open_library()) return f;
  long start = find_module(change.library(), name);
  if (start == NOT_FOUND) {
    platform::say("Not found name [%s]!!!\n", platform::shown_text(name).c_str());
    change.library().close();
    return append_module(names, library_path, object_path);
  }
  return replace_module(change, object, object_path, start);
}

}  // namespace libmgr
