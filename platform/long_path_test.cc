#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A folder name of n characters, to build paths of a chosen length.
std::wstring name(size_t n) { return std::wstring(n, L'd'); }

std::string shown(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(LongPath, LongPathsTakeTheExtendedFormShortOnesStayAsTyped) {
  const std::wstring deep = name(100) + L"\\" + name(100) + L"\\" + name(100);  // 302 characters
  struct Case {
    std::wstring typed, full, expected;
  } cases[] = {
      // Short: as typed, whatever the system would make of it.
      {L"a.hex", L"C:\\fw\\a.hex", L"a.hex"},
      {L"C:/fw/../a.hex", L"C:\\a.hex", L"C:/fw/../a.hex"},
      {L"NUL", L"\\\\.\\NUL", L"NUL"},
      // The longest plain path, and one character more.
      {L"x", L"C:\\" + name(244), L"x"},
      {L"x", L"C:\\" + name(245), L"\\\\?\\C:\\" + name(245)},
      // Long, relative or with `/` and `..`: the full path, prefixed.
      {deep + L"\\a.hex", L"C:\\fw\\" + deep + L"\\a.hex", L"\\\\?\\C:\\fw\\" + deep + L"\\a.hex"},
      {L"d:/x/../" + deep, L"d:/" + deep, L"\\\\?\\d:\\" + deep},
      // A share: \\server\share becomes \\?\UNC\server\share.
      {L"\\\\pc\\s\\" + deep, L"\\\\pc\\s\\" + deep, L"\\\\?\\UNC\\pc\\s\\" + deep},
      {L"//pc/s/" + deep, L"//pc/s/" + deep, L"\\\\?\\UNC\\pc\\s\\" + deep},
      // Already extended, or a device path: never changed.
      {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {L"\\\\?\\UNC\\pc\\s\\" + deep, L"", L"\\\\?\\UNC\\pc\\s\\" + deep},
      {L"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + deep, L"\\\\.\\pipe\\" + deep},
      {L"x\\" + deep, L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
      // No full path, or one the prefix cannot take: as typed.
      {deep, L"", deep},
      {deep, L"\\" + deep, deep},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(platform::path_for_system(c.typed, c.full)), shown(c.expected))
        << shown(c.typed);
}

TEST(LongPath, ExtendedAndDevicePathsAreRecognised) {
  struct Case {
    const wchar_t* path;
    bool extended;
  } cases[] = {
      {L"\\\\?\\C:\\a", true},  {L"\\??\\C:\\a", true}, {L"\\\\.\\COM1", true},
      {L"\\\\pc\\s\\a", false}, {L"C:\\a", false},      {L"\\\\?", false},
      {L"a\\\\?\\b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::is_extended_path(c.path), c.extended) << shown(c.path);
}

}  // namespace
