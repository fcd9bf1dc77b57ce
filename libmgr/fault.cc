// The texts of quor's faults (see fault.h): each kind's format is here and
// nowhere else.
#include "fault.h"

#include "platform/console.h"

namespace libmgr {

namespace {

// How a fault's subject is shown: a path as the user typed it, a name as
// read from a file.
enum class shown_as { PATH, TEXT };

struct fault_text {
  const char* format;  // its one %s is the subject; none on standard error; null: no text
  shown_as subject;
  bool on_stderr;
};

// No default: a new kind without its text does not compile (-Werror=switch).
fault_text text_of(fault_kind kind) {
  switch (kind) {
    case fault_kind::NONE:
      return {nullptr, shown_as::PATH, false};
    case fault_kind::FILE_OPEN:
      return {"File open error [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::FILE_WRITE:
      return {"File write error [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::NAME_TAKEN:
      return {"２重登録です [%s]\n", shown_as::TEXT, false};
    case fault_kind::NAME_TWICE:
      return {"２重定義されています [%s]\n", shown_as::TEXT, false};
    case fault_kind::NAME_NOT_REGISTERED:
      return {"ライブラリ名登録に失敗しました [%s]\n", shown_as::TEXT, false};
    case fault_kind::LOCK_UNAVAILABLE:
      return {"ライブラリをロックできません [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::SAME_AS_CONSOLE:
      return {"入出力ファイル名が同一です\n", shown_as::PATH, true};
    case fault_kind::LOG_NOT_WRITTEN:
      return {"標準出力に書き込めません!!!\n", shown_as::PATH, true};
    case fault_kind::OBJECT_MODULE_START:
      return {"S で始まる行は登録できません [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::OBJECT_NO_END_RECORD:
      return {"エンドレコードがありません [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::OBJECT_NAMELESS_FUNCTION:
      return {"関数名のない関数行があります [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::OBJECT_NOT_TEXT:
      return {"テキストファイルではありません [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::OBJECT_AFTER_END_RECORD:
      return {"エンドレコードの後ろに行があります [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::LIBRARY_LONE_CR:
      return {"ライブラリに CR だけの改行があります [%s]!!!\n", shown_as::PATH, false};
    case fault_kind::LIBRARY_AFTER_END_OF_TEXT:
      return {"ライブラリの 1A(EOF) の後ろに行があります [%s]!!!\n", shown_as::PATH, false};
  }
  return {nullptr, shown_as::PATH, false};  // no kind of ours
}

}  // namespace

void say_fault(const fault& f) {
  const fault_text t = text_of(f.kind);
  if (t.format == nullptr) return;
  if (t.on_stderr) {  // these texts name nothing
    platform::say_err(t.format, "");
    return;
  }
  std::string shown = t.subject == shown_as::PATH ? platform::shown_name(f.subject)
                                                  : platform::shown_text(f.subject);
  platform::say(t.format, shown.c_str());
}

void say_refusal(key_answer answer, const std::string& name) {
  switch (answer) {
    case key_answer::ADDED:
      return;
    case key_answer::TABLE_FULL:
      platform::say_err("key table overflow (max:%d)!!!\n", KEY_TABLE_MAX);
      return;
    case key_answer::ALREADY_HELD:
      platform::say_err("２重定義 [%s]\n", platform::shown_text_err(name).c_str());
      return;
    case key_answer::NO_MEMORY:
      platform::say_err("data_set malloc error!!!\n");
      return;
  }
}

fault register_name(key_table& names, const std::string& name) {
  key_answer answer = names.lib_name_register(name);
  if (answer == key_answer::ADDED) return {};
  say_refusal(answer, name);
  return {fault_kind::NAME_NOT_REGISTERED, name};
}

}  // namespace libmgr
