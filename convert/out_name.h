// The output name a mode is given: none means the console.
#pragma once

#include <optional>
#include <string>

namespace convert {

using out_name = std::optional<std::string>;

}  // namespace convert
