// bench_check EXPECT FORMAT FILE [--ascending] [--base ADDR]: whether a
// benchmark output holds the image it should. Prints "ok" or "BAD: reason";
// exit status 0 or 1 (2 for a wrong call).
//
// EXPECT is image:BYTES, image:BYTES+SHIFT (hexadecimal shift), sparse or
// merge:BYTES (the merge job of an application of BYTES: bench_image.h).
// FORMAT is ihex, srec or bin. Text outputs are read as address->byte maps
// (check_text.h). A binary output holds address BASE+k at file offset k
// (BASE 0 unless given), 0xFF in the gaps, and ends with the last data
// byte. --ascending also demands data records in ascending,
// non-overlapping address order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check_text.h"

namespace {

using bench::bad;
using bench::expectation;

// CRC-32/ISO-HDLC (reflected, polynomial 0xEDB88320), a table a byte.
class crc32_iso_hdlc {
 public:
  crc32_iso_hdlc() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table_[i] = c;
    }
  }
  void add(uint8_t b) { crc_ = table_[(crc_ ^ b) & 0xFF] ^ (crc_ >> 8); }
  uint32_t value() const { return ~crc_; }

 private:
  uint32_t table_[256];
  uint32_t crc_ = ~0u;
};

// The merge job's output: the range filled, the CRC of all but its last
// four bytes in them.
void expect_merge(uint64_t size, expectation* e) {
  e->filled = true;
  e->image_ranges = {bench::MERGE_BOOT, bench::merge_app(size)};
  uint64_t end = bench::merge_range_bytes(size);
  e->ranges = {{0, end}};
  e->crc_at = end - 4;
  crc32_iso_hdlc crc;
  for (uint64_t a = 0; a < e->crc_at; ++a) crc.add(e->byte_at(a));
  e->crc = crc.value();
}

bool parse_expectation(const std::string& s, expectation* e) {
  if (s == "sparse") {
    e->ranges = bench::sparse_blocks();
  } else if (s.starts_with("merge:")) {
    char* end = nullptr;
    uint64_t n = std::strtoull(s.c_str() + 6, &end, 10);
    if (*end != 0 || n == 0 || bench::merge_range_bytes(n) > 1ull << 32) return false;
    expect_merge(n, e);
  } else if (s.starts_with("image:")) {
    char* end = nullptr;
    uint64_t n = std::strtoull(s.c_str() + 6, &end, 10);
    if (*end == '+') e->shift = std::strtoull(end + 1, &end, 16);
    if (*end != 0 || n == 0) return false;
    e->ranges = {{0, n}};
  } else {
    return false;
  }
  for (bench::range& r : e->ranges) {
    r.lo += e->shift;
    r.hi += e->shift;
    e->total += r.hi - r.lo;
  }
  e->lo = e->ranges.front().lo;
  e->hi = e->ranges.back().hi;
  return true;
}

// The bytes an image from base holds at offsets [at, at + n).
void expected_block(const expectation& e, uint64_t base, uint64_t at, size_t n, uint8_t* want) {
  size_t ri = 0;
  for (size_t i = 0; i < n; ++i) {
    uint64_t a = base + at + i;
    while (ri < e.ranges.size() && a >= e.ranges[ri].hi) ++ri;
    bool data = ri < e.ranges.size() && a >= e.ranges[ri].lo;
    want[i] = data ? e.byte_at(a) : 0xFF;
  }
}

void check_bin(const expectation& e, const std::string& path, uint64_t base) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) bad("cannot open %s", path.c_str());
  if (base > e.lo) bad("image base 0x%" PRIX64 " above the first data byte", base);
  std::vector<uint8_t> got(1 << 20), want(1 << 20);
  uint64_t at = 0, want_size = e.hi - base;
  for (ssize_t n; at <= want_size && (n = ::read(fd, got.data(), got.size())) != 0;) {
    if (n < 0) bad("read error");
    expected_block(e, base, at, static_cast<size_t>(n), want.data());
    for (ssize_t i = 0; i < n; ++i)
      if (got[i] != want[i])
        bad("offset 0x%" PRIX64 " (address 0x%" PRIX64 ") holds 0x%02X, expected 0x%02X", at + i,
            base + at + i, got[i], want[i]);
    at += static_cast<uint64_t>(n);
  }
  struct stat st;
  fstat(fd, &st);
  ::close(fd);
  if (static_cast<uint64_t>(st.st_size) != want_size)
    bad("image is %" PRIu64 " bytes, expected %" PRIu64, static_cast<uint64_t>(st.st_size),
        want_size);
}

}  // namespace

int main(int argc, char** argv) {
  expectation e;
  if (argc < 4 || !parse_expectation(argv[1], &e)) {
    std::fprintf(stderr, "usage: bench_check EXPECT FORMAT FILE [--ascending] [--base ADDR]\n");
    return 2;
  }
  std::string format = argv[2], path = argv[3];
  bool ascending = false;
  uint64_t base = 0;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ascending") == 0)
      ascending = true;
    else if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
      base = std::strtoull(argv[++i], nullptr, 0);
    else
      return 2;
  }
  if (format == "ihex")
    bench::check_ihex(e, path, ascending);
  else if (format == "srec")
    bench::check_srec(e, path, ascending);
  else if (format == "bin")
    check_bin(e, path, base);
  else
    return 2;
  std::printf("ok\n");
  return 0;
}
