// Helper of bench/run.sh: makes the inputs, times commands, checks outputs
// and prints the result table.
//
//   benchtool gen DIR MB
//       Writes DIR/image.bin (MB MiB of pseudo-random bytes from address 0),
//       DIR/image.hex (the same image as Intel HEX, 16-byte records, a type 04
//       record for every 64 KiB window), DIR/image.s37 (S0 header, S3 records
//       of 16 bytes, S7 end), DIR/shuffled.hex (image.hex cut into about 150
//       runs written in shuffled order), DIR/sparse.hex (a few blocks
//       scattered over 16 MiB, the first at address 0) and DIR/small.hex (the
//       first 30 KiB of the image as Intel HEX, the size of a typical build
//       step's image, where start-up is most of a run). Deterministic.
//
//   benchtool check EXPECT FORMAT FILE [--ascending] [--base ADDR]
//       EXPECT is image:BYTES, image:BYTES+SHIFT (hexadecimal shift) or sparse.
//       FORMAT is ihex, srec or bin. Text outputs are read as address->byte
//       maps (record layout, line ends, header and count records do not
//       matter; every record must be well formed with a correct checksum) and
//       must hold every expected byte exactly once and nothing else (an end
//       record may be absent: srec_cat writes none without a start address). A binary
//       output holds address BASE+k at file offset k (BASE 0 unless given),
//       0xFF in the gaps, and ends with the last data byte. --ascending also
//       demands data records in ascending, non-overlapping address order.
//       Prints "ok" or "BAD: reason"; exit status 0 or 1.
//
//   benchtool run ERRLOG [--times N] -- PROGRAM ARGS...
//       Runs the program (N times, default 1) with standard output to
//       /dev/null and standard error appended to ERRLOG; prints
//       "WALL_SECONDS MAXRSS_KIB EXIT_STATUS" for every run. A file named
//       by the environment variable BENCH_REMOVE is removed before each run,
//       untimed.
//
//   benchtool report RESULTS
//       Reads the lines run.sh collected and prints the table.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------- data ----

// The byte at an address of the benchmark image: a counter-based generator,
// so a checker can tell the expected byte of any address without the image.
constexpr uint64_t SEED = 0x3C6EF372FE94F82Bull;

inline uint64_t word_at(uint64_t index) {
  uint64_t z = (index + 1) * 0x9E3779B97F4A7C15ull + SEED;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint8_t data_at(uint64_t address) {
  return static_cast<uint8_t>(word_at(address >> 3) >> ((address & 7) * 8));
}

struct Range {
  uint64_t lo, hi;  // [lo, hi)
};

// The sparse image: a few blocks over 16 MiB, the first at 0, the last
// ending at 16 MiB; odd starts and lengths, some crossing 64 KiB windows.
std::vector<Range> sparse_blocks() {
  const uint64_t b[][2] = {
      {0x000000, 0x6000}, {0x0EFFF3, 0x2101A}, {0x3A5A5B, 0x1234}, {0x7FFFF0, 0x40},
      {0x9C4000, 0x8000}, {0xC0000D, 0x3},     {0xFF8000, 0x8000},
  };
  std::vector<Range> r;
  for (auto& x : b) r.push_back({x[0], x[0] + x[1]});
  return r;
}

const char HEX[] = "0123456789ABCDEF";

// ----------------------------------------------------------------- gen ----

// The image of the small-file job: a typical build step's image, 30 KiB.
constexpr uint64_t SMALL_BYTES = 30 * 1024;

class Writer {
 public:
  explicit Writer(const std::string& path) : path_(path) {
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) {
      std::perror(path.c_str());
      std::exit(2);
    }
    buf_.reserve(CHUNK + 256);
  }
  ~Writer() {
    flush();
    if (std::fclose(f_) != 0) {
      std::perror(path_.c_str());
      std::exit(2);
    }
  }
  void byte(uint8_t v) {
    buf_.push_back(HEX[v >> 4]);
    buf_.push_back(HEX[v & 15]);
  }
  void raw(const char* p, size_t n) {
    buf_.append(p, n);
    if (buf_.size() >= CHUNK) flush();
  }
  void text(const char* s) { raw(s, std::strlen(s)); }
  std::string& buf() { return buf_; }
  void maybe_flush() {
    if (buf_.size() >= CHUNK) flush();
  }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
      std::perror(path_.c_str());
      std::exit(2);
    }
    buf_.clear();
  }

 private:
  static constexpr size_t CHUNK = 1 << 20;
  std::string path_;
  FILE* f_;
  std::string buf_;
};

