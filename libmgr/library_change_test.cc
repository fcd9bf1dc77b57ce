// library_change with an operation of the test's own, a rename of one
// function, written the way a new operation would be: what the frame adds
// (the new library in place, the end announced, the names reloaded; or, on a
// fault, the library and the names as they were) is checked on a file.
#include "library_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "module_walk.h"
#include "show_library.h"

namespace {

using namespace libmgr;

const std::string LIBRARY =
    "S\r\nC 5\r\nD 0\r\nPC beep 0\r\n:0500000021222324254C\r\nE\r\n"
    "S\r\nC 2\r\nD 0\r\nPC main 0\r\nPC wait 1\r\nE\r\n"
    "S\r\nC 1\r\nD 0\r\nPCtone 3\r\nE\r\n";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The rename: the module of from found, its function line of from written
// with the name to (the line's section and value kept), every other line
// copied. fill_fault, when set, is what the filling returns instead, after
// it wrote.
fault rename_function(key_table& names, const std::string& library_path, const std::string& from,
                      const std::string& to, fault_kind fill_fault, bool* announced) {
  library_change change(names, library_path);
  if (fault f = change.open_library()) return f;
  long start = find_module(change.library(), from);
  if (start == NOT_FOUND) return {};
  auto fill = [&](platform::out_file& out) -> fault {
    auto renamed = [&](std::string_view line) {
      const std::string_view name = is_function_line(line) ? function_name(line) : "";
      if (name != from) {
        out.put_text(line);
        return;
      }
      // "PC name value": what comes before the name (after the section any
      // blanks, or none), the new name, the rest as it was.
      const size_t at = static_cast<size_t>(name.data() - line.data());
      out.put_text(std::string(line.substr(0, at)) + to +
                   std::string(line.substr(at + name.size())));
    };
    auto copy = [&out](std::string_view line) { out.put_text(line); };
    if (!walk_library(change.library(), start, renamed, copy)) return change.unreadable();
    return {fill_fault, library_path};
  };
  return change.write(fill, [announced] { *announced = true; });
}

TEST(LibraryChange, AnOperationOfItsOwnGetsTheSharedSteps) {
  struct Case {
    const char* what;
    const char* from;
    fault_kind fill_fault;
    const char* line_before;  // the function line of from
    const char* line_after;   // the renamed function line; null when nothing changes
  } cases[] = {
      {"renamed", "main", fault_kind::NONE, "PC main 0", "PC start 0"},
      {"renamed, its value kept", "wait", fault_kind::NONE, "PC wait 1", "PC start 1"},
      {"no blank before the name", "tone", fault_kind::NONE, "PCtone 3", "PCstart 3"},
      {"no module has the name", "none", fault_kind::NONE, nullptr, nullptr},
      {"the filling failed", "main", fault_kind::FILE_WRITE, "PC main 0", nullptr},
  };
  const std::string path = ::testing::TempDir() + "library_change_test.lib";
  for (const Case& c : cases) {
    const bool changed = c.line_after != nullptr;
    std::string renamed = LIBRARY;
    if (changed) {
      const std::string before = std::string("\n") + c.line_before + "\r";
      renamed.replace(renamed.find(before) + 1, before.size() - 2, c.line_after);
    }
    write_file(path, LIBRARY);
    key_table names;
    ASSERT_FALSE(load_library(names, path)) << c.what;
    bool announced = false;
    fault f = rename_function(names, path, c.from, "start", c.fill_fault, &announced);
    EXPECT_EQ(c.fill_fault, f.kind) << c.what;
    EXPECT_EQ(renamed, read_file(path)) << c.what;
    EXPECT_EQ(changed, announced) << c.what;
    EXPECT_EQ(changed ? key_presence::HELD : key_presence::ABSENT, names.lib_name_find("start"))
        << c.what;
    const bool held_before = c.line_before != nullptr;
    EXPECT_EQ(held_before && !changed ? key_presence::HELD : key_presence::ABSENT,
              names.lib_name_find(c.from))
        << c.what;
  }
  std::filesystem::remove(path);
}

TEST(LibraryChange, ALibraryThatDoesNotOpenIsTheFaultOfItsPath) {
  const std::string path = ::testing::TempDir() + "library_change_test_absent.lib";
  std::filesystem::remove(path);
  key_table names;
  bool announced = false;
  fault f = rename_function(names, path, "main", "start", fault_kind::NONE, &announced);
  EXPECT_EQ(fault_kind::FILE_OPEN, f.kind);
  EXPECT_EQ(path, f.subject);
  EXPECT_FALSE(announced);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
