// msgtable: checks that docs/messages.txt lists exactly the texts morbel and
// quor can print, and that the message tables of the READMEs and manual
// pages are made from it; with --write it makes the tables anew.
//
//   msgtable SOURCE_ROOT [--write]
//
// Exit status 0 when everything agrees (or was written), 1 otherwise.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "list_check.h"
#include "message_list.h"
#include "page_render.h"
#include "source_scan.h"

namespace {

// False only when the file cannot be opened, and *text is then left as it was; an empty file gives
// true and an empty text.
bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// Closes before testing the stream, because buffered text may reach the disk only then and a
// failure would otherwise go unseen.
bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

struct program_sources {
  const char* tool;
  const char* folder;
};
// A program added here also needs its pair in messages_test.cc.
constexpr program_sources PROGRAMS[] = {{"morbel", "convert"}, {"quor", "libmgr"}};

}  // namespace

int main(int argc, char** argv) {
  // A wrong command line exits with 2, apart from the 1 for problems found.
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--write")) {
    std::fprintf(stderr, "usage: msgtable SOURCE_ROOT [--write]\n");
    return 2;
  }
  const std::string root = argv[1];
  const bool write = argc == 3;
  std::string text, error;
  msgtable::message_list list;
  // A failed read skips the parser and leaves error empty, which is how the message below tells
  // the two failures apart.
  if (!read_file(root + "/docs/messages.txt", &text) ||
      msgtable::parse_message_list(text, &list, &error) != 0) {
    std::fprintf(stderr, "docs/messages.txt: %s\n",
                 error.empty() ? "cannot be read" : error.c_str());
    return 1;
  }
  // Differences are counted rather than ending the run, so one run reports them all.
  int problems = 0;
  for (const auto& p : PROGRAMS) {
    std::vector<msgtable::found_literal> found =
        msgtable::scan_folder(root + "/" + p.folder, p.folder, &error);
    // scan_folder signals failure through error alone and does not clear it, so error must be
    // empty before the call.
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    for (const std::string& line : msgtable::compare_with_sources(list, p.tool, found)) {
      std::fprintf(stderr, "%s\n", line.c_str());
      ++problems;
    }
  }
  for (const msgtable::page& pg : msgtable::pages()) {
    std::string old_text, new_text;
    if (!read_file(root + "/" + pg.path, &old_text)) {
      std::fprintf(stderr, "%s: cannot be read\n", pg.path.c_str());
      ++problems;
      continue;
    }
    // On failure new_text may hold half a page, so the page is skipped and never written.
    if (msgtable::splice_blocks(old_text, pg.form, pg.language, list, &new_text, &error) != 0) {
      std::fprintf(stderr, "%s: %s\n", pg.path.c_str(), error.c_str());
      ++problems;
      continue;
    }
    // A page that already agrees is not rewritten, even with --write.
    if (new_text == old_text) continue;
    if (!write) {
      std::fprintf(stderr, "%s: message tables out of date (make messages)\n", pg.path.c_str());
      ++problems;
    } else if (!write_file(root + "/" + pg.path, new_text)) {
      std::fprintf(stderr, "%s: cannot be written\n", pg.path.c_str());
      ++problems;
    } else {
      std::printf("%s: message tables made anew\n", pg.path.c_str());
    }
  }
  // With --write a page made anew is no problem, but differences between list and sources still
  // give 1.
  return problems == 0 ? 0 : 1;
}