// One text record from its bytes (count first); the checksum and CR LF are
// added here. mark is ':' (two's complement sum) or 'S' with its type digit.
void ihex_record(Writer& w, const uint8_t* b, size_t n) {
  unsigned sum = 0;
  w.buf().push_back(':');
  for (size_t i = 0; i < n; ++i) {
    w.byte(b[i]);
    sum += b[i];
  }
  w.byte(static_cast<uint8_t>(-sum));
  w.buf().append("\r\n");
  w.maybe_flush();
}

void srec_record(Writer& w, char type, const uint8_t* b, size_t n) {
  unsigned sum = 0;
  w.buf().push_back('S');
  w.buf().push_back(type);
  for (size_t i = 0; i < n; ++i) {
    w.byte(b[i]);
    sum += b[i];
  }
  w.byte(static_cast<uint8_t>(~sum));
  w.buf().append("\r\n");
  w.maybe_flush();
}

// Intel HEX data of the ranges, in the order given: a type 04 record at the
// start of every range and at every 64 KiB window change; records of up to
// 16 bytes that never cross a window.
void write_ihex_ranges(Writer& w, const std::vector<Range>& ranges) {
  uint8_t rec[4 + 16];
  for (const Range& r : ranges) {
    uint64_t window = ~0ull;
    for (uint64_t a = r.lo; a < r.hi;) {
      if ((a >> 16) != window) {
        window = a >> 16;
        uint8_t ext[6] = {
            2, 0, 0, 4, static_cast<uint8_t>(window >> 8), static_cast<uint8_t>(window)};
        ihex_record(w, ext, 6);
      }
      uint64_t n = std::min<uint64_t>({16, r.hi - a, 0x10000 - (a & 0xFFFF)});
      rec[0] = static_cast<uint8_t>(n);
      rec[1] = static_cast<uint8_t>(a >> 8);
      rec[2] = static_cast<uint8_t>(a);
      rec[3] = 0;
      for (uint64_t i = 0; i < n; ++i) rec[4 + i] = data_at(a + i);
      ihex_record(w, rec, 4 + n);
      a += n;
    }
  }
  w.text(":00000001FF\r\n");
}

void gen(const std::string& dir, uint64_t mb) {
  const uint64_t size = mb << 20;
  if (size == 0 || size > (1ull << 32) - 0x10000) {
    std::fprintf(stderr, "benchtool gen: size out of range\n");
    std::exit(2);
  }
  {
    Writer w(dir + "/image.bin");
    for (uint64_t a = 0; a < size; a += 8) {
      uint64_t v = word_at(a >> 3);
      char b[8];
      std::memcpy(b, &v, 8);  // little-endian machine: byte k = bits 8k..8k+7
      w.raw(b, static_cast<size_t>(std::min<uint64_t>(8, size - a)));
    }
  }
  {
    Writer w(dir + "/image.hex");
    write_ihex_ranges(w, {{0, size}});
  }
  {
    Writer w(dir + "/image.s37");
    const uint8_t head[] = {3 + 5, 0, 0, 'b', 'e', 'n', 'c', 'h'};
    srec_record(w, '0', head, sizeof head);
    uint8_t rec[1 + 4 + 16];
    for (uint64_t a = 0; a < size; a += 16) {
      uint64_t n = std::min<uint64_t>(16, size - a);
      rec[0] = static_cast<uint8_t>(n + 5);
      for (int i = 0; i < 4; ++i) rec[1 + i] = static_cast<uint8_t>(a >> (24 - 8 * i));
      for (uint64_t i = 0; i < n; ++i) rec[5 + i] = data_at(a + i);
      srec_record(w, '3', rec, 5 + n);
    }
    const uint8_t end[] = {5, 0, 0, 0, 0};
    srec_record(w, '7', end, sizeof end);
  }
  {
    // About 150 runs of equal length (a multiple of 16), the last taking the
    // rest, in a shuffled order where no run directly follows the run before
    // it in address (so every run stays a separate run).
    uint64_t run = std::max<uint64_t>(16, size / 150 / 16 * 16);
    std::vector<Range> runs;
    for (uint64_t a = 0; a < size; a += run) runs.push_back({a, std::min(size, a + run)});
    if (runs.size() > 150) {
      runs[149].hi = size;
      runs.resize(150);
    }
    uint64_t state = 12345;
    auto next = [&state] { return word_at(state++); };
    for (size_t i = runs.size(); i > 1; --i) std::swap(runs[i - 1], runs[next() % i]);
    for (int pass = 0; pass < 100; ++pass) {
      bool changed = false;
      for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].lo == runs[i - 1].hi) {
          std::swap(runs[i], runs[next() % runs.size()]);
          changed = true;
        }
      }
      if (!changed) break;
    }
    Writer w(dir + "/shuffled.hex");
    write_ihex_ranges(w, runs);
  }
  {
    Writer w(dir + "/sparse.hex");
    write_ihex_ranges(w, sparse_blocks());
  }
  {
    Writer w(dir + "/small.hex");
    write_ihex_ranges(w, {{0, std::min<uint64_t>(size, SMALL_BYTES)}});
  }
}

