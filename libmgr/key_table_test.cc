/*
 * Checks the key table through its public calls: registering, finding, ranking, filling to the
 * limit and resetting, mostly on library function names. Expected keys are built here as the name
 * plus the kind character, so the stored rows are compared with text the table did not produce.
 * Two tests also redirect descriptor 2 for a while, to show that a refusal prints nothing until a
 * caller passes the answer to say_refusal.
 */
#include "key_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fault.h"
#include "platform/sjis.h"

namespace {

// Captures what is written to standard error (descriptor 2) while alive.
class StderrCapture {
 public:
  // Descriptor 2 is duplicated before dup2 replaces it; in the other order the original target
  // would be lost and could not be put back.
  StderrCapture() : file_(std::tmpfile()), saved_(dup(2)) { dup2(fileno(file_), 2); }
  ~StderrCapture() { restore(); }
  std::string text() {
    // Reading ends the capture: whatever is written to standard error after this goes to its
    // former target. The rewind is needed because descriptor 2 shared the file's offset, which the
    // writes left at their end.
    restore();
    std::string s;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) s += static_cast<char>(c);
    return s;
  }

 private:
  void restore() {
    // -1 marks a capture already ended, so the destructor does nothing after text() has been
    // called.
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_;
  int saved_;
};

using namespace libmgr;

// Every test starts on a table of its own.
class KeyTableTest : public ::testing::Test {
 protected:
  key_table table;
};

std::string lib_key(const std::string& name) { return name + KEY_KIND_LIB_FUNCTION; }

// "f" and a number (appended, which keeps GCC 12 from a false -Wrestrict).
std::string numbered(int i) {
  std::string s = "f";
  s += std::to_string(i);
  return s;
}

constexpr key_presence HELD = key_presence::HELD;
constexpr key_presence ABSENT = key_presence::ABSENT;
constexpr key_answer ADDED = key_answer::ADDED;

TEST_F(KeyTableTest, EmptyTableFindsNothing) {
  EXPECT_EQ(ABSENT, table.lib_name_find("main"));
  EXPECT_EQ(ABSENT, table.lookup(lib_key("main")));
  // With no rows the search bounds start as 0 and 1, already adjacent, so no row is read and the
  // rank is 0.
  EXPECT_EQ(0, table.rank(lib_key("main")));
}

TEST_F(KeyTableTest, NamesAreCaseSensitive) {
  ASSERT_EQ(ADDED, table.lib_name_register("main"));
  EXPECT_EQ(HELD, table.lib_name_find("main"));
  EXPECT_EQ(ABSENT, table.lib_name_find("Main"));
  // The kind character closes the key: "mai4" is no prefix of "main4", and the lookup compares
  // whole keys.
  EXPECT_EQ(ABSENT, table.lib_name_find("mai"));
  EXPECT_EQ(ABSENT, table.lib_name_find("mainx"));
}

// The table answers and prints nothing; its caller tells the refusal.
TEST_F(KeyTableTest, SecondRegistrationIsRefusedAndToldByTheCaller) {
  ASSERT_EQ(ADDED, table.lib_name_register("main"));
  StderrCapture quiet;
  EXPECT_EQ(key_answer::ALREADY_HELD, table.lib_name_register("main"));
  EXPECT_EQ("", quiet.text());
  EXPECT_EQ(1, table.key_count());
  StderrCapture err;
  say_refusal(key_answer::ALREADY_HELD, "main");
  EXPECT_EQ(platform::to_sjis("２重定義 [main]\r\n"), err.text());
}

TEST_F(KeyTableTest, RowsStayInAscendingOrder) {
  for (const char* name : {"c", "b", "a"}) ASSERT_EQ(ADDED, table.lib_name_register(name));
  ASSERT_EQ(3, table.key_count());
  EXPECT_EQ(lib_key("a"), table.row(1));
  EXPECT_EQ(lib_key("b"), table.row(2));
  EXPECT_EQ(lib_key("c"), table.row(3));
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(HELD, table.lib_name_find(name)) << name;
}

TEST_F(KeyTableTest, RankCountsTheRowsBelowTheKey) {
  ASSERT_EQ(ADDED, table.lib_name_register("a"));
  ASSERT_EQ(ADDED, table.lib_name_register("c"));
  struct Case {
    const char* name;
    int rank;
  } cases[] = {
      {"a", 0},  // found in row 1
      {"b", 1},  // would go between a and c
      {"c", 1},  // found in row 2
      {"d", 2},  // after every row
      {"", 0},   // the bare kind character sorts before every name
      {"ab", 1},
  };
  for (const Case& c : cases) {
    // For "b" the bounds start at 0 and 3; row 1, "a4", is below "b4" and row 2, "c4", above,
    // which leaves 1. "ab4" also follows "a4", since '4' sorts before 'b'.
    EXPECT_EQ(c.rank, table.rank(lib_key(c.name))) << c.name;
  }
}

TEST_F(KeyTableTest, RankOfAHeldKeyGivesItsRow) {
  ASSERT_EQ(ADDED, table.lib_name_register("beep"));
  EXPECT_EQ(HELD, table.lookup(lib_key("beep")));
  EXPECT_EQ(lib_key("beep"), table.row(table.rank(lib_key("beep")) + 1));
}

TEST_F(KeyTableTest, ShiftJisNamesSortAfterAscii) {
  const std::string kanji = platform::to_sjis("ライブラリ");
  ASSERT_EQ(ADDED, table.lib_name_register(kanji));
  ASSERT_EQ(ADDED, table.lib_name_register("zeta"));
  EXPECT_EQ(HELD, table.lib_name_find(kanji));
  EXPECT_EQ(HELD, table.lib_name_find("zeta"));
  // Lead bytes of two-byte Shift-JIS characters are 0x81 or higher, above 'z' (0x7A). Compared as
  // signed values they would be negative and this order would flip.
  EXPECT_EQ(lib_key("zeta"), table.row(1));
  EXPECT_EQ(lib_key(kanji), table.row(2));
}

TEST_F(KeyTableTest, HoldsFourThousandNamesAndRefusesMore) {
  // Registered in descending order, so every insertion moves every row.
  for (int i = KEY_TABLE_MAX - 1; i >= 0; --i) {
    ASSERT_EQ(ADDED, table.lib_name_register(numbered(i))) << i;
  }
  for (int i = 0; i < KEY_TABLE_MAX; ++i) ASSERT_EQ(HELD, table.lib_name_find(numbered(i))) << i;
  // Byte order is not numeric order: "f104" (f10) sorts before "f24" (f2). So neighbours are
  // compared, and the strict test rules out duplicates too.
  for (int r = 2; r <= table.key_count(); ++r) ASSERT_LT(table.row(r - 1), table.row(r));

  StderrCapture quiet;
  EXPECT_EQ(key_answer::TABLE_FULL, table.lib_name_register("one_more"));
  EXPECT_EQ("", quiet.text());
  EXPECT_EQ(KEY_TABLE_MAX, table.key_count());
  EXPECT_EQ(ABSENT, table.lib_name_find("one_more"));
}

TEST_F(KeyTableTest, ResetEmptiesTheTableForTheSameNamesAgain) {
  for (const char* name : {"main", "wait", "count"})
    ASSERT_EQ(ADDED, table.lib_name_register(name));
  table.key_table_reset();
  EXPECT_EQ(0, table.key_count());
  for (const char* name : {"main", "wait", "count"})
    EXPECT_EQ(ABSENT, table.lib_name_find(name)) << name;
  for (const char* name : {"main", "wait", "count"})
    EXPECT_EQ(ADDED, table.lib_name_register(name)) << name;
}

TEST_F(KeyTableTest, KindCharacterIsPartOfTheKey) {
  // A constant named main ('0') is another key than the library function main.
  ASSERT_EQ(ADDED, table.insert(typed_key("main", '0')));
  EXPECT_EQ(ABSENT, table.lib_name_find("main"));
  ASSERT_EQ(ADDED, table.lib_name_register("main"));
  EXPECT_EQ(2, table.key_count());
  // '0' sorts before '4', so "main0" keeps row 1 and "main4" goes in after it.
  EXPECT_EQ(typed_key("main", '0'), table.row(1));
}

TEST_F(KeyTableTest, EachTableHoldsItsOwnNames) {
  key_table other;
  ASSERT_EQ(ADDED, table.lib_name_register("main"));
  EXPECT_EQ(ABSENT, other.lib_name_find("main"));
  EXPECT_EQ(ADDED, other.lib_name_register("main"));
  other.key_table_reset();
  EXPECT_EQ(HELD, table.lib_name_find("main"));
}

TEST_F(KeyTableTest, LongNamesAreHeldWhole) {
  const std::string long_name(300, 'n');
  ASSERT_EQ(ADDED, table.lib_name_register(long_name));
  EXPECT_EQ(HELD, table.lib_name_find(long_name));
  // If keys were cut to 96 characters of the name, this prefix would be found.
  EXPECT_EQ(ABSENT, table.lib_name_find(long_name.substr(0, 96)));
}

}  // namespace
