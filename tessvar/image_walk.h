// Reading an output in address order: the bytes of its pieces, read again
// from their inputs, and where it is filled, the gaps between them as fill
// bytes. The checksum pass and the writing pass both walk the output so.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "input_image.h"
#include "messages.h"
#include "piece_map.h"

namespace tessvar {

// Where walked bytes go: the address of the first, the bytes, their count.
using walk_sink = std::function<void(uint64_t, const uint8_t*, size_t)>;

class image_walker {
 public:
  image_walker(image_list& inputs, messenger& m) : inputs_(inputs), m_(m) {}

  // Bytes that HELD pieces take, from their run_offset on.
  void hold(std::vector<uint8_t> bytes) { held_ = std::move(bytes); }
  // The n bytes of p from offset on. False, the message said, when an input
  // no longer gives them.
  bool read_piece(const piece& p, uint64_t offset, uint64_t n, const walk_sink& take);
  // The bytes of pieces (in order, disjoint) inside [first, end); with fill,
  // every gap there too.
  bool walk(const std::vector<piece>& pieces, uint64_t first, uint64_t end,
            std::optional<uint8_t> fill, const walk_sink& take);

 private:
  void put_fill(uint64_t address, uint64_t count, uint8_t byte, const walk_sink& take);

  image_list& inputs_;
  messenger& m_;
  std::vector<uint8_t> held_;
  std::vector<uint8_t> fill_block_;
};

}  // namespace tessvar
