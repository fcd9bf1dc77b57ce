// The run table and the merge of a second half's runs, on tables built by
// hand.
#include "run_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "split_scan.h"

namespace convert {
namespace {

struct row {
  int64_t offset, length;
  uint32_t start;
};

std::vector<row> rows_of(const run_table& t) {
  std::vector<row> r;
  for (int i = 0; i < t.count(); ++i) r.push_back({t[i].offset, t[i].length, t[i].start});
  return r;
}

bool operator==(const row& a, const row& b) {
  return a.offset == b.offset && a.length == b.length && a.start == b.start;
}

TEST(RunTable, JoinsOnlyTheLastRunAndOnlyLikeWithLike) {
  run_table t(4);
  EXPECT_TRUE(t.add(0, 0x100, 16));
  EXPECT_TRUE(t.add(10, 0x110, 16));  // follows on: joins
  EXPECT_TRUE(t.add(20, 0x200, 4));
  EXPECT_TRUE(t.add(30, 0x120, 4));        // follows the first run, not the last
  EXPECT_TRUE(t.add(40, 0x124, 4, true));  // follows on, but relative
  EXPECT_FALSE(t.add(50, 0x300, 1));       // a fifth run
  EXPECT_TRUE(t.full());
  EXPECT_EQ(rows_of(t),
            (std::vector<row>{{0, 32, 0x100}, {20, 4, 0x200}, {30, 4, 0x120}, {40, 4, 0x124}}));
}

// Equal starts keep file order, whatever the table's size.
TEST(RunTable, SortIsStableByUnsignedStart) {
  run_table t;
  for (int i = 0; i < 60; ++i) t.add(i, i % 3 == 0 ? 0x80000000u : static_cast<uint32_t>(i % 2), 0);
  t.sort();
  for (int i = 1; i < t.count(); ++i) {
    ASSERT_LE(t[i - 1].start, t[i].start);
    if (t[i - 1].start == t[i].start) {
      EXPECT_LT(t[i - 1].offset, t[i].offset);
    }
  }
  EXPECT_EQ(t[t.count() - 1].start, 0x80000000u);
}

TEST(MergeRuns, AddsTheBaseToRelativeRunsAndJoinsAcrossTheBorder) {
  run_table first;
  first.add(0, 0x20000, 16);
  run_table half(RUN_TABLE_MAX + 2);
  half.add(100, 0x0010, 16, true);  // continues the first half's run once based
  half.add(200, 0x0100, 8, true);
  half.add(300, 0x5000, 8, false);  // after a base record: already absolute
  ASSERT_TRUE(merge_runs(half, 0x20000, first));
  EXPECT_EQ(rows_of(first),
            (std::vector<row>{{0, 32, 0x20000}, {200, 8, 0x20100}, {300, 8, 0x5000}}));
}

TEST(MergeRuns, OverflowsWhenTheTableOrTheHalfIsFull) {
  run_table first;
  for (int i = 0; i < RUN_TABLE_MAX; ++i) first.add(i, static_cast<uint32_t>(i * 0x100), 1);
  run_table half(RUN_TABLE_MAX + 2);
  half.add(1000, static_cast<uint32_t>(RUN_TABLE_MAX * 0x100 - 0x100 + 1),
           1);  // joins the last run
  run_table copy = first;
  EXPECT_TRUE(merge_runs(half, 0, copy));
  half.add(1001, 0x900000, 1);  // a 201st run
  copy = first;
  EXPECT_FALSE(merge_runs(half, 0, copy));

  run_table full_half(1);
  full_half.add(0, 0x10, 1);
  EXPECT_FALSE(full_half.add(1, 0x90, 1));
  run_table empty;
  EXPECT_FALSE(merge_runs(full_half, 0, empty));
}

}  // namespace
}  // namespace convert
