// Update: the module of an object's first function name replaced by a new
// module made from the object, as one change.
//
// The old module is shown and its names are taken out of the key table
// first; the object's names are then checked against the library less that
// module. Only when they pass is the new library written (every line but the
// old module's, then the new module) and put in place, so a refused update
// leaves the library byte for byte as it was.
#pragma once

#include <string>

#include "fault.h"
#include "key_table.h"

namespace libmgr {

// The new module written and the names reloaded; or, with the library as it
// was, the faults of append_module. An object whose first function name is in
// no module is appended, after "Not found name [%s]!!!".
fault update_module(key_table& names, const std::string& library_path,
                    const std::string& object_path);

}  // namespace libmgr
