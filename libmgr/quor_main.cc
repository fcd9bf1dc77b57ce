// quor, the VORK object library manager: the entry. Prints the banner, then
// either lists the library or runs the options from left to right on it,
// stopping at the first that fails.
#include <string>
#include <string_view>
#include <vector>

#include "append_module.h"
#include "delete_module.h"
#include "fault.h"
#include "key_table.h"
#include "platform/arguments.h"
#include "platform/change_lock.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/interrupts.h"
#include "show_library.h"
#include "update_module.h"

namespace libmgr {
namespace {

void show_usage() {
  platform::say(" >quor lib_name [options]\n");
  platform::say("  [options]\n");
  platform::say("     +xxx   : append library(xxx:filename)\n");
  platform::say("     -xxx   : delete library(xxx:function)\n");
  platform::say("    -+xxx   : update library(xxx:filename)\n");
  platform::say("    nothing : display library\n");
}

// An operation of an option: it changes the library, or finds nothing to
// change, or returns what went wrong.
using operation = fault (*)(key_table& names, const std::string& library_path,
                            const std::string& argument);

struct option_form {
  std::string_view prefix;  // the option is the prefix, then the argument
  operation run;
};

// Looked at in this order: the first prefix that fits is the option's.
constexpr option_form OPTION_FORMS[] = {
    {"-+", update_module},
    {"+", append_module},
    {"-", delete_typed_module},
};

// The operation of one option; false when no form fits (usage shown).
bool run_option(key_table& names, const std::string& library_path, std::string_view option,
                fault* result) {
  for (const option_form& form : OPTION_FORMS) {
    if (!option.starts_with(form.prefix)) continue;
    *result = form.run(names, library_path, std::string(option.substr(form.prefix.size())));
    return true;
  }
  show_usage();
  return false;
}

// 0 when every option succeeded, 1 otherwise. The run holds the library's
// change lock from its first read to its last change, so that runs started
// together (make -j) take turns and none loses another's change; without the
// lock it changes nothing. A log that cannot be written ends the run: no
// change goes on unrecorded.
int run_options(key_table& names, const std::string& library_path, int count, char** options) {
  platform::change_lock lock;
  bool locked = lock.acquire(library_path, [&library_path] {
    platform::say("Waiting for library [%s]!!!\n", platform::shown_name(library_path).c_str());
    platform::console_flush();  // a run that waits long shows why at once
  });
  if (!locked) {
    say_fault({fault_kind::LOCK_UNAVAILABLE, library_path});
    return 1;
  }
  if (fault f = load_library(names, library_path)) {
    say_fault(f);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    fault result;
    if (!run_option(names, library_path, options[i], &result)) return 1;
    say_fault(result);
    // A log shows each option as it ends, even if the run is killed.
    if (!platform::console_flush() || result) return 1;
  }
  return 0;
}

int run(int argc, char** argv) {
  // The banner and every message would land in the library.
  if (argc >= 2 && platform::standard_output_is(argv[1])) {
    say_fault({fault_kind::SAME_AS_CONSOLE, argv[1]});
    return 1;
  }
  platform::say("%s\n\n", "VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project");
  if (argc < 2) {
    show_usage();
    return 1;
  }
  std::string library_path = argv[1];
  key_table names;  // the run's names, for as long as the run lasts
  if (argc == 2) {
    fault f = show_library(names, library_path);
    say_fault(f);
    return f ? 1 : 0;
  }
  return run_options(names, library_path, argc - 2, argv + 2);
}

}  // namespace
}  // namespace libmgr

int main(int argc, char** argv) {
  platform::guard_standard_streams();
  platform::prepare_signals();
  std::vector<std::string> args = platform::command_line(argc, argv);
  std::vector<char*> arg_pointers;
  arg_pointers.reserve(args.size() + 1);
  for (std::string& a : args) arg_pointers.push_back(a.data());
  arg_pointers.push_back(nullptr);
  int status = libmgr::run(static_cast<int>(args.size()), arg_pointers.data());
  // Output that never reached the console is a failed run, and says so
  // where it still can.
  if (!platform::console_flush()) {
    libmgr::say_fault({libmgr::fault_kind::LOG_NOT_WRITTEN, ""});
    status = 1;
  }
  return status;
}
