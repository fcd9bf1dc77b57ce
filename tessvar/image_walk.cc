/*
 * Hands the bytes of an address-ordered list of pieces to a callback. walk clips the pieces to the
 * wanted range, read_piece fetches their bytes from the held buffer or by reading the input again,
 * and put_fill supplies the gaps from one reusable block. A failed read ends the walk at once,
 * when the sink may already have taken earlier bytes.
 */
#include "image_walk.h"

#include <algorithm>

namespace tessvar {
namespace {

constexpr size_t FILL_BLOCK = 64 * 1024;

}  // namespace

bool image_walker::read_piece(const piece& p, uint64_t offset, uint64_t n, const walk_sink& take) {
  if (p.input == HELD) {
    take(p.start + offset, held_.data() + p.run_offset + offset, static_cast<size_t>(n));
    return true;
  }
  // The input gives run addresses; the piece may have been moved since.
  const uint64_t moved =
      p.start -
      (uint64_t{inputs_[static_cast<size_t>(p.input)]->runs()[p.run].start} + p.run_offset);
  // For a piece moved down, moved wraps round in 64 bits and the sum wraps back to the right
  // address.
  return inputs_[static_cast<size_t>(p.input)]->read(
      p.run, p.run_offset + offset, n,
      [&](uint32_t address, const uint8_t* data, size_t k) { take(address + moved, data, k); }, m_);
}

void image_walker::put_fill(uint64_t address, uint64_t count, uint8_t byte, const walk_sink& take) {
  if (fill_block_.empty() || fill_block_[0] != byte) fill_block_.assign(FILL_BLOCK, byte);
  while (count > 0) {
    const auto k = static_cast<size_t>(std::min<uint64_t>(count, FILL_BLOCK));
    take(address, fill_block_.data(), k);
    address += k;
    count -= k;
  }
}

bool image_walker::walk(const std::vector<piece>& pieces, uint64_t first, uint64_t end,
                        std::optional<uint8_t> fill, const walk_sink& take) {
  uint64_t at = first;
  // end() is exclusive, so a piece that ends at first is skipped and one that straddles it is
  // kept.
  auto from = std::lower_bound(pieces.begin(), pieces.end(), first,
                               [](const piece& p, uint64_t a) { return p.end() <= a; });
  for (auto p = from; p != pieces.end() && p->start < end; ++p) {
    const uint64_t lo = std::max(p->start, first), hi = std::min(p->end(), end);
    if (fill && lo > at) put_fill(at, lo - at, *fill, take);
    if (!read_piece(*p, lo - p->start, hi - lo, take)) return false;
    at = hi;
  }
  if (fill && end > at) put_fill(at, end - at, *fill, take);
  return true;
}

}  // namespace tessvar
