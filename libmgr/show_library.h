// The listing of a library, and the quiet load of its function names into
// the key table that every run with options starts with.
//
// Both read the library once and register every function name in the table,
// refusing a name it holds already; only the listing shows anything. The
// *_text functions read library text from any input; the others open the
// library by its path.
#pragma once

#include <string>

#include "fault.h"
#include "key_table.h"
#include "platform/in_file.h"

namespace libmgr {

// Lists the library on standard output, registering its names. No fault when
// the whole file was read or the file is not there ("Library not found");
// FILE_OPEN when it is there but does not open, NAME_TWICE or
// NAME_NOT_REGISTERED when a name occurs twice or cannot be registered.
fault show_library(key_table& names, const std::string& library_path);
// The listing's body, after its "LIBRARY NAME" line.
fault list_library_text(key_table& names, platform::in_file& library);

// Registers every function name of the library, printing nothing unless the
// table refuses a name; the faults of the listing. An absent library loads
// nothing and is no fault.
fault load_library(key_table& names, const std::string& library_path);
fault load_library_text(key_table& names, platform::in_file& library);

}  // namespace libmgr
