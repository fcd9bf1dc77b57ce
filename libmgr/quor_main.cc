// quor, the VORK object library manager: the entry. Prints the banner, then
// either lists the library or runs the options from left to right on it,
// stopping at the first that fails.
#include <span>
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
#include "platform/file_modes.h"
#include "platform/fs.h"
#include "platform/interrupts.h"
#include "show_library.h"
#include "update_module.h"

namespace libmgr {
namespace {

// quor's banner carries the tool's own version; --version says what it is
// and names the suite's.
constexpr const char* VERSION_NOTE =
    "Part of Tessvar 3.10; Version 1.10 above is quor's own, that of its options and library "
    "text.\n";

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
  bool names_a_file;  // the argument is an object file (not a function name)
};

// Looked at in this order: the first prefix that fits is the option's.
constexpr option_form OPTION_FORMS[] = {
    {"-+", update_module, true},
    {"+", append_module, true},
    {"-", delete_typed_module, false},
};

// The form of an option; null when none fits.
const option_form* form_of(std::string_view option) {
  for (const option_form& form : OPTION_FORMS)
    if (option.starts_with(form.prefix)) return &form;
  return nullptr;
}

// The operation of one option; false when no form fits (usage shown).
bool run_option(key_table& names, const std::string& library_path, std::string_view option,
                fault* result) {
  const option_form* form = form_of(option);
  if (form == nullptr) {
    show_usage();
    return false;
  }
  *result = form->run(names, library_path, std::string(option.substr(form->prefix.size())));
  return true;
}

// 0 when every option succeeded, 1 otherwise. The run holds the library's
// change lock from its first read to its last change, so that runs started
// together (make -j) take turns and none loses another's change; without the
// lock it changes nothing. A log that cannot be written ends the run: no
// change goes on unrecorded.
int run_options(key_table& names, const std::string& library_path,
                std::span<const std::string> options) {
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
  for (const std::string& option : options) {
    fault result;
    if (!run_option(names, library_path, option, &result)) return 1;
    say_fault(result);
    // A log shows each option as it ends, even if the run is killed.
    if (!platform::console_flush() || result) return 1;
  }
  return 0;
}

// The answer to --version or --help; false when the run asks neither.
bool answer_info_request(const std::vector<std::string>& args) {
  switch (platform::info_request_of(args)) {
    case platform::info_request::VERSION:
      platform::say("%s", VERSION_NOTE);
      return true;
    case platform::info_request::HELP:
      show_usage();
      return true;
    case platform::info_request::NONE:
      break;
  }
  return false;
}

// True when standard output is a file of the run: the library (the banner
// and every message would land in it), or an object file of an append or
// an update (the log would grow it while it is read, and go into the library
// with it the next time), as morbel refuses standard output that is its
// input.
bool standard_output_is_a_file_of(const std::vector<std::string>& args) {
  if (args.size() < 2) return false;
  if (platform::standard_output_is(args[1])) return true;
  for (size_t i = 2; i < args.size(); ++i) {
    const option_form* form = form_of(args[i]);
    if (form == nullptr || !form->names_a_file) continue;  // a delete names a function
    const std::string file = args[i].substr(form->prefix.size());
    if (!file.empty() && platform::standard_output_is(file)) return true;
  }
  return false;
}

// args: the command name, then its arguments.
int run(const std::vector<std::string>& args) {
  if (standard_output_is_a_file_of(args)) {
    say_fault({fault_kind::SAME_AS_CONSOLE, args[1]});
    return 1;
  }
  platform::say("%s\n\n", "VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project");
  if (answer_info_request(args)) return 0;
  if (args.size() < 2) {
    show_usage();
    return 1;
  }
  const std::string& library_path = args[1];
  key_table names;  // the run's names, for as long as the run lasts
  if (args.size() == 2) {
    fault f = show_library(names, library_path);
    say_fault(f);
    return f ? 1 : 0;
  }
  return run_options(names, library_path, std::span(args).subspan(2));
}

}  // namespace
}  // namespace libmgr

int main(int argc, char** argv) {
  platform::guard_standard_streams();
  platform::prepare_signals();
  platform::prepare_file_modes();
  int status = libmgr::run(platform::command_line(argc, argv));
  // Output that never reached the console is a failed run, and says so
  // where it still can.
  if (!platform::console_flush()) {
    libmgr::say_fault({libmgr::fault_kind::LOG_NOT_WRITTEN, ""});
    status = 1;
  }
  return status;
}
