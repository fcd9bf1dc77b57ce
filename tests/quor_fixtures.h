// The texts of quor's tests: object files, library modules and libraries,
// for the black-box tests (through quor_support.h) and the unit tests of
// libmgr/ alike, so that each value has one name in both.
#pragma once

#include <string>

namespace quor_test {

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

}  // namespace quor_test
