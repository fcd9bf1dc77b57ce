// The help of tessvar and of each subcommand, examples included, in English
// and Japanese: what docs/tessvar-cli.md and the manual pages are written from.
#pragma once

#include <string_view>

namespace tessvar {

enum class help_topic : uint8_t { MAIN, INFO, DIFF, BUILD };

std::string_view help_text(help_topic topic, bool japanese);

}  // namespace tessvar
