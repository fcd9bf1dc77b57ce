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
// killed releases it. Every build locks the same thing, the first byte of
// the lock file, so the POSIX and the Windows build (under Wine, or on a PC
// through Samba) exclude each other too. One implementation per system:
// change_lock_posix.cc (an open-file-description record lock, which belongs
// to the open file as flock did: two opens in one process exclude each
// other) and change_lock_win32.cc (LockFileEx); the waiting is shared, in
// change_lock.cc.
//
// No change runs unguarded: a lock file that cannot be opened or locked
// (another program holds it without sharing, the folder takes no new file)
// is tried again as a held lock is, for UNAVAILABLE_PATIENCE, and then the
// caller is told.
#pragma once

#include <chrono>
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
  // when no lock could be had for UNAVAILABLE_PATIENCE: the caller must not
  // change the file. A path that is no plain file (a folder, a device) or
  // whose folder does not exist needs no lock, as nothing can be put in its
  // place: true at once.
  bool acquire(const std::string& path, const std::function<void()>& on_wait = {});

  // How long a lock file that cannot be opened or locked is tried again. A
  // lock held by another run is waited for as long as that run lasts.
  static constexpr std::chrono::milliseconds UNAVAILABLE_PATIENCE{5000};

  // The lock file that guards path.
  static std::string lock_file_for(const std::string& path);

 private:
  enum class attempt { LOCKED, BUSY, FAILED };
  // -1 when it does not open; path is the file the lock guards.
  static intptr_t open_lock_file(const std::string& lock_path, const std::string& path);
  static attempt try_lock(intptr_t handle);
  static void release(intptr_t handle);  // unlocks and closes

  intptr_t handle_ = -1;
};

}  // namespace platform
