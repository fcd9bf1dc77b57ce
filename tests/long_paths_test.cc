// Files whose full path is longer than 260 characters (MAX_PATH on Windows):
// both tools read, write and replace them as any other.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

const std::string HEX = ":0400000001020304F2\n:0400100005060708D2\n:00000001FF\n";
const std::string OBJ = "PC beep 0\n:0500000021222324254C\n:00000001FF\n";

// Three nested folders of 90 characters each, made in dir: a relative path
// of 272 characters, before the file name.
std::string make_deep_folder(const TempDir& dir) {
  std::string rel;
  for (char c : {'a', 'b', 'c'}) {
    rel += (rel.empty() ? "" : "/") + std::string(90, c);
    EXPECT_EQ(0, mkdir(dir.file(rel).c_str(), 0755)) << rel;
  }
  return rel;
}

// The names in a folder, sorted, without `.`, `..` and quor's lock file.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && !testing_support::is_lock_file(n)) names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The runs of both tools on the files in folder (of dir): their exit status
// and output (the folder's name taken out), then every file's bytes.
std::vector<std::string> runs_in(const TempDir& dir, const std::string& folder) {
  dir.write(folder + "/fw.hex", HEX);
  dir.write(folder + "/beep.obj", OBJ);
  const std::string at = folder + "/";
  const std::vector<std::vector<std::string>> runs = {
      {MORBEL_PATH, at + "fw.hex", "-IS", at + "fw.mot"},
      {QUOR_PATH, at + "app.lib", "+" + at + "beep.obj"},
      {QUOR_PATH, at + "app.lib", "-+" + at + "beep.obj"},  // replaces the library
      {QUOR_PATH, at + "app.lib"},
  };
  std::vector<std::string> seen;
  for (const auto& run : runs) {
    RunResult r = run_tool(run[0], {run.begin() + 1, run.end()}, dir.path());
    std::string out = r.out;
    for (size_t p; (p = out.find(at)) != std::string::npos;) out.erase(p, at.size());
    seen.push_back(std::to_string(r.status) + " " + out);
  }
  for (const std::string& name : files_in(dir.file(folder)))  // no temporary file left
    seen.push_back(name + ": " + dir.read(at + name));
  return seen;
}

TEST(LongPaths, FilesPastMaxPathWorkAsInAShortPath) {
  TempDir dir;
  ASSERT_EQ(0, mkdir(dir.file("short").c_str(), 0755));
  std::vector<std::string> expected = runs_in(dir, "short");
  ASSERT_EQ(8u, expected.size());
  ASSERT_EQ("0 ", expected[1].substr(0, 2)) << expected[1];
  EXPECT_EQ(expected, runs_in(dir, make_deep_folder(dir)));
}

}  // namespace
