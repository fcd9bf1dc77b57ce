// tessvar build: the inputs merged by the overlap rule, cropped, excluded,
// moved, filled, given a checksum, and written in the form asked for.
#pragma once

#include "build_config.h"
#include "messages.h"

namespace tessvar {

// 0 when the output is in place, 1 when the job failed (the message said,
// the output file as it was).
int run_build(const build_config& config, messenger& m);

}  // namespace tessvar
