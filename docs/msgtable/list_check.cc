/*
 * Compares one tool's listed formats with the literals found in its sources, as whole strings and
 * in both directions. Literals the list lacks are reported first, in the order found, then listed
 * formats that no literal equals, in list order; quoted() puts each text back into C form for the
 * report.
 */
#include "list_check.h"

#include <cstdio>
#include <set>

namespace msgtable {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        // Without the cast, a signed char would make UTF-8 bytes negative, hence below 0x20, and
        // escape them instead of passing them through.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::vector<std::string> compare_with_sources(const message_list& list, const std::string& tool,
                                              const std::vector<found_literal>& found) {
  std::vector<std::string> problems;
  std::set<std::string> listed, in_sources;
  for (const list_entry& e : list.entries)
    if (e.tool == tool) listed.insert(e.formats.begin(), e.formats.end());
  for (const found_literal& f : found) {
    in_sources.insert(f.text);
    // Reported at each place the literal occurs, not once per text.
    if (!listed.count(f.text))
      problems.push_back(f.where + ": " + quoted(f.text) + " is not in the message list");
  }
  for (const list_entry& e : list.entries) {
    if (e.tool != tool) continue;
    for (const std::string& format : e.formats)
      if (!in_sources.count(format))
        problems.push_back("docs/messages.txt:" + std::to_string(e.line) + ": " + tool +
                           " never prints " + quoted(format));
  }
  return problems;
}

}  // namespace msgtable
