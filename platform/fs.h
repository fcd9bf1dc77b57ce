// What the tools ask of the file system besides reading and writing.
// One implementation per system: fs_posix.cc and fs_win32.cc.
#pragma once

#include <string>

namespace platform {

// True when anything exists under the path (a folder, a device, a dangling
// link too): a test of existence only, nothing is opened.
bool path_exists(const std::string& path);

// True when the path leads to something, links followed (a dangling link
// leads nowhere).
bool path_leads_somewhere(const std::string& path);

// True when both paths exist and name the same file (same device and inode;
// on Windows the same volume and file index), whatever names, links or
// folders lead to it.
bool same_file(const std::string& a, const std::string& b);

// True when standard output is a file or a pipe and path leads to that same
// file: whatever the tool writes there would land in the file it reads or
// writes. A terminal or another device (/dev/null, NUL) is never that file.
bool standard_output_is(const std::string& path);

// The path at the end of a chain of symbolic links; the path itself when it
// is no link. The end may not exist yet. Empty when the chain loops or a link
// cannot be read. POSIX builds only (Windows asks the system for the final
// path of a file).
std::string resolve_links(std::string path);

// The folder that holds path: "." for a bare name.
std::string folder_of(const std::string& path);

// Removes a file; false when it could not be removed.
bool remove_file(const std::string& path);

// Puts the file from in place of the file to in one step, replacing it.
// TARGET_BUSY when another program holds the file to open so that it cannot
// be replaced now (Windows; a POSIX system replaces an open file).
enum class move_result { MOVED, TARGET_BUSY, FAILED };
move_result move_over(const std::string& from, const std::string& to);

// Makes a move into the folder that holds path last through a crash, where
// the move itself does not (POSIX: fsync of the folder).
void sync_folder_of(const std::string& path);

}  // namespace platform
