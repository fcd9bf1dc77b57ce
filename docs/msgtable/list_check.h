// Does the message list hold exactly what a program's sources can print?
#pragma once

#include <string>
#include <vector>

#include "message_list.h"
#include "source_scan.h"

namespace msgtable {

// One line per difference: a literal of the sources that the list lacks, or
// a format of the list (for tool) that no literal of the sources holds.
// Empty when the two agree.
std::vector<std::string> compare_with_sources(const message_list& list, const std::string& tool,
                                              const std::vector<found_literal>& found);

// The text of a literal as the list writes it: a C literal in double quotes.
std::string quoted(const std::string& text);

}  // namespace msgtable
