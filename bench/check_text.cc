/*
 * Checks an Intel HEX or S-record file byte by byte against an expectation, and ends the program
 * at the first mismatch. A line reader hands out one line at a time, the record step decodes it to
 * bytes and tests length and checksum, and the format's loop works out the address and passes the
 * data to a map check. The map check marks each address in a bitmap as it compares the byte. Its
 * finish step must come after the last line, since only then can missing bytes be told.
 */
#include "check_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hex_codec.h"

namespace bench {
namespace {

// The lines of a file, read in large blocks, without their LF (and CR).
class line_reader {
 public:
  explicit line_reader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    if (fd_ < 0) bad("cannot open %s", path.c_str());
    buf_.resize(1 << 20);
  }
  ~line_reader() { ::close(fd_); }
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;

  // The next line; false at the end.
  bool next(std::string_view* line) {
    for (;;) {
      const char* s = buf_.data() + pos_;
      const char* nl = static_cast<const char*>(std::memchr(s, '\n', len_ - pos_));
      // At the end of the file, leftover bytes without an LF still count as a line.
      if (nl || (eof_ && pos_ < len_)) {
        size_t n = nl ? static_cast<size_t>(nl - s) : len_ - pos_;
        pos_ += nl ? n + 1 : n;
        if (n && s[n - 1] == '\r') --n;
        *line = std::string_view(s, n);
        ++number_;
        return true;
      }
      if (eof_) return false;
      refill();
    }
  }
  uint64_t number() const { return number_; }

 private:
  // Moves the unfinished line to the front of the buffer and reads more behind it, so a line cut
  // by a block border comes out whole.
  void refill() {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    // A full buffer without an LF leaves no room: read would be asked for 0 bytes, and its 0 would
    // pass for the end of the file.
    if (len_ == buf_.size()) bad("line %" PRIu64 " too long", number_ + 1);
    ssize_t got = ::read(fd_, buf_.data() + len_, buf_.size() - len_);
    if (got < 0) bad("read error");
    eof_ = got == 0;
    len_ += static_cast<size_t>(got);
  }

  int fd_;
  std::vector<char> buf_;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  uint64_t number_ = 0;
};

// Decodes the digit pairs of text into out; false on an odd length or a
// character that is no hexadecimal digit.
bool decode(std::string_view text, std::vector<uint8_t>* out) {
  if (text.size() % 2) return false;
  out->resize(text.size() / 2);
  for (size_t i = 0; i < out->size(); ++i) {
    int h = convert::hex_digit(text[2 * i]), l = convert::hex_digit(text[2 * i + 1]);
    // The OR is negative if either digit is, so one test covers both.
    if ((h | l) < 0) return false;
    (*out)[i] = static_cast<uint8_t>(h << 4 | l);
  }
  return true;
}

// The bytes a file gave, against the expected ones.
class map_check {
 public:
  // One bit per address of the hull, rounded up to whole words: 65 addresses take 2. The
  // expectation is kept by reference and must outlive this object.
  map_check(const expectation& e, bool ascending)
      : e_(e), ascending_(ascending), seen_((e.hi - e.lo + 63) / 64, 0) {}

  void record(uint64_t line, uint64_t address, const uint8_t* data, size_t n) {
    if (n == 0) return;
    if (ascending_ && address < next_)
      bad("line %" PRIu64 ": record at 0x%" PRIX64 " after data up to 0x%" PRIX64
          " (not in ascending order)",
          line, address, next_ - 1);
    next_ = address + n;
    for (size_t i = 0; i < n; ++i) byte(line, address + i, data[i]);
    count_ += n;
  }

  void finish() const {
    // Bytes outside the ranges and repeated ones have already been refused, so an equal count
    // means nothing is missing. The loop below just finds the first gap for the message.
    if (count_ == e_.total) return;
    for (const range& r : e_.ranges)
      for (uint64_t a = r.lo; a < r.hi; ++a)
        if (!seen(a - e_.lo))
          bad("%" PRIu64 " of %" PRIu64 " data bytes missing, the first at 0x%" PRIX64,
              e_.total - count_, e_.total, a);
  }

