#include "run_error.h"

#include "platform/console.h"

namespace convert {
namespace {

struct fault_text {
  fault what;
  // Holds at most one %s, because say_error() passes exactly one string; a format without it
  // ignores the argument.
  const char* format;  // takes the subject, or nothing
  bool names_file;     // the subject is a file name, shown as names are
  bool on_stderr = false;
};

// Every text a run fails with (docs/messages.txt).
constexpr fault_text FAULT_TEXTS[] = {
    {fault::NO_INPUT, "ファイルが有りません [%s]\n", true},
    {fault::SAME_NAME, "入出力ファイル名が同一です\n", false},
    {fault::SAME_AS_CONSOLE, "入出力ファイル名が同一です\n", false, true},
    {fault::NO_OUTPUT_NAME, "出力ファイル名を指定して下さい\n", false},
    {fault::BAD_OUTPUT_NAME, "出力ファイル名が間違っています\n", false},
    {fault::OPEN, "File open error [%s]!!!\n", true},
    {fault::OPEN_UNNAMED, "File open error!!!\n", false},
    {fault::READ, "File read error [%s]!!!\n", true},
    {fault::WRITE, "File write error [%s]!!!\n", true},
    {fault::TOO_LARGE, "File too large [%s]!!!\n", true},
    {fault::NOT_IHEX, "Intel HEX ﾌｫｰﾏｯﾄ では有りません\n", false},
    {fault::NOT_SREC, "ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n", false},
    {fault::NOT_ASCENDING, "アドレスが昇順になっていません\n", false},
    {fault::BAD_LINE, "ERROR %s\n", false},
    {fault::LINE_TOO_LONG, "Line too long [%s...]!!!\n", false},
    {fault::TABLE_FULL, "Table over flow\n", false},
    {fault::NO_FORM, "infile format error\n", false},
};

// The characters of a long line's start its message shows.
constexpr size_t SHOWN_START = 16;

// A line as a message shows it: a NUL byte (a binary file given as text)
// as ^@, the way terminals show it, where it would end the text.
std::string shown_line(const std::string& line) {
  std::string shown;
  shown.reserve(line.size());
  for (char c : line) {
    if (c == '\0') {
      shown.push_back('^');
      c = '@';
    }
    shown.push_back(c);
  }
  return shown;
}

}  // namespace

run_error too_long(std::string_view line) {
  return {fault::LINE_TOO_LONG, std::string(line.substr(0, SHOWN_START))};
}

void say_error(const run_error& e) {
  for (const fault_text& t : FAULT_TEXTS) {
    if (t.what != e.what) continue;
    const std::string subject =
        t.names_file ? platform::shown_name(e.subject) : shown_line(e.subject);
    if (t.on_stderr)
      platform::say_err(t.format, subject.c_str());
    else
      platform::say(t.format, subject.c_str());
    return;
  }
}

}  // namespace convert
