// Fuzz target: a library read by the listing and by the quiet load. Both
// give the same result and the same key table, which is strictly sorted,
// finds every name it took, holds exactly the library's function names when
// the load succeeds, and ranks absent names by the rows below them.
#include <string>

#include "quor_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  std::string library = write_file("x.lib", data, size);
  int quiet = load_and_check(library);
  std::set<std::string> quiet_names = checked_key_table();

  reset_quor();
  int listed = show_library(library, 1);
  check(listed == quiet, "listing and quiet load disagree");
  check(checked_key_table() == quiet_names, "listing and quiet load took other names");

  // Names near the held ones, and some that are not names at all.
  for (const std::string& name : function_names(read_file(library))) {
    check_rank(name);
    check_rank(name + "~");
    check_rank(name.substr(0, name.size() / 2));
  }
  check_rank("");
  check_rank(std::string(1, '\xFF'));
  reset_quor();
  return 0;
}
