// Shared pieces of the fuzz targets: a private folder for the files the
// tools read and write, a quiet console, every record output checked by the
// strict reader of tests/record_text.h (not only "did not crash"), and
// well-formed inputs built from fuzz bytes, whose data are known exactly.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/record_text.h"

namespace fz {

// One data byte and its address.
using Pairs = record_text::pairs;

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

// A folder of this process's own, made once and removed when the process
// ends normally (a crash leaves it, with the files of the failing run).
inline const std::string& work_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) fail("no temporary folder");
    return templ;
  }();
  static const bool removed_at_exit = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(work_dir(), ignored);
           }) == 0;
  }();
  (void)removed_at_exit;
  return dir;
}

inline std::string path_of(const std::string& name) { return work_dir() + "/" + name; }

// Files are slow next to memory, so only one input in FILE_RUN_EVERY runs on
// them too. The choice is a hash of the input, not a counter, so that an
// input found failing fails again when run alone.
constexpr uint32_t FILE_RUN_EVERY = 32;
inline uint32_t input_hash(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}
inline bool on_files(const uint8_t* data, size_t size) {
  return input_hash(data, size) % FILE_RUN_EVERY == 0;
}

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
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  std::string bytes(f ? static_cast<size_t>(f.tellg()) : 0, '\0');
  f.seekg(0);
  f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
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

inline Pairs parse_or_fail(const std::string& text, const char* what) {
  Pairs p;
  std::string why;
  if (!record_text::read_writer_output(text, &p, &why)) fail(std::string(what) + ": " + why);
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

// A record line with its line end.
inline std::string ihex_line(const std::vector<uint8_t>& b) {
  return record_text::ihex_line(b) + "\r\n";
}
inline std::string srec_line(int type, const std::vector<uint8_t>& b) {
  return record_text::srec_line(static_cast<unsigned>(type), b) + "\r\n";
}

// A well-formed Intel HEX or S-record text made from the fuzz bytes, and the
// data bytes it holds, in file order, each at its address (sums wrap at 2^32).
struct Built {
  std::string text;
  Pairs pairs;
  size_t records = 0;     // data records
  size_t run_starts = 0;  // data records that do not continue the one before
  bool wraps = false;     // some data run past address 0xFFFFFFFF to 0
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
      if (have_last && op % 8 < 3)
        address = type == 1 ? next & 0xFFFF : type == 2 ? next & 0xFFFFFF : next;
      size_t ab = static_cast<size_t>(type) + 1;
      b.push_back(static_cast<uint8_t>(ab + n + 1));
      for (size_t i = ab; i-- > 0;) b.push_back(static_cast<uint8_t>(address >> (8 * i)));
    } else {
      uint32_t offset = in.u16();
      if (have_last && op % 8 < 3) offset = (next - base) & 0xFFFF;
      address = base + offset;
      b = {static_cast<uint8_t>(n), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
           0};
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
