// The file system on POSIX systems (see fs.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "fs.h"

namespace platform {
namespace {

// Answers questions about paths with stat, which follows links, and lstat, which does not, and
// changes folder entries with unlink and rename. Links are resolved one hop at a time, read_link
// fetching the target and folder_of anchoring a relative one; this limit turns a loop into an
// empty result.
constexpr int MAX_LINK_HOPS = 40;

std::string read_link(const std::string& path) {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long target without an error, so a full buffer may hold only part: 256 bytes
    // in 256 means another try with 512.
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string resolve_links(std::string path) {
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat st;
    // A path that does not exist yet also ends the chain.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target = read_link(path);
    if (target.empty()) return {};
    // A relative target counts from the link's folder: ../c in /a/b/link becomes /a/b/../c.
    if (target[0] != '/') target = folder_of(path) + "/" + target;
    path = target;
  }
  return {};
}

bool path_exists(const std::string& path) {
  struct stat st;
  // lstat catches the dangling link that stat misses.
  return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

bool path_leads_somewhere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool standard_output_is(const std::string& path) {
  struct stat out, st;
  if (fstat(STDOUT_FILENO, &out) != 0 || stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(out.st_mode) && !S_ISFIFO(out.st_mode) && !S_ISSOCK(out.st_mode)) return false;
  return out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/x" the cut below would leave an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

move_result move_over(const std::string& from, const std::string& to) {
  // rename fails across file systems, which gives FAILED.
  return std::rename(from.c_str(), to.c_str()) == 0 ? move_result::MOVED : move_result::FAILED;
}

// A folder that refuses fsync changes nothing about the file's contents.
void sync_folder_of(const std::string& path) {
  int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace platform
