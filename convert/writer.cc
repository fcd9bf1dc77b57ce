#include "writer.h"

#include "binary_image.h"
#include "ihex_writer.h"
#include "srec_writer.h"

namespace convert {

std::unique_ptr<writer> make_writer(format_kind kind, platform::out_file& out, uint32_t fill) {
  if (kind == FMT_SREC) return std::make_unique<srec_writer>(out);
  if (kind == FMT_IHEX) return std::make_unique<ihex_writer>(out);
  return std::make_unique<binary_image>(out, fill);
}

}  // namespace convert
