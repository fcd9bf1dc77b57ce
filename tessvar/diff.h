// tessvar diff: two images compared by content, whatever their forms and
// record layouts: the ranges whose bytes differ and those only one holds.
#pragma once

#include "input_image.h"
#include "messages.h"

namespace tessvar {

// How many differences are shown unless every one is asked for.
inline constexpr uint64_t DIFF_SHOWN = 20;

// As cmp: 0 when the images hold the same data, 1 when they differ, 2 when
// one could not be read.
int run_diff(const input_spec& a, const input_spec& b, bool all, messenger& m);

}  // namespace tessvar
