// The message list against the programs' sources and against the pages
// whose message tables are made from it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "list_check.h"
#include "message_list.h"
#include "page_render.h"
#include "source_scan.h"

namespace {

using namespace msgtable;

// A file that cannot be opened reads as an empty text. For a page this still fails the test, since
// splice_blocks returns -1 when it finds no begin line.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Uses EXPECT_EQ because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a parse error the calling test therefore goes on with whatever
// the list holds.
message_list the_list() {
  message_list list;
  std::string error;
  EXPECT_EQ(parse_message_list(read_text(SOURCE_ROOT "/docs/messages.txt"), &list, &error), 0)
      << error;
  return list;
}

// Ends each line with a line end, so an empty report compares equal to "" and a failure prints the
// report as it would be read.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(message_list, holds_exactly_what_the_programs_print) {
  message_list list = the_list();
  // Tool name as the list writes it, then the source folder below SOURCE_ROOT. The folder also
  // serves as the label in front of file names. The same pairs stand in PROGRAMS in
  // msgtable_main.cc, and both must change together.
  const std::pair<const char*, const char*> programs[] = {{"morbel", "convert"},
                                                          {"quor", "libmgr"}};
  for (const auto& [tool, folder] : programs) {
    std::string error;
    std::vector<found_literal> found =
        scan_folder(std::string(SOURCE_ROOT) + "/" + folder, folder, &error);
    ASSERT_EQ(error, "");
    // A scan that finds nothing stops here with the folder's name, before every listed message is
    // compared against an empty set.
    ASSERT_FALSE(found.empty()) << folder;
    EXPECT_EQ(joined(compare_with_sources(list, tool, found)), "")
        << "add the message to docs/messages.txt (or drop the line that no source prints), then "
           "make messages";
  }
}

TEST(message_list, tables_in_the_pages_are_made_from_it) {
  message_list list = the_list();
  for (const page& pg : pages()) {
    std::string old_text = read_text(std::string(SOURCE_ROOT) + "/" + pg.path), new_text, error;
    // The page as it stands is both the input and the expected result: making the tables again
    // must change no byte. Broken markers end the test at once, while an outdated table lets the
    // remaining pages be checked too.
    ASSERT_EQ(splice_blocks(old_text, pg.form, pg.language, list, &new_text, &error), 0)
        << pg.path << ": " << error;
    // Compares inside EXPECT_TRUE so that a mismatch does not print two whole pages.
    EXPECT_TRUE(new_text == old_text)
        << pg.path << ": message tables out of date; run make messages";
  }
}

// A small list and small sources: what the check reports, exactly.
TEST(message_list, reports_an_unlisted_message_and_a_line_nothing_prints) {
  // Line positions matter here: the "Gone" record starts on the tenth line, which the second case
  // expects as docs/messages.txt:10. The doubled backslashes leave a backslash and an n in the
  // list text, for the parser to undo.
  const std::string list_text =
      "@group tool run\ntitle: Run\ntitle-ja: 実行\n"
      "@message tool run\nformat: \"Known [%s]!!!\\n\"\nargs: file\nargs-ja: ファイル名\n"
      "meaning: Known.\nmeaning-ja: 既知。\n"
      "@message tool run\nformat: \"Gone\\n\"\nmeaning: Gone.\nmeaning-ja: 無し。\n"
      "@text tool\nformat: \"usage\\n\"\nformat: \"%s\\n\\n\"\n";
  message_list list;
  std::string error;
  ASSERT_EQ(parse_message_list(list_text, &list, &error), 0) << error;

  struct scan_case {
    const char* what;
    const char* source;
    const char* report;
  };
  // In the third case the first comma of say ends its format, so "x" and "arg" are dropped, while
  // "Handed on\n" counts outside any say because it ends in a line end. In the fourth, the quote
  // in '"' must not open a string, and say_text is a different word from say.
  const scan_case cases[] = {
      {"every listed format printed",
       "void f() { platform::say(\"Known [%s]!!!\\n\", n); say(\"usage\\n\");\n"
       "say(\"Gone\\n\"); say(\"%s\\n\\n\", BANNER); }\n",
       ""},
      {"a new message, and a listed one printed nowhere",
       "void f() {\n  platform::say(\"Known [%s]!!!\\n\", n); say(\"usage\\n\"); say(\"%s\\n\\n\", "
       "b);\n"
       "  platform::say_err(\"Brand new %d\\n\", 3);\n}\n",
       "a.cc:3: \"Brand new %d\\n\" is not in the message list\n"
       "docs/messages.txt:10: tool never prints \"Gone\\n\"\n"},
      {"both sides of ?:, joined literals, a format handed on, arguments left out",
       "void f() { say(ok ? \"Known [%s]!!!\\n\" : \"Fresh\" \" one\\n\", name(\"x\"), \"arg\");\n"
       "out.open(path, \"Handed on\\n\"); say(\"usage\\n\"); say(\"%s\\n\\n\", \"BANNER\"); "
       "say(\"Gone\\n\"); }\n",
       "a.cc:1: \"Fresh one\\n\" is not in the message list\n"
       "a.cc:2: \"Handed on\\n\" is not in the message list\n"},
      {"comments, character literals and other calls do not count",
       "// say(\"Comment\\n\");\n/* say(\"Block\\n\") */ char q = '\"'; say_text(\"Shown\");\n"
       "void f() { say(\"Known [%s]!!!\\n\", n); say(\"usage\\n\"); say(\"%s\\n\\n\", b); "
       "say(\"Gone\\n\"); }\n",
       ""},
  };
  for (const scan_case& c : cases)
    EXPECT_EQ(joined(compare_with_sources(list, "tool", scan_source(c.source, "a.cc"))), c.report)
        << c.what;
}

