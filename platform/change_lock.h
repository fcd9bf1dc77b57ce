// Changes to one file wait for each other.
//
// A run that changes a library holds this lock from before it reads the
// library until its new library is in place, so two runs started together
// (make -j) never both read the old library and lose one change. Readers take
// no lock.
//
// The lock is taken through the file system, on a lock file beside the file:
// `.NAME.quor-lock`, NAME the file's own name in its folder (links followed;
// on Windows the long name, whatever short name or case was typed). So every
// spelling of the path (`..`, another drive letter, a UNC path, a linked
// folder) meets the same lock, and so do runs on two machines that share the
// folder, since a file server honours the lock. The lock file stays: removing
// it would let a run that has just opened it lock a file that no other run
// finds any more. The lock belongs to the operating system: a run that is
// killed releases it. One implementation per system: change_lock_posix.cc
// (flock) and change_lock_win32.cc (LockFileEx); the waiting is shared, in
// change_lock.cc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class change_lock {
 public:
  change_lock() = default;
  ~change_lock();  // releases the lock
  change_lock(const change_lock&) = delete;
  change_lock& operator=(const change_lock&) = delete;

  // Waits until this run may change the file at path; on_wait, when given,
  // runs once when the wait has lasted a second (the caller says so). False
  // when no lock can be had (the folder takes no lock file, or path is no
  // plain file); the caller then goes on unguarded, as before locks existed.
  bool acquire(const std::string& path, const std::function<void()>& on_wait = {});

  // The lock file that guards path.
  static std::string lock_file_for(const std::string& path);

 private:
  enum class attempt { LOCKED, BUSY, FAILED };
  static intptr_t open_lock_file(const std::string& lock_path);  // -1 when it does not open
  static attempt try_lock(intptr_t handle);
  static void release(intptr_t handle);  // unlocks and closes

  intptr_t handle_ = -1;
};

}  // namespace platform
