/*
 * Gives each test a folder under a random name and removes the tree when the object goes. The
 * constructor settles path_, and the other methods work below it. Links are looked at, not
 * followed, both in removal and in exists.
 */
#include "temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Removes path and all below it; a folder a test made unreadable or
// read-only is opened up first.
void remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st)) return;
  if (fs::is_directory(st)) {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(path, ec)) remove_tree(e.path());
  }
  // fs::remove takes only an empty folder, so the entries above had to go first.
  fs::remove(path, ec);
}

}  // namespace

bool is_lock_file(const std::string& name) { return name.ends_with(".quor-lock"); }

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 next(seed());
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::ostringstream name;
    name << "tessvar-test-" << std::hex << next();
    // The system's folder for temporary files: TMPDIR, else /tmp on POSIX.
    fs::path candidate = fs::temp_directory_path() / name.str();
    // False when the folder already exists: path_ stays empty and the loop draws another name.
    if (fs::create_directory(candidate)) path_ = candidate.generic_string();
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() { remove_tree(path_); }

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  // A file that cannot be opened reads as this text, so a comparison fails on it instead of an
  // exception ending the test.
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ec;
  // A link whose target is gone still counts as present.
  return fs::exists(fs::symlink_status(file(name), ec));
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(path_, ec)) {
    std::string n = e.path().filename().string();
    if (!is_lock_file(n)) names.push_back(n);
  }
  // Directory order is unspecified; sorted, two lists of the same names compare equal.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
