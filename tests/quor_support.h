// Shared pieces of quor's black-box tests.
#pragma once

#include <string>
#include <vector>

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

// Object files, library modules and libraries of the tests, LF-ended (the
// tests write them with crlf() where a file should have CR LF). One name for
// each distinct value: a module named after an object is what an append of
// that object writes; *_NO_EXTENTS, *_SHORT and *_TINY are texts written by
// hand that no append would write as they stand.

// An object of two functions and a data item: 0x20 bytes of code, 4 of data.
inline const std::string SAMPLE_OBJ =
    ";C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":100000000102030405060708090A0B0C0D0E0F1068\n"
    ":100010001112131415161718191A1B1C1D1E1F2058\n"
    "D\n:0400000001000000FB\nEC 30\nED 4\n:00000001FF\n";
inline const std::string SAMPLE_MODULE =
    "S\nC 30\nD 4\n;C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":100000000102030405060708090A0B0C0D0E0F1068\n"
    ":100010001112131415161718191A1B1C1D1E1F2058\n"
    "D\n:0400000001000000FB\nE\n";
// The same with one code record.
inline const std::string SAMPLE_OBJ_SHORT =
    ";C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":100000000102030405060708090A0B0C0D0E0F1068\n"
    "D\n:0400000001000000FB\nEC 30\nED 4\n:00000001FF\n";
inline const std::string SAMPLE_MODULE_SHORT =
    "S\nC 30\nD 4\n;C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":100000000102030405060708090A0B0C0D0E0F1068\n"
    "D\n:0400000001000000FB\nE\n";
// A module of the sample's names with four bytes of code and no data.
inline const std::string SAMPLE_MODULE_TINY =
    "S\nC 2A\nD 4\n;C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":0400000001020304F2\nE\n";
// What the sample's function lines show on the console.
inline const std::string SAMPLE_SHOWN = " > CODE  main 0\n > CODE  wait 2A\n > DATA  count 0\n";

// An object of one function, five bytes of code.
inline const std::string BEEP_OBJ = "PC beep 0\n:0500000021222324254C\n:00000001FF\n";
inline const std::string BEEP_MODULE = "S\nC 5\nD 0\nPC beep 0\n:0500000021222324254C\nE\n";
// The same module with extents of zero.
inline const std::string BEEP_MODULE_NO_EXTENTS =
    "S\nC 0\nD 0\nPC beep 0\n:0500000021222324254C\nE\n";

// Libraries of two modules: the sample's, then beep's.
inline const std::string DEMO_LIB = SAMPLE_MODULE + BEEP_MODULE;
inline const std::string DEMO_LIB_SHORT = SAMPLE_MODULE_SHORT + BEEP_MODULE_NO_EXTENTS;
inline const std::string DEMO_LIB_TINY = SAMPLE_MODULE_TINY + BEEP_MODULE_NO_EXTENTS;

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
