// Fuzz target: format shaping, both passes over one input (fuzz bytes as
// they come, or a well-formed file built from them when the first is 0).
// The output must hold exactly the bytes of the input, each at its own
// address (compared as address/byte multisets), in well-formed records; when
// no address repeats or wraps past 0xFFFFFFFF they come out in ascending
// order. Shaping the output again keeps the same multiset. On files (one
// input in FILE_RUN_EVERY) shaping writes what it writes on memory.
#include <algorithm>

#include "morbel_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

namespace {

constexpr size_t RUN_TABLE_ROWS = 200;

fz::Pairs sorted(fz::Pairs p) {
  std::sort(p.begin(), p.end());
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  const bool built = size > 1 && data[0] == 0;
  Built b;
  std::string input;
  if (built) {
    b = build_input(Bytes(data + 2, size - 2), data[1] & 1);
    input = b.text;
  } else {
    input.assign(reinterpret_cast<const char*>(data), size);
  }
  Converted first = shape_bytes(input, on_files(data, size));
  if (built)
    check(first.result == 0 || b.run_starts > RUN_TABLE_ROWS, "a well-formed input was refused");
  if (first.result != 0) {
    check(first.out.empty(), "a refused input left output behind");
    return 0;
  }
  Pairs got = parse_or_fail(first.out, "shaped output");
  if (built) {
    check(sorted(got) == sorted(b.pairs), "shaping changed the multiset of address/byte pairs");
    Pairs by_address = sorted(b.pairs);
    bool unique =
        std::adjacent_find(by_address.begin(), by_address.end(), [](const auto& x, const auto& y) {
          return x.first == y.first;
        }) == by_address.end();
    if (unique && !b.wraps)
      for (size_t i = 1; i < got.size(); ++i)
        check(got[i - 1].first < got[i].first, "shaped output is not in ascending address order");
  }
  if (is_end_only(first.out)) return 0;
  Converted second = shape_bytes(first.out);
  check(second.result == 0, "shaped output was refused by shaping");
  check(sorted(parse_or_fail(second.out, "output shaped twice")) == sorted(got),
        "shaping its own output changed the data");
  return 0;
}
