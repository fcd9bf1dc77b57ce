/*
 * Rebuilds the arguments as UTF-8 from the process's wide command line, and offers a name's
 * Shift_JIS form ahead of the typed one.
 */
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include "arguments.h"
#include "sjis.h"
#include "wide_win32.h"

namespace platform {

std::vector<std::string> command_line(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(narrow(wide[i]));
  // The array and its strings are one block, so it is freed only after the loop.
  LocalFree(wide);
  return args;
}

// Arguments are UTF-8 here; library text is in code page 932.
std::vector<std::string> typed_name_forms(const std::string& typed) {
  int unmapped = 0;
  std::string sjis = to_sjis(typed, &unmapped);
  std::vector<std::string> forms;
  if (unmapped == 0) forms.push_back(sjis);
  // An ASCII name is listed once; one with an unmapped character keeps only its typed form.
  if (sjis != typed) forms.push_back(typed);
  return forms;
}

bool is_system_help_switch(std::string_view arg) { return arg == "/?"; }

}  // namespace platform
