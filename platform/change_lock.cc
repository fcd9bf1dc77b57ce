// Changes to one file wait for each other: the waiting, which both systems
// share (see change_lock.h).
#include "change_lock.h"

#include <algorithm>
#include <chrono>
#include <thread>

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
// for, on some file systems.
bool change_lock::acquire(const std::string& path, const std::function<void()>& on_wait) {
  std::string lock_path = lock_file_for(path);
  intptr_t h = lock_path.empty() ? -1 : open_lock_file(lock_path);
  if (h == -1) return false;
  const auto start = std::chrono::steady_clock::now();
  bool said = false;
  for (auto pause = FIRST_PAUSE;; pause = std::min(pause * 2, LONGEST_PAUSE)) {
    attempt got = try_lock(h);
    if (got == attempt::LOCKED) {
      handle_ = h;
      return true;
    }
    if (got == attempt::FAILED) {
      release(h);
      return false;
    }
    if (!said && std::chrono::steady_clock::now() - start >= WAIT_NOTICED) {
      said = true;
      if (on_wait) on_wait();
    }
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace platform
