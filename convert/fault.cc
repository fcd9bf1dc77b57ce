#include "fault.h"

#include "platform/console.h"

namespace convert {
namespace {

// How a kind is told: its format, which takes the subject or nothing.
struct fault_text {
  const char* format;  // null: nothing to say
  bool names_file;     // the subject is a file name, shown as names are
  bool on_stderr;
};

// Every text a run fails with (docs/messages.txt). No default: a new kind
// without its text does not compile (-Werror=switch).
fault_text text_of(fault_kind kind) {
  switch (kind) {
    case fault_kind::NONE:
    case fault_kind::QUIET:
      return {nullptr, false, false};
    case fault_kind::NO_INPUT:
      return {"ファイルが有りません [%s]\n", true, false};
    case fault_kind::SAME_NAME:
      return {"入出力ファイル名が同一です\n", false, false};
    case fault_kind::SAME_AS_CONSOLE:
      return {"入出力ファイル名が同一です\n", false, true};
    case fault_kind::NO_OUTPUT_NAME:
      return {"出力ファイル名を指定して下さい\n", false, false};
    case fault_kind::BAD_OUTPUT_NAME:
      return {"出力ファイル名が間違っています\n", false, false};
    case fault_kind::OPEN:
      return {"File open error [%s]!!!\n", true, false};
    case fault_kind::OPEN_UNNAMED:
      return {"File open error!!!\n", false, false};
    case fault_kind::READ:
      return {"File read error [%s]!!!\n", true, false};
    case fault_kind::WRITE:
      return {"File write error [%s]!!!\n", true, false};
    case fault_kind::TOO_LARGE:
      return {"File too large [%s]!!!\n", true, false};
    case fault_kind::NOT_IHEX:
      return {"Intel HEX ﾌｫｰﾏｯﾄ では有りません\n", false, false};
    case fault_kind::NOT_SREC:
      return {"ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n", false, false};
    case fault_kind::NOT_ASCENDING:
      return {"アドレスが昇順になっていません\n", false, false};
    case fault_kind::BAD_LINE:
      return {"ERROR %s\n", false, false};
    case fault_kind::LINE_TOO_LONG:
      return {"Line too long [%s...]!!!\n", false, false};
    case fault_kind::TABLE_FULL:
      return {"Table over flow\n", false, false};
    case fault_kind::NO_FORM:
      return {"infile format error\n", false, false};
  }
  return {nullptr, false, false};  // no kind of ours
}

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

fault too_long(std::string_view line) {
  return {fault_kind::LINE_TOO_LONG, std::string(line.substr(0, SHOWN_START))};
}

void say_fault(const fault& f) {
  const fault_text t = text_of(f.kind);
  if (t.format == nullptr) return;
  const std::string subject =
      t.names_file ? platform::shown_name(f.subject) : shown_line(f.subject);
  if (t.on_stderr)
    platform::say_err(t.format, subject.c_str());
  else
    platform::say(t.format, subject.c_str());
}

}  // namespace convert
