// tessvar info: what each image holds and how it is written, as text or as
// JSON (docs/tessvar-cli.md gives the shape).
#pragma once

#include <vector>

#include "input_image.h"
#include "messages.h"

namespace tessvar {

// 0 when every file was read, 1 when one was refused (the others are still
// shown).
int run_info(const std::vector<input_spec>& files, bool json, messenger& m);

}  // namespace tessvar
