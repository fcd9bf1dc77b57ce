// The output as a list of pieces in address order: each piece is a stretch
// of one input's run (or bytes held here, the checksum), none overlapping.
// The inputs' runs become pieces by the overlap rule; crop, exclude and
// offset then work on the pieces alone, never on bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input_image.h"
#include "numbers.h"

namespace tessvar {

enum class overlap_rule : uint8_t {
  ERROR,  // any overlap is refused
  FIRST,  // the input named first wins
  LAST,   // the input named last wins
  SAME,   // overlaps must hold equal bytes
};

inline constexpr int HELD = -1;  // a piece whose bytes the build holds

struct piece {
  uint64_t start = 0;  // output address of its first byte
  uint64_t length = 0;
  int input = HELD;         // index of the input, or HELD
  size_t run = 0;           // the run of that input
  uint64_t run_offset = 0;  // where in the run the piece begins
  uint64_t end() const { return start + length; }
};

// Two inputs' runs over one stretch of addresses, which the rule SAME must
// find equal (a and b are pieces of it, a the one that is written).
struct overlap_check {
  piece a;
  piece b;
};

// Two runs that overlap, where the rule ERROR refuses them.
struct overlap {
  int input_a = 0;
  int input_b = 0;
  uint64_t first = 0;
  uint64_t last = 0;
};

// The runs of every input (runs[i] those of input i, in the order named) as
// pieces by the rule. False, with *clash set, when the rule is ERROR and two
// runs overlap. With SAME, *checks gets the stretches whose bytes are to be
// compared.
bool resolve_overlaps(const std::vector<const std::vector<data_run>*>& runs, overlap_rule rule,
                      std::vector<piece>* pieces, std::vector<overlap_check>* checks,
                      overlap* clash);

// The runs of each of inputs, for resolve_overlaps.
std::vector<const std::vector<data_run>*> runs_of(const image_list& inputs);

// Only the parts of pieces inside one of keep (which may overlap).
std::vector<piece> crop(const std::vector<piece>& pieces, std::vector<address_range> keep);
// The parts of pieces outside every one of drop.
std::vector<piece> exclude(const std::vector<piece>& pieces,
                           const std::vector<address_range>& drop);

}  // namespace tessvar
