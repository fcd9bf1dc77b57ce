// Fuzz target: library text read by a delete of one of its function names
// (the first byte chooses which). On a library that loads, the delete writes
// a library that loads again with no name it did not have, and that is the
// old library's lines (as quor writes them back) less one contiguous block of
// whole lines, or the library untouched. On a file (one input in
// FILE_RUN_EVERY) the delete writes the same bytes and leaves no temporary.
#include <string>

#include "quor_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  if (size == 0) return 0;
  const std::string before(reinterpret_cast<const char*>(data), size);
  libmgr::key_table& table = empty_table();
  if (!load_and_check(table, before)) return 0;  // quor stops before any option
  std::set<std::string> names_before = checked_key_table(table);
  std::vector<std::string> names = function_names(before);
  std::string target = names.empty() ? "absent" : names[data[0] % names.size()];

  std::string after;
  delete_text(before, target, &after);
  if (on_files(data, size)) {
    // Text after a 0x1A, which no reader sees, or a CR that ends a line
    // alone, refuses every change of the file: the change would drop that
    // text or join those lines.
    const size_t eot = before.find('\x1A');
    const std::string text = before.substr(0, eot);
    bool lone_cr = false;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      lone_cr = lone_cr || (text[i] == '\r' && text[i + 1] != '\r' && text[i + 1] != '\n');
    const bool hidden_text =
        lone_cr || (eot != std::string::npos &&
                    before.find_first_not_of("\x1A\r\n", eot) != std::string::npos);
    std::string library = write_file("x.lib", before);
    libmgr::fault f = libmgr::delete_module(empty_table<1>(), library, target);
    check_no_temporary();
    if (hidden_text) {
      check(f.kind == libmgr::fault_kind::LIBRARY_AFTER_END_OF_TEXT ||
                f.kind == libmgr::fault_kind::LIBRARY_LONE_CR,
            "a delete on a file with text after a 0x1A or a lone CR was not refused");
      check(read_file(library) == before, "a refused delete changed the file");
    } else {
      check(!f, "the delete on a file failed");
      check(read_file(library) == after, "the delete on a file wrote other bytes than on memory");
    }
  }
  check(load_and_check(table, after), "delete wrote a library that does not load");
  for (const std::string& n : checked_key_table(table))
    check(names_before.count(n) == 1, "delete made a new name: " + n);
  if (after == before) return 0;

  std::vector<std::string> old_lines = text_lines(before);
  // Every line as written ends in CR LF (a first line may carry a mark of
  // its own behind the one the next reader skips); as read, the lines are
  // the old ones less one block.
  check(written_back(text_lines(after, false)) == after,
        "delete wrote a line without CR LF inside the library");
  std::vector<std::string> new_lines = text_lines(after);
  size_t head = 0;
  while (head < new_lines.size() && head < old_lines.size() && new_lines[head] == old_lines[head])
    ++head;
  size_t tail = 0;
  while (tail < new_lines.size() - head && tail < old_lines.size() - head &&
         new_lines[new_lines.size() - 1 - tail] == old_lines[old_lines.size() - 1 - tail])
    ++tail;
  check(head + tail == new_lines.size() && new_lines.size() < old_lines.size(),
        "delete did more than take out one block of lines");
  return 0;
}