// --------------------------------------------------------------- check ----

struct Expect {
  std::vector<Range> ranges;  // data addresses (already shifted), ascending
  uint64_t shift = 0;         // byte at address a is data_at(a - shift)
  uint64_t lo = 0, hi = 0;    // hull of the ranges
  uint64_t total = 0;         // number of data bytes
};

bool parse_expect(const std::string& s, Expect* e) {
  if (s == "sparse") {
    e->ranges = sparse_blocks();
  } else if (s.rfind("image:", 0) == 0) {
    char* end = nullptr;
    uint64_t n = std::strtoull(s.c_str() + 6, &end, 10);
    if (*end == '+') e->shift = std::strtoull(end + 1, &end, 16);
    if (*end != 0 || n == 0) return false;
    e->ranges = {{0, n}};
  } else {
    return false;
  }
  for (Range& r : e->ranges) {
    r.lo += e->shift;
    r.hi += e->shift;
    e->total += r.hi - r.lo;
  }
  e->lo = e->ranges.front().lo;
  e->hi = e->ranges.back().hi;
  return true;
}

// Index of the range holding address a, or -1.
int range_of(const Expect& e, uint64_t a) {
  for (size_t i = 0; i < e.ranges.size(); ++i)
    if (a >= e.ranges[i].lo && a < e.ranges[i].hi) return static_cast<int>(i);
  return -1;
}

[[noreturn]] void bad(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void bad(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::printf("BAD: ");
  std::vprintf(fmt, ap);
  std::printf("\n");
  va_end(ap);
  std::exit(1);
}

class LineReader {
 public:
  explicit LineReader(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY);
    if (fd_ < 0) bad("cannot open %s", path.c_str());
    buf_.resize(1 << 20);
  }
  ~LineReader() { ::close(fd_); }
  // Next line without its LF (and CR); false at the end.
  bool next(std::string_view* line) {
    for (;;) {
      const char* s = buf_.data() + pos_;
      const char* nl = static_cast<const char*>(std::memchr(s, '\n', len_ - pos_));
      if (nl) {
        size_t n = static_cast<size_t>(nl - s);
        pos_ += n + 1;
        if (n && s[n - 1] == '\r') --n;
        *line = std::string_view(s, n);
        ++number_;
        return true;
      }
      if (eof_) {
        if (pos_ == len_) return false;
        size_t n = len_ - pos_;
        pos_ = len_;
        if (n && s[n - 1] == '\r') --n;
        *line = std::string_view(s, n);
        ++number_;
        return true;
      }
      std::memmove(buf_.data(), s, len_ - pos_);
      len_ -= pos_;
      pos_ = 0;
      if (len_ == buf_.size()) bad("line %" PRIu64 " too long", number_ + 1);
      ssize_t got = ::read(fd_, buf_.data() + len_, buf_.size() - len_);
      if (got < 0) bad("read error");
      if (got == 0) eof_ = true;
      len_ += static_cast<size_t>(got);
    }
  }
  uint64_t number() const { return number_; }

 private:
  int fd_;
  std::vector<char> buf_;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  uint64_t number_ = 0;
};

