// Fuzz target: library text read by the listing and by the quiet load. Both
// give the same result and the same key table, which is strictly sorted,
// finds every name it took, holds exactly the library's function names when
// the load succeeds, and ranks absent names by the rows below them. The
// listing of the library as a file (one input in FILE_RUN_EVERY) agrees.
#include <string>

#include "quor_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fz::quiet_console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fz;
  const std::string library(reinterpret_cast<const char*>(data), size);
  libmgr::key_table& quiet_table = empty_table<0>();
  bool quiet = load_and_check(quiet_table, library);
  std::set<std::string> quiet_names = checked_key_table(quiet_table);

  libmgr::key_table& table = empty_table<1>();
  platform::in_file in;
  in.open_memory(library);
  in.skip_byte_order_mark();
  bool listed = !libmgr::list_library_text(table, in);
  check(listed == quiet, "listing and quiet load disagree");
  check(checked_key_table(table) == quiet_names, "listing and quiet load took other names");

  if (on_files(data, size)) {
    libmgr::key_table& from_file = empty_table<0>();
    check(!libmgr::show_library(from_file, write_file("x.lib", library)) == listed,
          "the listing of the file disagrees with the listing of memory");
    check(checked_key_table(from_file) == quiet_names, "the listing of the file took other names");
  }

  // Names near the held ones, and some that are not names at all.
  for (const std::string& name : function_names(library)) {
    check_rank(table, name);
    check_rank(table, name + "~");
    check_rank(table, name.substr(0, name.size() / 2));
  }
  check_rank(table, "");
  check_rank(table, std::string(1, '\xFF'));
  return 0;
}