TEST(message_list, refuses_records_it_cannot_show) {
  // In order: a message whose group was never declared, a conversion without a name in args, a
  // format without its quotes, and one format given twice for the same tool. Each breaks a single
  // rule, so the complaint shows which check fired.
  const std::pair<const char*, const char*> cases[] = {
      {"@message tool run\nformat: \"X\\n\"\nmeaning: X.\nmeaning-ja: X。\n", "no @group tool run"},
      {"@group tool run\ntitle: R\ntitle-ja: R\n@message tool run\nformat: \"X %s\\n\"\nmeaning: "
       "X.\n"
       "meaning-ja: X。\n",
       "one name for each of the 1 conversions"},
      {"@group tool run\ntitle: R\ntitle-ja: R\n@message tool run\nformat: X\\n\nmeaning: "
       "X.\nmeaning-ja: X。\n",
       "C string literal"},
      {"@text tool\nformat: \"A\\n\"\n@text tool\nformat: \"A\\n\"\n", "listed twice"},
  };
  for (const auto& [text, complaint] : cases) {
    message_list list;
    std::string error;
    EXPECT_EQ(parse_message_list(text, &list, &error), -1) << text;
    // Looks for a fragment only, so the rest of the error's wording may change freely.
    EXPECT_NE(error.find(complaint), std::string::npos) << error;
  }
}

// One record gathers the characters that need care: a half-width kana outside ASCII, a table bar,
// an option in code marks, a remedy that starts with a dot, and texts continued on a second line.
TEST(page_render, tables_in_both_languages_and_both_forms) {
  message_list list;
  std::string error;
  ASSERT_EQ(
      parse_message_list("@group t run\ntitle: Run\ntitle-ja: 実行\nnote: Note.\nnote-ja: 注。\n"
                         "@message t run\nformat: \"ｱ [%s] a|b\\n\"\nargs: file\nargs-ja: 名前\n"
                         "meaning: Bad. Use `-F` first.\n"
                         "remedy: .Try again, with a sentence long enough to run past the end of\n"
                         "  a roff input line.\n"
                         "meaning-ja: 悪い。\n  `-F` を使う。\nremedy-ja: 後で、再実行。\n",
                         &list, &error),
      0)
      << error;
  // The group's note is absent because only the roff form shows it. The bar in the message gets a
  // backslash, since a bare one would end the table cell.
  EXPECT_EQ(render_block(list, "t", page_form::MARKDOWN, page_language::EN),
            "| Message | Meaning | What to do |\n|---|---|---|\n| **Run** | | |\n"
            "| `ｱ [file] a\\|b` | Bad. Use `-F` first. | .Try again, with a sentence long enough "
            "to run past the "
            "end of a roff input line. |\n");
  // The continued Japanese meaning is joined without a blank, unlike the continued English remedy.
  EXPECT_EQ(render_block(list, "t", page_form::MARKDOWN, page_language::JA),
            "| メッセージ | 意味 | 対処 |\n|---|---|---|\n| **実行** | | |\n"
            "| `ｱ [名前] a\\|b` | 悪い。`-F` を使う。 | 後で、再実行。 |\n");
  // The remedy is 81 columns long, over the limit of 78, so it breaks at the last blank that fits,
  // after 75 columns. Its leading dot gets \& because roff would otherwise read the line as a
  // request.
  EXPECT_EQ(
      render_block(list, "t", page_form::ROFF, page_language::EN),
      ".SS Run\nNote.\n.TP\n\\fB\\[uFF71] [\\fIfile\\fB] a|b\\fR\nBad.\nUse \\fB\\-F\\fR first.\n"
      "\\&.Try again, with a sentence long enough to run past the end of a roff input\nline.\n");
  // The kana stays as it is on a Japanese page. Each \c joins a line to the next without a blank,
  // also between meaning and remedy; the last line has none, as nothing follows it.
  EXPECT_EQ(render_block(list, "t", page_form::ROFF, page_language::JA),
            ".SS 実行\n注。\n.TP\n\\fBｱ [\\fI名前\\fB] a|b\\fR\n悪い。\\c\n\\fB\\-F\\fR "
            "を使う。\\c\n後で、再実行。\n");

  std::string out;
  ASSERT_EQ(splice_blocks("# Top\n<!-- begin messages t -->\nold\n<!-- end messages t -->\nrest\n",
                          page_form::MARKDOWN, page_language::EN, list, &out, &error),
            0);
  EXPECT_EQ(out, "# Top\n<!-- begin messages t -->\n" +
                     render_block(list, "t", page_form::MARKDOWN, page_language::EN) +
                     "<!-- end messages t -->\nrest\n");
  // Without an end marker the rest of the page would be swallowed, so the call must fail. By then
  // out already holds the begin line and a new table, which is why callers must look at the result
  // before using it.
  EXPECT_EQ(splice_blocks("<!-- begin messages t -->\nold\n", page_form::MARKDOWN,
                          page_language::EN, list, &out, &error),
            -1);
}

}  // namespace