struct HexTable {
  int8_t v[256];
  HexTable() {
    std::memset(v, -1, sizeof v);
    for (int c = 0; c < 10; ++c) v['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) v['A' + c] = v['a' + c] = static_cast<int8_t>(10 + c);
  }
};
const HexTable DIGIT;

// Decodes the digit pairs of text into out; false on an odd length or a
// character that is no hexadecimal digit.
bool decode(std::string_view text, std::vector<uint8_t>* out) {
  if (text.size() % 2) return false;
  out->resize(text.size() / 2);
  for (size_t i = 0; i < out->size(); ++i) {
    int h = DIGIT.v[static_cast<uint8_t>(text[2 * i])];
    int l = DIGIT.v[static_cast<uint8_t>(text[2 * i + 1])];
    if ((h | l) < 0) return false;
    (*out)[i] = static_cast<uint8_t>(h << 4 | l);
  }
  return true;
}

class MapCheck {
 public:
  MapCheck(const Expect& e, bool ascending)
      : e_(e), ascending_(ascending), seen_((e.hi - e.lo + 63) / 64, 0) {}

  void record(uint64_t line, uint64_t address, const uint8_t* data, size_t n) {
    if (n == 0) return;
    if (ascending_) {
      if (address < next_)
        bad("line %" PRIu64 ": record at 0x%" PRIX64 " after data up to 0x%" PRIX64
            " (not in ascending order)",
            line, address, next_ - 1);
      next_ = address + n;
    }
    for (size_t i = 0; i < n; ++i) {
      uint64_t a = address + i;
      if (a < e_.lo || a >= e_.hi || range_of_fast(a) < 0)
        bad("line %" PRIu64 ": byte at 0x%" PRIX64 " where the image has no data", line, a);
      uint64_t k = a - e_.lo;
      uint64_t bit = 1ull << (k & 63);
      if (seen_[k >> 6] & bit) bad("line %" PRIu64 ": address 0x%" PRIX64 " given twice", line, a);
      seen_[k >> 6] |= bit;
      uint8_t want = data_at(a - e_.shift);
      if (data[i] != want)
        bad("line %" PRIu64 ": address 0x%" PRIX64 " holds 0x%02X, expected 0x%02X", line, a,
            data[i], want);
    }
    count_ += n;
  }

  void finish() {
    if (count_ == e_.total) return;
    for (const Range& r : e_.ranges)
      for (uint64_t a = r.lo; a < r.hi; ++a) {
        uint64_t k = a - e_.lo;
        if (!(seen_[k >> 6] & (1ull << (k & 63))))
          bad("%" PRIu64 " of %" PRIu64 " data bytes missing, the first at 0x%" PRIX64,
              e_.total - count_, e_.total, a);
      }
  }

 private:
  int range_of_fast(uint64_t a) {
    if (last_ >= 0 && a >= e_.ranges[last_].lo && a < e_.ranges[last_].hi) return last_;
    return last_ = range_of(e_, a);
  }

