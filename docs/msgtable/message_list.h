// The message list (docs/messages.txt): every text that morbel and quor hand
// to the console, with the meaning of each message and what to do about it,
// in English and in Japanese. It is the one source of the message tables in
// the READMEs and the manual pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace msgtable {

// A heading under which a tool's messages are shown in its manual pages.
struct message_group {
  std::string tool, key;
  std::string title, title_ja;
  std::string note, note_ja;  // optional paragraph under the heading
};

enum class entry_kind {
  MESSAGE,      // a message of the tables
  TEXT,         // printed, but a piece of the usage text or of a listing
  NOT_PRINTED,  // ends in a line end like a message, but goes into a file
};

struct list_entry {
  entry_kind kind = entry_kind::MESSAGE;
  std::string tool, group;
  std::vector<std::string> formats;  // printf formats, C escapes undone
  // Names shown for the conversions of the format, in order.
  std::vector<std::string> args, args_ja;
  std::string meaning, remedy, meaning_ja, remedy_ja;
  int line = 0;  // where the record starts in the list
};

struct message_list {
  std::vector<message_group> groups;
  std::vector<list_entry> entries;
};

// Parses the list. 0, or -1 with *error naming the line at fault.
int parse_message_list(std::string_view text, message_list* out, std::string* error);

// The value of a C string literal's body: \n, \t, \r, \\, \", \', \0, octal
// and \x escapes undone. False when an escape is not one of these.
bool unescape_c(std::string_view body, std::string* out);

// Number of printf conversions in format (%% not counted).
int count_conversions(std::string_view format);

}  // namespace msgtable
