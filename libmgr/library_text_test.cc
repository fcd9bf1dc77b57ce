// quor's text work on memory: the parts of the operations read object and
// library text from whatever input they are handed and write module text to
// whatever output, with the key table the caller gives them.
#include <gtest/gtest.h>

#include <string>

#include "append_module.h"
#include "delete_module.h"
#include "key_table.h"
#include "quor_fixtures.h"
#include "show_library.h"

namespace {

using namespace libmgr;

std::string crlf(const std::string& text) {
  std::string s;
  for (char c : text) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return s;
}

// The fixtures of quor's tests (tests/quor_fixtures.h), with CR LF as files
// have them.
using quor_test::BEEP_MODULE;
using quor_test::SAMPLE_MODULE_SHORT;
using quor_test::SAMPLE_OBJ_SHORT;

TEST(LibraryText, FirstPassGivesTheExtentsAndConsultsTheTableItIsGiven) {
  key_table names;
  ASSERT_EQ(key_answer::ADDED, names.lib_name_register("beep"));
  platform::in_file object;
  object.open_memory(crlf(SAMPLE_OBJ_SHORT));
  object_summary summary;
  ASSERT_FALSE(gather_object(names, object, &summary));
  EXPECT_EQ((module_extent{0x30, 4}), summary.extent);
  EXPECT_EQ(3, summary.function_count);
  EXPECT_EQ(4, names.key_count());
  for (const char* name : {"beep", "main", "wait", "count"})
    EXPECT_EQ(key_presence::HELD, names.lib_name_find(name)) << name;

  key_table holds_wait;
  ASSERT_EQ(key_answer::ADDED, holds_wait.lib_name_register("wait"));
  ASSERT_TRUE(object.seek(0));
  fault taken = gather_object(holds_wait, object, &summary);
  EXPECT_EQ(fault_kind::NAME_TAKEN, taken.kind);
  EXPECT_EQ("wait", taken.subject);
}

// CR LF text read more than once, as the operations read it: the append
// reads the object twice, the delete the library three times.
TEST(LibraryText, AppendThenDeleteGivesTheLibraryBack) {
  key_table names;
  platform::in_file base;
  base.open_memory(crlf(BEEP_MODULE));
  ASSERT_FALSE(load_library_text(names, base));

  platform::in_file object;
  object.open_memory(crlf(SAMPLE_OBJ_SHORT));
  object_summary summary;
  ASSERT_FALSE(gather_object(names, object, &summary));
  std::string appended;
  platform::out_file out;
  out.attach_memory(&appended);
  ASSERT_TRUE(base.seek(0));
  copy_library_text(base, out);
  ASSERT_TRUE(object.seek(0));
  write_module(object, summary.extent, out);
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(crlf(BEEP_MODULE) + crlf(SAMPLE_MODULE_SHORT), appended);

  ASSERT_TRUE(object.seek(0));
  const std::string name = first_function_name(object);
  EXPECT_EQ("main", name);
  platform::in_file library;
  library.open_memory(appended);
  long start = find_module(library, name);
  EXPECT_EQ(6, start);  // the module start line after the six lines of beep's module
  EXPECT_TRUE(show_module(library, start));
  std::string deleted;
  platform::out_file rest;
  rest.attach_memory(&deleted);
  EXPECT_TRUE(copy_without_module(library, start, rest));
  ASSERT_TRUE(rest.flush());
  EXPECT_EQ(crlf(BEEP_MODULE), deleted);
}

}  // namespace