  const Expect& e_;
  bool ascending_;
  std::vector<uint64_t> seen_;
  uint64_t count_ = 0;
  uint64_t next_ = 0;
  int last_ = -1;
};

void check_ihex(const Expect& e, const std::string& path, bool ascending) {
  LineReader in(path);
  MapCheck map(e, ascending);
  std::string_view line;
  std::vector<uint8_t> b;
  uint64_t base = 0;
  bool ended = false;
  while (in.next(&line)) {
    uint64_t no = in.number();
    if (line.empty() || line[0] != ':') bad("line %" PRIu64 ": not an Intel HEX record", no);
    if (!decode(line.substr(1), &b) || b.size() < 5 || b.size() != b[0] + 5u)
      bad("line %" PRIu64 ": malformed record", no);
    unsigned sum = 0;
    for (uint8_t v : b) sum += v;
    if (sum & 0xFF) bad("line %" PRIu64 ": wrong checksum", no);
    if (ended) bad("line %" PRIu64 ": record after the end record", no);
    unsigned offset = b[1] << 8 | b[2];
    switch (b[3]) {
      case 0:
        map.record(no, base + offset, b.data() + 4, b[0]);
        break;
      case 1:
        ended = true;
        break;
      case 2:
      case 4:
        if (b[0] != 2) bad("line %" PRIu64 ": malformed address record", no);
        base = static_cast<uint64_t>(b[4] << 8 | b[5]) << (b[3] == 2 ? 4 : 16);
        break;
      case 3:
      case 5:
        break;
      default:
        bad("line %" PRIu64 ": unknown record type %02X", no, b[3]);
    }
  }
  map.finish();
}

void check_srec(const Expect& e, const std::string& path, bool ascending) {
  LineReader in(path);
  MapCheck map(e, ascending);
  std::string_view line;
  std::vector<uint8_t> b;
  bool ended = false;
  while (in.next(&line)) {
    uint64_t no = in.number();
    if (line.size() < 2 || line[0] != 'S') bad("line %" PRIu64 ": not an S-record", no);
    if (!decode(line.substr(2), &b) || b.size() < 2 || b.size() != b[0] + 1u)
      bad("line %" PRIu64 ": malformed record", no);
    unsigned sum = 0;
    for (uint8_t v : b) sum += v;
    if ((sum & 0xFF) != 0xFF) bad("line %" PRIu64 ": wrong checksum", no);
    if (ended) bad("line %" PRIu64 ": record after the end record", no);
    char type = line[1];
    if (type >= '1' && type <= '3') {
      size_t alen = static_cast<size_t>(type - '1' + 2);
      if (b.size() < alen + 2) bad("line %" PRIu64 ": record too short", no);
      uint64_t address = 0;
      for (size_t i = 0; i < alen; ++i) address = address << 8 | b[1 + i];
      map.record(no, address, b.data() + 1 + alen, b.size() - alen - 2);
    } else if (type >= '7' && type <= '9') {
      ended = true;
    } else if (type != '0' && type != '5' && type != '6') {
      bad("line %" PRIu64 ": unknown record type S%c", no, type);
    }
  }
  map.finish();
}

void check_bin(const Expect& e, const std::string& path, uint64_t base) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) bad("cannot open %s", path.c_str());
  struct stat st;
  fstat(fd, &st);
  uint64_t want_size = e.hi - base;
  if (base > e.lo) bad("image base 0x%" PRIX64 " above the first data byte", base);
  std::vector<uint8_t> got(1 << 20), want(1 << 20);
  uint64_t at = 0;
  int ri = 0;
  for (;;) {
    ssize_t n = ::read(fd, got.data(), got.size());
    if (n < 0) bad("read error");
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      uint64_t a = base + at + static_cast<uint64_t>(i);
      while (ri < static_cast<int>(e.ranges.size()) && a >= e.ranges[ri].hi) ++ri;
      bool data = ri < static_cast<int>(e.ranges.size()) && a >= e.ranges[ri].lo;
      want[i] = data ? data_at(a - e.shift) : 0xFF;
    }
    if (std::memcmp(got.data(), want.data(), static_cast<size_t>(n)) != 0) {
      for (ssize_t i = 0; i < n; ++i)
        if (got[i] != want[i])
          bad("offset 0x%" PRIX64 " (address 0x%" PRIX64 ") holds 0x%02X, expected 0x%02X", at + i,
              base + at + i, got[i], want[i]);
    }
    at += static_cast<uint64_t>(n);
    if (at > want_size) break;
  }
  ::close(fd);
  if (static_cast<uint64_t>(st.st_size) != want_size)
    bad("image is %" PRIu64 " bytes, expected %" PRIu64, static_cast<uint64_t>(st.st_size),
        want_size);
}

int check(int argc, char** argv) {
  if (argc < 3) return 2;
  Expect e;
  if (!parse_expect(argv[0], &e)) {
    std::fprintf(stderr, "benchtool check: bad EXPECT %s\n", argv[0]);
    return 2;
  }
  std::string format = argv[1], path = argv[2];
  bool ascending = false;
  uint64_t base = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ascending") == 0)
      ascending = true;
    else if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
      base = std::strtoull(argv[++i], nullptr, 0);
    else
      return 2;
  }
  if (format == "ihex")
    check_ihex(e, path, ascending);
  else if (format == "srec")
    check_srec(e, path, ascending);
  else if (format == "bin")
    check_bin(e, path, base);
  else
    return 2;
  std::printf("ok\n");
  return 0;
}

// ----------------------------------------------------------------- run ----

