// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// True for the name of the lock file quor keeps beside a library it changed.
bool is_lock_file(const std::string& name);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // the file's bytes
  bool exists(const std::string& name) const;
  // Names in the folder, sorted; a library's lock file (.NAME.quor-lock),
  // which quor leaves beside it on purpose, is left out.
  std::vector<std::string> list() const;

 private:
  std::string path_;
};

}  // namespace testing_support
