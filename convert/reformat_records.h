// Format shaping: an Intel HEX or S-record file rewritten in its own form,
// its runs of data in ascending address order, its records cut anew by the
// writer. Two passes over the input; the data are never held in memory.
#pragma once

#include <string>

#include "out_name.h"

// Rewrites in_path into out_path (the console when empty). 0 on success, -1
// after a message on failure.
int reformat_records(const std::string& in_path, const out_name& out_path);
