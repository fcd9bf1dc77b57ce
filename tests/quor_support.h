// Shared pieces of quor's black-box tests.
#pragma once

#include <string>
#include <vector>

#include "quor_fixtures.h"
#include "tool_runner.h"

namespace quor_test {

using testing_support::crlf;
using testing_support::run_tool;
using testing_support::RunResult;
using testing_support::sjis;
using testing_support::TempDir;

// The first output of every run: the banner line and an empty line.
inline const std::string BANNER =
    "VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project\r\n\r\n";

// What the console shows after the banner, as bytes.
inline std::string console(const std::string& utf8) { return BANNER + crlf(sjis(utf8)); }

// Runs quor in dir; fsize_limit > 0 cuts what it may write (SIGXFSZ ignored).
inline RunResult quor(const TempDir& dir, const std::vector<std::string>& args,
                      long fsize_limit = 0) {
  return run_tool(QUOR_PATH, args, dir.path(), fsize_limit);
}

// Every name that a library's function lines define, in file order.
inline std::vector<std::string> names_in(const std::string& library) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = library.find("PC ", at)) != std::string::npos) {
    size_t end = library.find(' ', at + 3);
    names.push_back(library.substr(at + 3, end - at - 3));
    at = end;
  }
  return names;
}

}  // namespace quor_test
