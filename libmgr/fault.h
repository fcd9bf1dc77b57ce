// What went wrong in a quor operation, as a value: its kind and the file or
// name it concerns. Operations return a fault and print nothing about it;
// the caller prints it with say_fault, the one place that holds the texts
// (and that of the key table's refusals), so a text is written once.
#pragma once

#include <string>

#include "key_table.h"

namespace libmgr {

// A new kind has its text in text_of (fault.cc), a switch over the kinds:
// a kind without a text does not compile. morbel has the same vocabulary
// (convert/fault.h): fault_kind, fault, say_fault.
enum class fault_kind {
  NONE,
  FILE_OPEN,            // a file does not open or cannot be read: its path
  FILE_WRITE,           // the new library was not written whole: the library's path
  NAME_TAKEN,           // an object defines a name the library or the object has
  NAME_TWICE,           // the library defines a name twice
  NAME_NOT_REGISTERED,  // the key table refused the name (its refusal told first)
  LOCK_UNAVAILABLE,     // the library's change lock could not be had: the library's path
  SAME_AS_CONSOLE,      // standard output is the library or an object file (standard error)
  LOG_NOT_WRITTEN,      // standard output could not be written (standard error)
  // An object that would break the library (its path): a line that a delete
  // takes for a module start, no end record (the module would run on into
  // the next one), a function line without a name (no delete finds it), or
  // no text at all (a NUL byte, a UTF-16 byte-order mark), or a line after
  // the end record that would stand outside its module (a function line
  // there is found by a delete, which then removes the module before it).
  OBJECT_MODULE_START,
  OBJECT_NO_END_RECORD,
  OBJECT_NAMELESS_FUNCTION,
  OBJECT_NOT_TEXT,
  OBJECT_AFTER_END_RECORD,
  // A library with text after a 0x1A byte (its path): every reader stops at
  // that byte, so a change, which writes what it read, would drop the rest.
  LIBRARY_AFTER_END_OF_TEXT,
  // A library with lines that end in a CR alone (its path): every reader
  // drops CRs, so a change would join those lines.
  LIBRARY_LONE_CR,
};

struct fault {
  fault_kind kind = fault_kind::NONE;
  std::string subject;  // a path as typed, or a name as read from a file

  explicit operator bool() const { return kind != fault_kind::NONE; }
};

inline fault file_open_fault(const std::string& path) { return {fault_kind::FILE_OPEN, path}; }

// The fault's message on standard output; nothing for NONE.
void say_fault(const fault& f);

// The key table's refusal of name, on standard error; nothing for ADDED.
void say_refusal(key_answer answer, const std::string& name);

// Registers name as a library function name; a refusal is told on standard
// error and gives NAME_NOT_REGISTERED.
fault register_name(key_table& names, const std::string& name);

}  // namespace libmgr
