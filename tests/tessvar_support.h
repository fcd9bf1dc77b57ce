// What the black-box tests of tessvar share: runs of the built program in a
// test's folder (in a language of the test's choosing, standard input from a
// file), images written as Intel HEX, S-records or binary, and outputs read
// back into an address map.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "process.h"
#include "record_text.h"
#include "tool_runner.h"

namespace tessvar_test {

using image = std::map<uint32_t, uint8_t>;
using testing_support::RunResult;
using testing_support::TempDir;

inline const std::string TESSVAR = TESSVAR_PATH;

// Runs tessvar in dir with LC_ALL=language; standard input from the file
// stdin_file when given.
inline RunResult run_tessvar(const TempDir& dir, const std::vector<std::string>& args,
                             const std::string& language = "C",
                             const std::string& stdin_file = "") {
  using namespace testing_support;
  child_setup setup{dir.path(),
                    stdin_file.empty() ? stream::null() : stream::file(dir.file(stdin_file)),
                    stream::pipe(), stream::pipe(), [language] {
                      setenv("LC_ALL", language.c_str(), 1);
                      unsetenv("LC_MESSAGES");
                      unsetenv("LANG");
                    }};
  child c = launch(tool_command(TESSVAR, args), setup);
  RunResult r;
  read_pipes(c, &r.out, &r.err);
  r.status = wait_child(c.pid).status;
  return r;
}

// An image's runs as Intel HEX: 04 records where the upper half changes,
// records of up to 16 bytes within a 64 KiB window, end record.
inline std::string ihex_of(const image& img, const std::string& eol = "\r\n") {
  std::string out;
  uint32_t upper = 0;
  auto it = img.begin();
  while (it != img.end()) {
    const uint32_t start = it->first;
    std::vector<unsigned> data;
    uint32_t next = start;
    while (it != img.end() && it->first == next && data.size() < 16 &&
           (next >> 16) == (start >> 16)) {
      data.push_back(it->second);
      ++it;
      ++next;
    }
    if ((start >> 16) != upper) {
      upper = start >> 16;
      out += record_text::ihex_record(4, 0, {upper >> 8, upper & 0xFF}) + eol;
    }
    out += record_text::ihex_record(0, start & 0xFFFF, data) + eol;
  }
  return out + ":00000001FF" + eol;
}

// An image as S3 records of up to 16 bytes, with S7.
inline std::string srec_of(const image& img) {
  std::string out;
  auto it = img.begin();
  while (it != img.end()) {
    const uint32_t start = it->first;
    std::vector<unsigned> data;
    uint32_t next = start;
    while (it != img.end() && it->first == next && data.size() < 16) {
      data.push_back(it->second);
      ++it;
      ++next;
    }
    out += record_text::srec_record(3, start, data) + "\r\n";
  }
  return out + "S70500000000FA\r\n";
}

// count bytes from start, each value(address).
template <class fn>
image pattern(uint32_t start, uint32_t count, fn value) {
  image img;
  for (uint32_t i = 0; i < count; ++i) img[start + i] = static_cast<uint8_t>(value(start + i));
  return img;
}
inline image block(uint32_t start, uint32_t count, uint8_t value) {
  return pattern(start, count, [value](uint32_t) { return value; });
}

inline image merged(image a, const image& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// A text output read back as other tools read it; fails the test on a bad
// record.
inline image read_back(const std::string& text) {
  record_text::parsed p =
      text.rfind("S", 0) == 0 ? record_text::parse_srec(text) : record_text::parse_ihex(text);
  EXPECT_EQ(p.error, "") << text.substr(0, 400);
  return p.data;
}

inline std::string bytes_of(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values) s += static_cast<char>(v);
  return s;
}

}  // namespace tessvar_test
