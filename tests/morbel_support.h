// Shared pieces of morbel's black-box tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace morbel_test {

using testing_support::crlf;
using testing_support::RunResult;
using testing_support::sjis;
using testing_support::TempDir;

// The console text of a run, as the tool prints it: Shift_JIS, CR LF.
inline std::string console(const std::string& utf8) { return crlf(sjis(utf8)); }

class Morbel : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args, long fsize_limit = 0) {
    return testing_support::run_tool(MORBEL_PATH, args, dir.path(), fsize_limit);
  }
  TempDir dir;
};

// Intel HEX record text with its checksum, for building inputs.
inline std::string ihex_record(unsigned type, unsigned offset, const std::vector<unsigned>& data) {
  std::vector<unsigned> b = {static_cast<unsigned>(data.size()), offset >> 8 & 0xFF, offset & 0xFF, type};
  b.insert(b.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string s = ":";
  static const char* digits = "0123456789ABCDEF";
  auto hex = [&](unsigned v) {
    s += digits[v >> 4 & 15];
    s += digits[v & 15];
  };
  for (unsigned v : b) {
    hex(v);
    sum += v;
  }
  hex((0x100 - (sum & 0xFF)) & 0xFF);
  return s;
}

}  // namespace morbel_test
