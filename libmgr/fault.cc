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
  fault_kind kind;
  const char* format;  // its one %s is the subject; none on standard error
  shown_as subject;
  bool on_stderr = false;
};

constexpr fault_text FAULT_TEXTS[] = {
    {fault_kind::FILE_OPEN, "File open error [%s]!!!\n", shown_as::PATH},
    {fault_kind::FILE_WRITE, "File write error [%s]!!!\n", shown_as::PATH},
    {fault_kind::NAME_TAKEN, "２重登録です [%s]\n", shown_as::TEXT},
    {fault_kind::NAME_TWICE, "２重定義されています [%s]\n", shown_as::TEXT},
    {fault_kind::NAME_NOT_REGISTERED, "ライブラリ名登録に失敗しました [%s]\n", shown_as::TEXT},
    {fault_kind::LOCK_UNAVAILABLE, "ライブラリをロックできません [%s]!!!\n", shown_as::PATH},
    {fault_kind::SAME_AS_CONSOLE, "入出力ファイル名が同一です\n", shown_as::PATH, true},
    {fault_kind::LOG_NOT_WRITTEN, "標準出力に書き込めません!!!\n", shown_as::PATH, true},
    {fault_kind::OBJECT_MODULE_START, "S で始まる行は登録できません [%s]!!!\n", shown_as::PATH},
    {fault_kind::OBJECT_NO_END_RECORD, "エンドレコードがありません [%s]!!!\n", shown_as::PATH},
    {fault_kind::OBJECT_NAMELESS_FUNCTION, "関数名のない関数行があります [%s]!!!\n",
     shown_as::PATH},
    {fault_kind::OBJECT_NOT_TEXT, "テキストファイルではありません [%s]!!!\n", shown_as::PATH},
};

}  // namespace

void say_fault(const fault& f) {
  for (const fault_text& t : FAULT_TEXTS) {
    if (t.kind != f.kind) continue;
    if (t.on_stderr) {  // these texts name nothing
      platform::say_err(t.format, "");
      continue;
    }
    std::string shown = t.subject == shown_as::PATH ? platform::shown_name(f.subject)
                                                    : platform::shown_text(f.subject);
    platform::say(t.format, shown.c_str());
  }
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
