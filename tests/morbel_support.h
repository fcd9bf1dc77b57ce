// Shared pieces of morbel's black-box tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_text.h"
#include "tool_runner.h"

namespace morbel_test {

using record_text::ihex_record;
using record_text::srec_record;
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

}  // namespace morbel_test
