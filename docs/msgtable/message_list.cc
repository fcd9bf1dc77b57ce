// Reading docs/messages.txt (the format is described at the top of it).
#include "message_list.h"

#include <set>
#include <utility>

#include "platform/util.h"

namespace msgtable {
namespace {

// The result is a view into the caller's text and lives no longer than that. A CR is taken off the
// back only.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits at spaces alone: a row of them yields no empty words, and a tab stays part of its word.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// An empty name between two commas is kept, but a comma at the very end adds none: "a,,b" gives
// three names and "a," gives one. check_entries compares these counts with the format's
// conversions.
std::vector<std::string> comma_list(std::string_view s) {
  std::vector<std::string> out;
  while (!s.empty()) {
    size_t comma = s.find(',');
    out.emplace_back(trimmed(s.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

// The record being read (the last group or entry of the list), the keys it
// has had, and the key a continuation line extends.
struct record_reader {
  bool is_group = false;
  std::set<std::string> keys;
  std::string last_key;
};

// Points into the last group or entry, so the pointer holds only until another record is appended.
// Null means the key does not belong to this kind of record; text and not-printed entries have no
// slots.
std::string* value_slot(message_list* list, const record_reader& r, const std::string& key) {
  if (r.is_group) {
    message_group& g = list->groups.back();
    if (key == "title") return &g.title;
    if (key == "title-ja") return &g.title_ja;
    if (key == "note") return &g.note;
    if (key == "note-ja") return &g.note_ja;
    return nullptr;
  }
  list_entry& e = list->entries.back();
  if (e.kind != entry_kind::MESSAGE) return nullptr;
  if (key == "meaning") return &e.meaning;
  if (key == "remedy") return &e.remedy;
  if (key == "meaning-ja") return &e.meaning_ja;
  if (key == "remedy-ja") return &e.remedy_ja;
  return nullptr;
}

bool is_ja_key(const std::string& key) {
  return key.size() > 3 && key.compare(key.size() - 3, 3, "-ja") == 0;
}

// Appends the new group or entry at once, because later lines fill in whatever is last in the
// list. The reader is reset first, so neither the keys seen nor a continuation carry over from the
// record before. The keyword counts as a word: "@message TOOL GROUP" has three.
int start_record(std::string_view line, int line_no, message_list* out, record_reader* r,
                 std::string* error) {
  std::vector<std::string> w = words(line.substr(1));
  *r = record_reader{};
  if (w.size() == 3 && w[0] == "group") {
    out->groups.push_back({w[1], w[2], "", "", "", ""});
    r->is_group = true;
    return 0;
  }
  list_entry e;
  e.line = line_no;
  if (w.size() == 3 && w[0] == "message") {
    e.kind = entry_kind::MESSAGE;
    e.group = w[2];
  } else if (w.size() == 2 && w[0] == "text") {
    e.kind = entry_kind::TEXT;
  } else if (w.size() == 2 && w[0] == "not-printed") {
    e.kind = entry_kind::NOT_PRINTED;
  } else {
    *error = "line " + std::to_string(line_no) +
             ": expected @group TOOL KEY, @message TOOL GROUP, @text TOOL or @not-printed TOOL";
    return -1;
  }
  e.tool = w[1];
  out->entries.push_back(std::move(e));
  return 0;
}

// Splits at the first colon, so a value may contain colons itself. Needs a record already started,
// since it takes the last entry without checking that there is one.
int take_value(std::string_view line, int line_no, message_list* list, record_reader* r,
               std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(line_no) + ": " + what;
    return -1;
  };
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return fail("expected KEY: VALUE");
  std::string key(trimmed(line.substr(0, colon)));
  std::string_view value = trimmed(line.substr(colon + 1));
  // Set again only when a plain text value has been stored, so a format or args line cannot be
  // continued.
  r->last_key.clear();
  list_entry* entry = r->is_group ? nullptr : &list->entries.back();
  // Handled ahead of the duplicate check, which lets text and not-printed entries have several
  // format lines.
  if (entry && key == "format") {
    if (entry->kind == entry_kind::MESSAGE && !entry->formats.empty())
      return fail("a message has one format");
    std::string text;
    // The length test comes first, or a lone quote would pass as both the opening and the closing
    // one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"' ||
        !unescape_c(value.substr(1, value.size() - 2), &text))
      return fail("a format is written as a C string literal, in double quotes");
    entry->formats.push_back(std::move(text));
    return 0;
  }
  if (!r->keys.insert(key).second) return fail("\"" + key + "\" given twice");
  if (entry && entry->kind == entry_kind::MESSAGE && (key == "args" || key == "args-ja")) {
    (key == "args" ? entry->args : entry->args_ja) = comma_list(value);
    return 0;
  }
  std::string* slot = value_slot(list, *r, key);
  if (!slot) return fail("unknown key \"" + key + "\" here");
  *slot = value;
  r->last_key = key;
  return 0;
}

// Runs once the whole text is read, so a message may come before the @group it names. Stops at the
// first problem.
int check_entries(const message_list& list, std::string* error) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const list_entry& e : list.entries) {
    auto fail = [&](const std::string& what) {
      *error = "record at line " + std::to_string(e.line) + ": " + what;
      return -1;
    };
    if (e.formats.empty()) return fail("no format");
    // A usage text may repeat a line; two records never hold one format.
    std::set<std::string> own(e.formats.begin(), e.formats.end());
    // own has already dropped repeats within the record, so a failed insert means another record
    // of the same tool holds the format. Different tools may share one.
    for (const std::string& f : own)
      if (!seen.insert({e.tool, f}).second) return fail("a format listed twice for " + e.tool);
    if (e.kind != entry_kind::MESSAGE) continue;
    bool known = false;
    for (const message_group& g : list.groups)
      known = known || (g.tool == e.tool && g.key == e.group);
    if (!known) return fail("no @group " + e.tool + " " + e.group);
    if (e.meaning.empty() || e.meaning_ja.empty())
      return fail("meaning and meaning-ja are required");
    // A remedy is optional, but it needs both languages or neither.
    if (e.remedy.empty() != e.remedy_ja.empty()) return fail("remedy in one language only");
    // A message has exactly one format here: take_value refuses a second, and an empty list was
    // refused above.
    size_t n = static_cast<size_t>(count_conversions(e.formats[0]));
    if (e.args.size() != n || e.args_ja.size() != n)
      return fail("args and args-ja need one name for each of the " + std::to_string(n) +
                  " conversions");
  }
  // The return uses the comma operator: the error text is assigned first, then -1 is the value
  // returned.
  for (const message_group& g : list.groups)
    if (g.title.empty() || g.title_ja.empty())
      return *error = "@group " + g.tool + " " + g.key + ": title and title-ja are required", -1;
  return 0;
}

}  // namespace

// On false, out holds what was decoded before the bad escape.
bool unescape_c(std::string_view body, std::string* out) {
  out->clear();
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    // A body ending in a lone backslash means that the closing quote was itself escaped, as in
    // "abc\".
    if (++i == body.size()) return false;
    c = body[i];
    switch (c) {
      case 'n':
        out->push_back('\n');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'r':
        out->push_back('\r');
        break;
      case '\\':
      case '"':
      case '\'':
      case '?':
        out->push_back(c);
        break;
      case 'x': {
        // Takes as many hex digits as follow, as C does: \x0Ab is the single byte 0xAB, not a
        // newline and a b.
        int v = 0, digits = 0;
        while (i + 1 < body.size() && platform::hex_digit(body[i + 1]) >= 0)
          v = v * 16 + platform::hex_digit(body[++i]), ++digits;
        if (digits == 0) return false;
        out->push_back(static_cast<char>(v));
        break;
      }
      default: {
        if (c < '0' || c > '7') return false;
        // At most three octal digits, this one and two more: \1012 is the byte 65 followed by the
        // character 2.
        int v = c - '0';
        for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
             ++k)
          v = v * 8 + (body[++i] - '0');
        out->push_back(static_cast<char>(v));
      }
    }
  }
  return true;
}