int run_once(const char* errlog, char** cmd) {
  // Removed untimed: replacing an existing file waits for the previous run's
  // data to reach the disk (ext4 writes a truncated file back on close),
  // which would time the disk, not the program.
  if (const char* remove = std::getenv("BENCH_REMOVE")) ::unlink(remove);
  timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    int out = ::open("/dev/null", O_WRONLY);
    int err = ::open(errlog, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    execvp(cmd[0], cmd);
    std::fprintf(stderr, "cannot run %s: %s\n", cmd[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  double wall = static_cast<double>(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
  int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", wall, ru.ru_maxrss, rc);
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 3) return 2;
  long times = 1;
  int at = 1;
  if (std::strcmp(argv[at], "--times") == 0 && argc > at + 2) {
    times = std::atol(argv[at + 1]);
    at += 2;
  }
  if (times < 1 || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc) return 2;
  for (long i = 0; i < times; ++i)
    if (run_once(argv[0], argv + at + 1) != 0) return 2;
  return 0;
}

// -------------------------------------------------------------- report ----

struct Cell {
  std::vector<double> wall;
  long rss_kib = 0;
  int rc = 0;
  std::string data = "unchecked";
  uint64_t bytes = 0;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> split_tabs(const std::string& s) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t t = s.find('\t', start);
    f.push_back(s.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) return f;
    start = t + 1;
  }
}

// Lines of RESULTS, tab-separated:
//   R job tool wall rss_kib rc     one timed run
//   C job tool text                data check ("ok" or "BAD: ...")
//   B job tool bytes               size of the output (for cp: of the file copied)
//   T job min_speedup max_floor    a job's targets (default 15 and 1.5)
// The floor of a job is cp (copying the larger of input and output) or, for
// the small file, true (starting a program that does nothing).
int report(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    std::perror(path);
    return 2;
  }
  std::vector<std::string> jobs;
  std::map<std::string, std::vector<std::string>> tools;
  std::map<std::pair<std::string, std::string>, Cell> cells;
  std::map<std::string, std::pair<double, double>> job_target;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    auto fl = split_tabs(s);
    if (fl.size() < 3) continue;
    if (fl[0] == "T") {
      if (fl.size() >= 4) job_target[fl[1]] = {std::atof(fl[2].c_str()), std::atof(fl[3].c_str())};
      continue;
    }
    if (fl.size() < 4) continue;
    const std::string &job = fl[1], &tool = fl[2];
    if (std::find(jobs.begin(), jobs.end(), job) == jobs.end()) jobs.push_back(job);
    auto& tl = tools[job];
    if (std::find(tl.begin(), tl.end(), tool) == tl.end()) tl.push_back(tool);
    Cell& c = cells[{job, tool}];
    if (fl[0] == "R" && fl.size() >= 6) {
      c.wall.push_back(std::atof(fl[3].c_str()));
      c.rss_kib = std::max(c.rss_kib, std::atol(fl[4].c_str()));
      int rc = std::atoi(fl[5].c_str());
      if (rc != 0) c.rc = rc;
    } else if (fl[0] == "C") {
      c.data = fl[3];
    } else if (fl[0] == "B") {
      c.bytes = std::strtoull(fl[3].c_str(), nullptr, 10);
    }
  }
  std::fclose(f);

  const long RSS_TARGET = 8 * 1024;
  auto is_floor = [](const std::string& tool) { return tool == "cp" || tool == "true"; };
  struct summary_row {
    std::string job;
    double morbel = 0, floor = 0, objcopy = 0;
    std::string floor_tool, met;
  };
  std::vector<summary_row> summary;
  std::printf("%-8s %-9s %4s %9s %9s %9s %10s %9s  %-10s %s\n", "job", "tool", "runs", "out MB",
              "median s", "peak MiB", "best/this", "x floor", "data", "targets (morbel)");
  std::printf("%s\n", std::string(110, '-').c_str());
  for (const std::string& job : jobs) {
    double best_peer = 0, floor = 0;
    summary_row row;
    row.job = job;
    for (const std::string& tool : tools[job]) {
      const Cell& c = cells[{job, tool}];
      double m = median(c.wall);
      if (is_floor(tool)) {
        floor = m;
        row.floor = m;
        row.floor_tool = tool;
      } else if (tool != "morbel" && c.rc == 0 && c.data == "ok" && m > 0 &&
                 (best_peer == 0 || m < best_peer)) {
        best_peer = m;
      }
      if (tool == "objcopy" && c.rc == 0 && c.data == "ok") row.objcopy = m;
    }
    auto [speed_target, floor_target] =
        job_target.count(job) ? job_target[job] : std::pair<double, double>{15.0, 1.5};
    for (const std::string& tool : tools[job]) {
      const Cell& c = cells[{job, tool}];
      double m = median(c.wall);
      std::string data = is_floor(tool) ? "-" : c.rc != 0 ? "exit " + std::to_string(c.rc) : c.data;
      bool good = is_floor(tool) || (c.rc == 0 && c.data == "ok");
      char speed[32] = "-", vs_floor[32] = "-";
      if (best_peer > 0 && m > 0 && !is_floor(tool))
        std::snprintf(speed, sizeof speed, "%.2f", best_peer / m);
      if (floor > 0 && !is_floor(tool)) std::snprintf(vs_floor, sizeof vs_floor, "%.2f", m / floor);
      std::string targets;
      if (tool == "morbel") {
        std::vector<std::string> miss;
        char t[64];
        if (!good) miss.push_back("data");
        bool peers_ran = tools[job].size() > 2;  // more than morbel and the floor
        if (best_peer <= 0) {
          if (peers_ran) miss.push_back("speed(no correct peer)");  // morbel alone: no speed target
        } else if (best_peer / m < speed_target) {
          std::snprintf(t, sizeof t, "speed(<%gx)", speed_target);
          miss.push_back(t);
        }
        if (floor <= 0 || m / floor > floor_target) {
          std::snprintf(t, sizeof t, "floor(>%gx)", floor_target);
          miss.push_back(t);
        }
        if (c.rss_kib > RSS_TARGET) miss.push_back("rss(>8MiB)");
        if (miss.empty()) {
          targets = "met";
        } else {
          targets = "MISS";
          for (auto& x : miss) targets += " " + x;
        }
        row.morbel = m;
        row.met = targets;
      }
      if (data.size() > 60) data = data.substr(0, 60) + "...";
      std::printf("%-8s %-9s %4zu %9.1f %9.4f %9.1f %10s %9s  %-10s %s\n", job.c_str(),
                  tool.c_str(), c.wall.size(), c.bytes / 1e6, m,
                  is_floor(tool) ? 0.0 : c.rss_kib / 1024.0, speed, vs_floor, data.c_str(),
                  targets.c_str());
    }
    if (row.morbel > 0) summary.push_back(row);
  }
  std::printf("%s\n", std::string(110, '-').c_str());
  std::printf(
      "best/this: median of the fastest peer with correct output divided by this tool's (>1 is "
      "faster);\n"
      "x floor: this tool's median over the floor's: cp copying the larger of input and output, "
      "or\n"
      "for the small file true (a program that does nothing); peak MiB: the largest maximum\n"
      "resident set over the runs. Targets for morbel: best/this >= 15 (>= 1 for sparse and "
      "small),\n"
      "x floor <= 1.5 (<= 2 for the two-pass F, <= 1.3 for small), peak <= 8 MiB, correct data.\n");
  // The same figures as a Markdown table, for the README.
  std::printf(
      "\n| job | objcopy s | morbel s | x objcopy | floor s | morbel / floor | targets |\n"
      "|---|---:|---:|---:|---:|---:|---|\n");
  for (const summary_row& r : summary) {
    char oc[32] = "-", xo[32] = "-", fl[48] = "-", xf[32] = "-";
    if (r.objcopy > 0) {
      std::snprintf(oc, sizeof oc, "%.4f", r.objcopy);
      std::snprintf(xo, sizeof xo, "%.1f", r.objcopy / r.morbel);
    }
    if (r.floor > 0) {
      std::snprintf(fl, sizeof fl, "%.4f (%s)", r.floor, r.floor_tool.c_str());
      std::snprintf(xf, sizeof xf, "%.2f", r.morbel / r.floor);
    }
    std::printf("| %s | %s | %.4f | %s | %s | %s | %s |\n", r.job.c_str(), oc, r.morbel, xo, fl, xf,
                r.met.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "gen" && argc == 4) {
    gen(argv[2], std::strtoull(argv[3], nullptr, 10));
    return 0;
  }
  if (cmd == "check") return check(argc - 2, argv + 2);
  if (cmd == "run") return run(argc - 2, argv + 2);
  if (cmd == "report" && argc == 3) return report(argv[2]);
  std::fprintf(stderr,
               "usage: benchtool gen DIR MB | check EXPECT FORMAT FILE [--ascending] [--base A] |\n"
               "       run ERRLOG [--times N] -- PROGRAM ARGS... | report RESULTS\n");
  return 2;
}
