// The one place that knows every writer: a mode names the form it writes and
// gets its writer through the interface of writer.h. Apart from writer.h, so
// that the interface depends on none of the writers that implement it.
#pragma once

#include <memory>

#include "format_kind.h"
#include "platform/out_file.h"
#include "writer.h"

namespace convert {

// The writer of kind, writing to out.
std::unique_ptr<writer> make_writer(format_kind kind, platform::out_file& out,
                                    const output_shape& shape = {});

}  // namespace convert
