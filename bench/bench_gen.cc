// bench_gen DIR MB [merge]: the inputs of bench/run.sh, deterministic
// (with "merge", only boot.hex and app.hex).
//
// DIR/image.bin    MB MiB of pseudo-random bytes from address 0
// DIR/image.hex    the same image as Intel HEX, 16-byte records, a type 04
//                  record for every 64 KiB window
// DIR/image.s37    S0 header, S3 records of 16 bytes, S7 end
// DIR/shuffled.hex image.hex cut into about 150 runs in shuffled order
// DIR/sparse.hex   a few blocks scattered over 16 MiB, the first at address 0
// DIR/small.hex    the first 30 KiB of the image as Intel HEX (a typical
//                  build step's image, where start-up is most of a run)
// DIR/boot.hex     a 32 KiB bootloader at 0, Intel HEX
// DIR/app.hex      an application of MB MiB at 64 KiB, Intel HEX (the merge
//                  job: bench_image.h)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "hex_codec.h"

namespace {

using bench::data_at;
using bench::range;

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(2);
}

// A file written in large blocks; any error ends the program.
class block_writer {
 public:
  explicit block_writer(const std::string& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
    if (!f_) fail(path);
  }
  ~block_writer() {
    flush();
    if (std::fclose(f_) != 0) fail(path_);
  }
  block_writer(const block_writer&) = delete;
  block_writer& operator=(const block_writer&) = delete;

  void raw(const char* p, size_t n) {
    buf_.append(p, n);
    if (buf_.size() >= CHUNK) flush();
  }
  // One record: mark, the bytes as digits, the checksum (the complement of
  // their sum: two's for Intel HEX, one's for S-records), CR LF.
  void record(const char* mark, const uint8_t* b, size_t n, bool ones_complement) {
    unsigned sum = 0;
    std::string line = mark;
    line.resize(line.size() + 2 * n + 2);
    char* at = line.data() + std::strlen(mark);
    for (size_t i = 0; i < n; ++i, at += 2) {
      convert::put_hex_byte(at, b[i]);
      sum += b[i];
    }
    convert::put_hex_byte(at, static_cast<uint8_t>(ones_complement ? ~sum : 0u - sum));
    line += "\r\n";
    raw(line.data(), line.size());
  }

 private:
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) fail(path_);
    buf_.clear();
  }
  static constexpr size_t CHUNK = 1 << 20;
  std::string path_;
  FILE* f_;
  std::string buf_;
};

void write_binary(const std::string& path, uint64_t size) {
  block_writer w(path);
  for (uint64_t a = 0; a < size; a += 8) {
    uint64_t v = bench::word_at(a >> 3);
    char b[8];
    std::memcpy(b, &v, 8);  // little-endian machine: byte k = bits 8k..8k+7
    w.raw(b, static_cast<size_t>(std::min<uint64_t>(8, size - a)));
  }
}

// Intel HEX data of the ranges, in the order given: a type 04 record at the
// start of every range and at every 64 KiB window change; records of up to
// 16 bytes that never cross a window.
void write_ihex(const std::string& path, const std::vector<range>& ranges) {
  block_writer w(path);
  uint8_t rec[4 + 16];
  for (const range& r : ranges) {
    uint64_t window = ~0ull;
    for (uint64_t a = r.lo; a < r.hi;) {
      if ((a >> 16) != window) {
        window = a >> 16;
        const uint8_t ext[] = {2, 0, 0, 4, uint8_t(window >> 8), uint8_t(window)};
        w.record(":", ext, sizeof ext, false);
      }
      uint64_t n = std::min<uint64_t>({16, r.hi - a, 0x10000 - (a & 0xFFFF)});
      rec[0] = static_cast<uint8_t>(n);
      rec[1] = static_cast<uint8_t>(a >> 8);
      rec[2] = static_cast<uint8_t>(a);
      rec[3] = 0;
      for (uint64_t i = 0; i < n; ++i) rec[4 + i] = data_at(a + i);
      w.record(":", rec, 4 + n, false);
      a += n;
    }
  }
  w.raw(":00000001FF\r\n", 13);
}

void write_srec(const std::string& path, uint64_t size) {
  block_writer w(path);
  const uint8_t head[] = {3 + 5, 0, 0, 'b', 'e', 'n', 'c', 'h'};
  w.record("S0", head, sizeof head, true);
  uint8_t rec[1 + 4 + 16];
  for (uint64_t a = 0; a < size; a += 16) {
    uint64_t n = std::min<uint64_t>(16, size - a);
    rec[0] = static_cast<uint8_t>(n + 5);
    for (int i = 0; i < 4; ++i) rec[1 + i] = static_cast<uint8_t>(a >> (24 - 8 * i));
    for (uint64_t i = 0; i < n; ++i) rec[5 + i] = data_at(a + i);
    w.record("S3", rec, 5 + n, true);
  }
  const uint8_t end[] = {5, 0, 0, 0, 0};
  w.record("S7", end, sizeof end, true);
}

// About 150 runs of equal length (a multiple of 16), the last taking the
// rest, in a shuffled order where no run directly follows the run before it
// in address (so every run stays a separate run).
std::vector<range> shuffled_runs(uint64_t size) {
  uint64_t run = std::max<uint64_t>(16, size / 150 / 16 * 16);
  std::vector<range> runs;
  for (uint64_t a = 0; a < size; a += run) runs.push_back({a, std::min(size, a + run)});
  if (runs.size() > 150) {
    runs[149].hi = size;
    runs.resize(150);
  }
  uint64_t state = 12345;
  auto next = [&state] { return bench::word_at(state++); };
  for (size_t i = runs.size(); i > 1; --i) std::swap(runs[i - 1], runs[next() % i]);
  bool changed = true;
  for (int pass = 0; pass < 100 && changed; ++pass) {
    changed = false;
    for (size_t i = 1; i < runs.size(); ++i) {
      if (runs[i].lo != runs[i - 1].hi) continue;
      std::swap(runs[i], runs[next() % runs.size()]);
      changed = true;
    }
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  bool merge_only = argc == 4 && std::strcmp(argv[3], "merge") == 0;
  uint64_t size = argc == 3 || merge_only ? std::strtoull(argv[2], nullptr, 10) << 20 : 0;
  if (size == 0 || size > (1ull << 32) - 0x10000 ||
      (merge_only && bench::merge_range_bytes(size) > 1ull << 32)) {
    std::fprintf(stderr, "usage: bench_gen DIR MB [merge] (MB from 1 to 4095; 2047 for merge)\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The merge job's range must fit in 32-bit addresses.
  if (bench::merge_range_bytes(size) <= 1ull << 32) {
    write_ihex(dir + "/boot.hex", {bench::MERGE_BOOT});
    write_ihex(dir + "/app.hex", {bench::merge_app(size)});
  }
  if (merge_only) return 0;
  write_binary(dir + "/image.bin", size);
  write_ihex(dir + "/image.hex", {{0, size}});
  write_srec(dir + "/image.s37", size);
  write_ihex(dir + "/shuffled.hex", shuffled_runs(size));
  write_ihex(dir + "/sparse.hex", bench::sparse_blocks());
  write_ihex(dir + "/small.hex", {{0, std::min(size, bench::SMALL_BYTES)}});
  return 0;
}
