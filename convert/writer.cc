/*
 * Builds the concrete writer for a format kind; the caller owns it.
 */
#include "writer.h"

#include "binary_image.h"
#include "ihex_writer.h"
#include "srec_writer.h"

namespace convert {

std::unique_ptr<writer> make_writer(format_kind kind, platform::out_file& out,
                                    const output_shape& shape) {
  if (kind == FMT_SREC) return std::make_unique<srec_writer>(out, shape);
  if (kind == FMT_IHEX) return std::make_unique<ihex_writer>(out, shape);
  // Any other kind, FMT_NONE included, falls through to the binary image.
  return std::make_unique<binary_image>(out, shape.fill);
}

}  // namespace convert
