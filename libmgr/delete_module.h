// Delete and the first half of an update: the module that holds a function
// name taken out of a library.
#pragma once

#include <string>

// by_name 1: target is the function name. by_name 0: target is an object
// file, and its first function name is the one looked for. 0 when the module
// was deleted or there was nothing to delete; -1 after a message when a file
// does not open or the library could not be rewritten (it then stays as it was).
int delete_module(const std::string& library_path, const std::string& target, int by_name);
