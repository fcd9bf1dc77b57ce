// Changes to one file wait for each other.
//
// A run that changes a library holds this lock from before it reads the
// library until its new library is in place, so two runs started together
// (make -j) never both read the old library and lose one change. The lock
// belongs to the operating system: a run that is killed releases it, so it
// never blocks the next one. A second run waits silently. Readers take no
// lock. One implementation per system: change_lock_posix.cc (flock on the
// folder that holds the file, which outlives every replacement of the file)
// and change_lock_win32.cc (a named mutex of the file's full path).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class change_lock {
 public:
  change_lock() = default;
  ~change_lock();  // releases the lock
  change_lock(const change_lock&) = delete;
  change_lock& operator=(const change_lock&) = delete;

  // Waits until this run may change the file at path. False when no lock
  // can be had (a folder that cannot be opened); the caller then goes on
  // unguarded, as before locks existed.
  bool acquire(const std::string& path);

 private:
  intptr_t handle_ = -1;
};

}  // namespace platform