 private:
  void byte(uint64_t line, uint64_t a, uint8_t got) {
    // The hull test also keeps the bitmap index k in bounds.
    if (a < e_.lo || a >= e_.hi || !in_range(a))
      bad("line %" PRIu64 ": byte at 0x%" PRIX64 " where the image has no data", line, a);
    uint64_t k = a - e_.lo;
    if (seen(k)) bad("line %" PRIu64 ": address 0x%" PRIX64 " given twice", line, a);
    // For k = 70 this sets bit 6 of word 1.
    seen_[k >> 6] |= 1ull << (k & 63);
    uint8_t want = e_.byte_at(a);
    if (got != want)
      bad("line %" PRIu64 ": address 0x%" PRIX64 " holds 0x%02X, expected 0x%02X", line, a, got,
          want);
  }
  bool seen(uint64_t k) const { return seen_[k >> 6] & (1ull << (k & 63)); }
  // Tries the range that matched last before scanning them all, as neighbouring bytes mostly share
  // one. After a miss last_ equals the number of ranges, so the next call scans again.
  bool in_range(uint64_t a) {
    if (last_ < e_.ranges.size() && a >= e_.ranges[last_].lo && a < e_.ranges[last_].hi)
      return true;
    for (last_ = 0; last_ < e_.ranges.size(); ++last_)
      if (a >= e_.ranges[last_].lo && a < e_.ranges[last_].hi) return true;
    return false;
  }

  const expectation& e_;
  bool ascending_;
  std::vector<uint64_t> seen_;
  uint64_t count_ = 0;
  uint64_t next_ = 0;
  size_t last_ = SIZE_MAX;
};

// The form of a record line: the length of its mark, the fewest bytes it
// has, what its count byte (the first) leaves out of the byte count, and
// the sum of all its bytes, checksum included, modulo 256.
struct record_form {
  size_t mark, least, count_bias;
  unsigned sum;
};
// ":00000001FF" decodes to 5 bytes with count 0, and they sum to 0x100, so 0 modulo 256.
// "S9030000FC" gives 4 bytes with count 3, and the sum is 0xFF.
constexpr record_form IHEX = {1, 5, 5, 0};
constexpr record_form SREC = {2, 2, 1, 0xFF};

// The bytes of line number no, checked against its form.
std::vector<uint8_t> record_bytes(std::string_view line, const record_form& form, uint64_t no) {
  std::vector<uint8_t> b;
  // The size test must precede b[0], which an empty record lacks. Callers make sure that the line
  // is at least as long as the mark.
  if (!decode(line.substr(form.mark), &b) || b.size() < form.least ||
      b.size() != b[0] + form.count_bias)
    bad("line %" PRIu64 ": malformed record", no);
  unsigned sum = 0;
  for (uint8_t v : b) sum += v;
  if ((sum & 0xFF) != form.sum) bad("line %" PRIu64 ": wrong checksum", no);
  return b;
}

}  // namespace

// Callers rely on this not returning: they go on without an else, as if the tested condition held.
void bad(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::printf("BAD: ");
  std::vprintf(fmt, ap);
  std::printf("\n");
  va_end(ap);
  std::exit(1);
}

void check_ihex(const expectation& e, const std::string& path, bool ascending) {
  line_reader in(path);
  map_check map(e, ascending);
  std::string_view line;
  uint64_t base = 0;
  bool ended = false;
  while (in.next(&line)) {
    uint64_t no = in.number();
    if (line.empty() || line[0] != ':') bad("line %" PRIu64 ": not an Intel HEX record", no);
    std::vector<uint8_t> b = record_bytes(line, IHEX, no);
    if (ended) bad("line %" PRIu64 ": record after the end record", no);
    unsigned type = b[3], offset = b[1] << 8 | b[2];
    if (type == 0) {
      map.record(no, base + offset, b.data() + 4, b[0]);
    } else if (type == 1) {
      ended = true;
    } else if (type == 2 || type == 4) {
      if (b[0] != 2) bad("line %" PRIu64 ": malformed address record", no);
      // The base stays in force until the next address record. A value of 0x1234 gives 0x12340 for
      // type 2 and 0x12340000 for type 4.
      base = static_cast<uint64_t>(b[4] << 8 | b[5]) << (type == 2 ? 4 : 16);
    } else if (type != 3 && type != 5) {
      bad("line %" PRIu64 ": unknown record type %02X", no, type);
    }
  }
  map.finish();
}

void check_srec(const expectation& e, const std::string& path, bool ascending) {
  line_reader in(path);
  map_check map(e, ascending);
  std::string_view line;
  bool ended = false;
  while (in.next(&line)) {
    uint64_t no = in.number();
    if (line.size() < 2 || line[0] != 'S') bad("line %" PRIu64 ": not an S-record", no);
    std::vector<uint8_t> b = record_bytes(line, SREC, no);
    if (ended) bad("line %" PRIu64 ": record after the end record", no);
    char type = line[1];
    if (type >= '1' && type <= '3') {
      // S1, S2 and S3 carry 2, 3 and 4 address bytes.
      size_t alen = static_cast<size_t>(type - '1' + 2);
      // Count, address and checksum must be there, or the data length below would wrap around. An
      // S1 record of 20 bytes leaves 20 - 2 - 2 = 16 data bytes.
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

}  // namespace bench
