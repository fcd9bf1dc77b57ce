// Append: one VORK object file added to the end of a library as a module.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int SECTION_CODE = 0;
constexpr int SECTION_DATA = 1;

// Code and data extent of the object being appended.
extern std::array<uint32_t, 2> module_extent;

// Raises the extent of a section to value when value is larger.
void note_extent(int section, uint32_t value);

// 0 when the module was written; -1 after a message when a file does not
// open, a function name is taken, or the library could not be written (the
// library then stays as it was). Every function name of the object is
// registered in the key table as it is read.
int append_module(const std::string& library_path, const std::string& object_path);
