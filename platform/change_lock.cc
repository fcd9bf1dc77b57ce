// Changes to one file wait for each other: the waiting, which both systems
// share (see change_lock.h).
#include "change_lock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "fs.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr auto FIRST_PAUSE = 2ms;
constexpr auto LONGEST_PAUSE = 50ms;
constexpr auto WAIT_NOTICED = 1s;

}  // namespace

change_lock::~change_lock() {
  if (handle_ != -1) release(handle_);
}

// The lock is tried, not waited for in the system: a lock held on another
// machine (or by another Wine server) is refused at once rather than waited
// for, on some file systems. A lock file that does not open or takes no lock
// is tried again the same way, for a while: the program that holds it may
// let it go.
bool change_lock::acquire(const std::string& path, const std::function<void()>& on_wait) {
  std::string lock_path = lock_file_for(path);
  // No plain file, or no folder to hold one: nothing can be put in its place.
  if (lock_path.empty() || !path_leads_somewhere(folder_of(lock_path))) return true;
  const auto start = std::chrono::steady_clock::now();
  auto unavailable_since = start;
  bool was_unavailable = false;
  bool said = false;
  for (auto pause = FIRST_PAUSE;; pause = std::min(pause * 2, LONGEST_PAUSE)) {
    intptr_t h = open_lock_file(lock_path, path);
    attempt got = h == -1 ? attempt::FAILED : try_lock(h);
    if (got == attempt::LOCKED) {
      handle_ = h;
      return true;
    }
    if (h != -1) release(h);  // a lock file another run holds is opened afresh each time
    const auto now = std::chrono::steady_clock::now();
    if (got == attempt::FAILED) {
      if (!was_unavailable) unavailable_since = now;
      was_unavailable = true;
      if (now - unavailable_since >= UNAVAILABLE_PATIENCE) return false;
    } else {
      was_unavailable = false;
    }
    if (!said && now - start >= WAIT_NOTICED) {
      said = true;
      if (on_wait) on_wait();
    }
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace platform
