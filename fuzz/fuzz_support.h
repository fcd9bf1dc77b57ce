// Shared pieces of the fuzz targets: a private folder for the files the
// tools read and write, a quiet console, a strict reader of the records the
// writers produce (so every output is checked, not only "did not crash"),
// and well-formed inputs built from fuzz bytes, whose data are known exactly.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fz {

// One data byte and its address.
using Pairs = std::vector<std::pair<uint32_t, uint8_t>>;

// A broken property: print what broke and abort, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
inline void check(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

// Standard output (records on the console, every message) goes nowhere, so
// that runs are quiet and fast; libFuzzer reports on standard error.
inline void quiet_console() {
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
}

// A folder of this process's own, made once.
inline const std::string& work_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) fail("no temporary folder");
    return templ;
  }();
  return dir;
}

inline std::string path_of(const std::string& name) { return work_dir() + "/" + name; }

inline std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = path_of(name);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!f) fail("cannot write " + path);
  return path;
}
inline std::string write_file(const std::string& name, const std::string& bytes) {
  return write_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void remove_file(const std::string& name) { unlink(path_of(name).c_str()); }

// Names in the work folder, for "no temporary file left behind".
inline std::vector<std::string> folder_names() {
  std::vector<std::string> names;
  if (DIR* d = opendir(work_dir().c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

// ---- strict reading of writer output -------------------------------------

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the writers write upper case only
}

// The bytes of a record's digits after its first `skip` characters.
inline bool record_bytes(const std::string& line, size_t skip, std::vector<uint8_t>* bytes) {
  if (line.size() < skip || (line.size() - skip) % 2 != 0) return false;
  bytes->clear();
  for (size_t i = skip; i < line.size(); i += 2) {
    int hi = hex_value(line[i]), lo = hex_value(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// Reads records as the writers write them: CR LF lines, Intel HEX (":") and
// S-records ("S") in any mix, counts and checksums right, the end record
// last of its form. Appends every data byte to *pairs in file order. False
// (with *why) at the first thing a writer must never write.
inline bool parse_records(const std::string& text, Pairs* pairs, std::string* why) {
  uint32_t base = 0;
  bool ihex_ended = false, srec_ended = false;
  size_t at = 0;
  std::vector<uint8_t> b;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return *why = "line without CR LF", false;
    std::string line = text.substr(at, end - at);
    at = end + 2;
    if (!line.empty() && line[0] == ':') {
      if (ihex_ended) return *why = "record after the HEX end: " + line, false;
      if (!record_bytes(line, 1, &b) || b.size() < 5 || b[0] + 5u != b.size())
        return *why = "malformed HEX record: " + line, false;
      unsigned sum = 0;
      for (uint8_t v : b) sum += v;
      if (sum % 256 != 0) return *why = "HEX checksum: " + line, false;
      uint32_t offset = static_cast<uint32_t>(b[1] << 8 | b[2]);
      switch (b[3]) {
        case 0:
          for (size_t i = 0; i < b[0]; ++i)
            pairs->emplace_back(base + offset + static_cast<uint32_t>(i), b[4 + i]);
          break;
        case 1:
          if (line != ":00000001FF") return *why = "odd HEX end: " + line, false;
          ihex_ended = true;
          break;
        case 2:
        case 4:
          if (b[0] != 2 || offset != 0) return *why = "odd HEX base: " + line, false;
          base = static_cast<uint32_t>(b[4] << 8 | b[5]) << (b[3] == 2 ? 4 : 16);
          break;
        default:
          return *why = "HEX type a writer never writes: " + line, false;
      }
    } else if (!line.empty() && line[0] == 'S') {
      if (srec_ended) return *why = "record after the S end: " + line, false;
      if (line == "S9030000FC") {
        srec_ended = true;
        continue;
      }
      int type = line.size() > 1 ? line[1] - '0' : 0;
      if (type < 1 || type > 3 || !record_bytes(line, 2, &b) || b.empty() || b[0] + 1u != b.size() ||
          b.size() < static_cast<size_t>(type) + 3)
        return *why = "malformed S-record: " + line, false;
      unsigned sum = 0;
      for (uint8_t v : b) sum += v;
      if (sum % 256 != 0xFF) return *why = "S checksum: " + line, false;
      uint32_t address = 0;
      size_t digits_bytes = static_cast<size_t>(type) + 1;
      for (size_t i = 0; i < digits_bytes; ++i) address = address << 8 | b[1 + i];
      for (size_t i = 1 + digits_bytes; i + 1 < b.size(); ++i)
        pairs->emplace_back(address + static_cast<uint32_t>(i - 1 - digits_bytes), b[i]);
    } else {
      return *why = "not a record: " + line, false;
    }
  }
  return true;
}

inline Pairs parse_or_fail(const std::string& text, const char* what) {
  Pairs p;
  std::string why;
  if (!parse_records(text, &p, &why)) fail(std::string(what) + ": " + why);
  return p;
}

inline bool is_end_only(const std::string& text) {
  return text.empty() || text == ":00000001FF\r\n" || text == "S9030000FC\r\n";
}

// ---- well-formed inputs from fuzz bytes ----------------------------------

// Takes bytes from the front of the fuzz input; zeros once it is used up.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  bool empty() const { return n_ == 0; }
  uint8_t u8() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  uint32_t u16() { return static_cast<uint32_t>(u8()) << 8 | u8(); }
  uint32_t u32() { return u16() << 16 | u16(); }

 private:
  const uint8_t* p_;
  size_t n_;
};

inline std::string hex2(unsigned v) {
  static const char d[] = "0123456789ABCDEF";
  return {d[v >> 4 & 15], d[v & 15]};
}

// A record line: mark, the bytes in hex, and the checksum of the form.
inline std::string ihex_line(const std::vector<uint8_t>& b) {
  std::string s = ":";
  unsigned sum = 0;
  for (uint8_t v : b) s += hex2(v), sum += v;
  return s + hex2((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}
inline std::string srec_line(int type, const std::vector<uint8_t>& b) {
  std::string s = "S" + std::to_string(type);
  unsigned sum = 0;
  for (uint8_t v : b) s += hex2(v), sum += v;
  return s + hex2(0xFF - (sum & 0xFF)) + "\r\n";
}

// A well-formed Intel HEX or S-record text made from the fuzz bytes, and the
// data bytes it holds, in file order, each at its address (sums wrap at 2^32).
struct Built {
  std::string text;
  Pairs pairs;
  size_t records = 0;      // data records
  size_t run_starts = 0;   // data records that do not continue the one before
  bool wraps = false;      // some data run past address 0xFFFFFFFF to 0
};

inline Built build_input(Bytes in, bool srec) {
  Built out;
  uint32_t base = 0;
  bool have_last = false;
  uint32_t next = 0;  // address after the last data record
  if (srec) out.text += srec_line(0, {0x06, 0x00, 0x00, 'h', 'd', 'r'});
  while (!in.empty()) {
    uint8_t op = in.u8();
    std::vector<uint8_t> b;
    uint32_t address;
    if (!srec && op % 8 == 6) {  // 04: upper 16 bits
      uint32_t v = in.u16();
      out.text += ihex_line({2, 0, 0, 4, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
      base = v << 16;
      continue;
    }
    if (!srec && op % 8 == 7) {  // 02: segment
      uint32_t v = in.u16();
      out.text += ihex_line({2, 0, 0, 2, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
      base = v << 4;
      continue;
    }
    size_t n = op >> 3 & 15;
    if (op & 0x80) n = 16;
    int type = 1 + op % 3;
    if (srec) {
      address = type == 1 ? in.u16() : type == 2 ? in.u32() & 0xFFFFFF : in.u32();
      // Some records follow on from the last one, so that runs form.
      if (have_last && op % 8 < 3) address = type == 1 ? next & 0xFFFF : type == 2 ? next & 0xFFFFFF : next;
      size_t ab = static_cast<size_t>(type) + 1;
      b.push_back(static_cast<uint8_t>(ab + n + 1));
      for (size_t i = ab; i-- > 0;) b.push_back(static_cast<uint8_t>(address >> (8 * i)));
    } else {
      uint32_t offset = in.u16();
      if (have_last && op % 8 < 3) offset = (next - base) & 0xFFFF;
      address = base + offset;
      b = {static_cast<uint8_t>(n), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset), 0};
    }
    for (size_t i = 0; i < n; ++i) {
      uint8_t v = in.u8();
      b.push_back(v);
      out.pairs.emplace_back(address + static_cast<uint32_t>(i), v);
    }
    out.text += srec ? srec_line(type, b) : ihex_line(b);
    ++out.records;
    if (!have_last || address != next) ++out.run_starts;
    have_last = true;
    if (n > 0 && uint64_t{address} + n >= 0x100000000u) out.wraps = true;
    next = address + static_cast<uint32_t>(n);
  }
  out.text += srec ? "S9030000FC\r\n" : ":00000001FF\r\n";
  return out;
}

}  // namespace fz
