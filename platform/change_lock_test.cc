#include "platform/change_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

// The lock belongs to the open lock file, not to the process: two locks
// taken in one process exclude each other as two runs do (a record lock of
// the process would let the second through at once), and the second has it
// once the first is let go.
TEST(change_lock, TwoLocksInOneProcessTakeTurns) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a page runs one tool at a time: no lock";
#endif
  TempDir dir;
  dir.write("x.lib", "");
  const std::string library = dir.file("x.lib");
  auto first = std::make_unique<platform::change_lock>();
  ASSERT_TRUE(first->acquire(library));

  std::atomic<bool> second_waits{false};
  std::atomic<bool> second_has_it{false};
  std::thread second([&] {
    platform::change_lock lock;
    bool got = lock.acquire(library, [&second_waits] { second_waits = true; });
    second_has_it = got;
  });
  // The second says it waits (after a second), or, wrongly, has the lock.
  while (!second_waits && !second_has_it)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(second_has_it) << "the second lock was had while the first held it";
  first.reset();
  second.join();
  EXPECT_TRUE(second_has_it);
}

}  // namespace