// Counts percent signs, with %% as none: "%d of %d, 100%%" has 2. A * width adds nothing of its
// own, so "%*d" counts once.
int count_conversions(std::string_view format) {
  int n = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    ++n;
  }
  return n;
}

// Reads line by line: @ starts a record, an indented line continues the last value, and other
// lines are KEY: VALUE. The first error ends the reading, and out then keeps the records read so
// far.
int parse_message_list(std::string_view text, message_list* out, std::string* error) {
  *out = message_list{};
  record_reader r;
  int line_no = 0;
  bool in_record = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack a newline. npos + 1 would be 0, which removes nothing and reads the
    // same line for ever.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Neither a blank line nor a comment ends a value, so a continuation may follow one. The #
    // must be in the first column.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      if (start_record(line, line_no, out, &r, error) != 0) return -1;
      in_record = true;
      continue;
    }
    if (!in_record) {
      *error = "line " + std::to_string(line_no) + ": text before the first record";
      return -1;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      if (r.last_key.empty()) {
        *error =
            "line " + std::to_string(line_no) + ": a continuation line with nothing to continue";
        return -1;
      }
      // Not null here: last_key is set only after value_slot found a slot for that key in this
      // same record.
      std::string* value = value_slot(out, r, r.last_key);
      // Joined parts need a space between words, but Japanese text is written without one.
      if (!is_ja_key(r.last_key)) value->push_back(' ');
      value->append(trimmed(line));
      continue;
    }
    if (take_value(line, line_no, out, &r, error) != 0) return -1;
  }
  return check_entries(*out, error);
}

}  // namespace msgtable
