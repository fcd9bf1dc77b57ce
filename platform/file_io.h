// The operating system's files, reduced to what the streams above need.
//
// A handle is a POSIX descriptor or a Windows HANDLE, held as an integer so
// that the streams stay free of system headers. Paths are the strings the
// tools were given: bytes as they came on POSIX, UTF-8 on Windows (where they
// are opened as wide strings, so a name in any language opens). Every call
// retries what an interrupt cut short and never throws. One implementation per
// system: file_io_posix.cc and file_io_win32.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using file_handle = intptr_t;
inline constexpr file_handle NO_FILE = -1;

// Opens an existing file for reading; NO_FILE when it does not open or is a
// folder (a folder reads as nothing, which must never pass for an empty file).
file_handle open_for_reading(const std::string& path);
// Creates or truncates a file for writing; NO_FILE when it does not open.
file_handle open_for_writing(const std::string& path);
// Standard input, standard output and standard error, never closed by the
// tools.
file_handle standard_input();
file_handle standard_output();
file_handle standard_error();

// A standard stream that the run was started without (`>&-`) is taken by
// something that refuses every read and write, so that no file the tool
// opens later gets its number and its messages: a write to it then fails
// as a write to a closed stream should. Called first by a tool's main.
void guard_standard_streams();

// Bytes read (0 at the end), or -1 after an error.
int64_t read_some(file_handle h, char* dst, size_t n);
// Bytes written (possibly fewer than n), or -1 after an error.
int64_t write_some(file_handle h, const char* src, size_t n);
bool seek_to(file_handle h, int64_t offset);
// The size of a regular file, else -1.
int64_t regular_size(file_handle h);
// True when both handles are open on one file (device and inode; on Windows
// volume and file index).
bool same_open_file(file_handle a, file_handle b);
// Forces the file's bytes to the disk.
bool sync_file(file_handle h);
bool close_file(file_handle h);

}  // namespace platform
