// The permissions a new file gets. One implementation per system:
// file_modes_posix.cc, file_modes_win32.cc, file_modes_wasm.cc.
#pragma once

namespace platform {

// Called once at the start of each tool, so that the files a run makes can
// be read back: on POSIX and Windows the user's own settings stand; in the
// browser, whose umask starts at 0777, files are made as a usual shell
// (umask 022) would make them.
void prepare_file_modes();

}  // namespace platform
