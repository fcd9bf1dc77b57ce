#include "page_render.h"

#include <cstdio>

namespace msgtable {
namespace {

// A message as shown: its line ends dropped, each conversion replaced by
// the name of what it stands for. Pieces alternate: text, name, text, ...
std::vector<std::string> message_pieces(const std::string& format,
                                        const std::vector<std::string>& args) {
  std::string f = format;
  while (!f.empty() && f.back() == '\n') f.pop_back();
  std::vector<std::string> pieces(1);
  size_t arg = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      pieces.back() += f[i];
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '%') {
      pieces.back() += '%';
      ++i;
      continue;
    }
    // Flags, width, precision and length up to the conversion letter.
    while (i + 1 < f.size() &&
           std::string_view("-+ #0123456789.hlLqjzt").find(f[i + 1]) != std::string_view::npos)
      ++i;
    ++i;
    pieces.push_back(arg < args.size() ? args[arg] : "?");
    ++arg;
    pieces.emplace_back();
  }
  return pieces;
}

// ---- Markdown ----

std::string markdown_cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string markdown_block(const message_list& list, const std::string& tool, page_language lang) {
  bool ja = lang == page_language::JA;
  std::string out = ja ? "| メッセージ | 意味 | 対処 |\n" : "| Message | Meaning | What to do |\n";
  out += "|---|---|---|\n";
  for (const message_group& g : list.groups) {
    if (g.tool != tool) continue;
    out += "| **" + markdown_cell(ja ? g.title_ja : g.title) + "** | | |\n";
    for (const list_entry& e : list.entries) {
      if (e.kind != entry_kind::MESSAGE || e.tool != tool || e.group != g.key) continue;
      std::string shown;
      for (const std::string& piece : message_pieces(e.formats[0], ja ? e.args_ja : e.args))
        shown += piece;
      out += "| `" + markdown_cell(shown) + "` | " + markdown_cell(ja ? e.meaning_ja : e.meaning) +
             " | " + markdown_cell(ja ? e.remedy_ja : e.remedy) + " |\n";
    }
  }
  return out;
}

// ---- roff ----

// Appends the UTF-8 sequence at s[*i] as \[uXXXX] and steps over it.
void append_code_point(std::string_view s, size_t* i, std::string* out) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  unsigned cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
  for (int k = 0; k < extra && *i + 1 < s.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[++*i]) & 0x3Fu);
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\[u%04X]", cp);
  *out += buf;
}

// Text for roff: a backslash and, in code, a hyphen escaped; for an English
// page everything outside ASCII written as \[uXXXX], so that the page reads
// the same in any locale.
std::string roff_escaped(std::string_view s, bool code, page_language lang) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && code)
      out += "\\-";
    else if (static_cast<unsigned char>(c) >= 0x80 && lang == page_language::EN)
      append_code_point(s, &i, &out);
    else
      out += c;
  }
  return out;
}

// Length of a roff input line as mandoc counts it: a character outside
// ASCII as its \[uXXXX] escape.
size_t escaped_length(std::string_view line) {
  size_t n = 0;
  for (unsigned char c : line) {
    if (c < 0x80)
      n += 1;
    else if (c >= 0xC0)
      n += 8;
  }
  return n;
}

// A text line that starts with a plain ASCII character should not run past
// 80 columns (mandoc -Tlint says so); it is broken at blanks, which read the
// same as line ends. A Japanese line is best broken where Japanese follows,
// since a line that starts with it (or with an escape) is never too long.
std::string wrapped(std::string_view line, page_language lang) {
  constexpr size_t LIMIT = 78;
  std::string out;
  auto plain_start = [](std::string_view l) {
    return !l.empty() && static_cast<unsigned char>(l[0]) < 0x80 && l[0] != '\\';
  };
  while (plain_start(line) && escaped_length(line) > LIMIT) {
    size_t cut = std::string_view::npos;
    for (size_t b = line.find(' '); b != std::string_view::npos; b = line.find(' ', b + 1)) {
      if (escaped_length(line.substr(0, b)) > LIMIT) break;
      cut = b;
      bool japanese_after =
          b + 1 < line.size() &&
          (static_cast<unsigned char>(line[b + 1]) >= 0x80 || line[b + 1] == '\\');
      if (lang == page_language::JA && japanese_after) break;
    }
    if (cut == std::string_view::npos) break;
    out.append(line.substr(0, cut)).push_back('\n');
    line.remove_prefix(cut + 1);
  }
  out.append(line);
  return out;
}

// Prose with `code` marks as roff input lines: code in bold, a new line for
// each sentence (after ". " before a capital or code; after "。", with \c,
// since Japanese sentences follow each other without a blank), and no line
// that a formatter could take for a request.
std::string roff_prose(std::string_view text, page_language lang) {
  std::string out;
  bool code = false;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '`') {
      out += code ? "\\fR" : "\\fB";
      code = !code;
      ++i;
      continue;
    }
    size_t next = text.find('`', i);
    std::string_view run =
        text.substr(i, next == std::string_view::npos ? text.size() - i : next - i);
    bool more_after_run = next != std::string_view::npos;
    std::string piece;
    for (size_t k = 0; k < run.size(); ++k) {
      if (!code && run.substr(k, 2) == ". ") {
        char after = k + 2 < run.size() ? run[k + 2] : (more_after_run ? '`' : '\0');
        if ((after >= 'A' && after <= 'Z') || after == '`') {
          out += roff_escaped(piece + ".", code, lang) + "\n";
          piece.clear();
          ++k;
          continue;
        }
      }
      if (!code && run.substr(k, 3) == "。") {
        piece += "。";
        k += 2;
        if (k + 1 < run.size() || more_after_run) {
          out += roff_escaped(piece, code, lang) + "\\c\n";
          piece.clear();
          if (k + 1 < run.size() && run[k + 1] == ' ') ++k;
        }
        continue;
      }
      piece += run[k];
    }
    out += roff_escaped(piece, code, lang);
    i += run.size();
  }
  if (code) out += "\\fR";
  std::string lines;
  for (size_t start = 0; start <= out.size();) {
    size_t nl = out.find('\n', start);
    if (nl == std::string::npos) nl = out.size();
    lines += wrapped(std::string_view(out).substr(start, nl - start), lang) + "\n";
    start = nl + 1;
  }
  // Guard lines that begin with a control character.
  std::string guarded;
  bool line_start = true;
  for (char c : lines) {
    if (line_start && (c == '.' || c == '\'')) guarded += "\\&";
    guarded += c;
    line_start = c == '\n';
  }
  return guarded;
}

std::string roff_tag(const list_entry& e, page_language lang) {
  std::vector<std::string> pieces =
      message_pieces(e.formats[0], lang == page_language::JA ? e.args_ja : e.args);
  std::string tag = "\\fB";
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].empty()) continue;
    if (k % 2 == 1)
      tag += "\\fI" + roff_escaped(pieces[k], false, lang) + "\\fB";
    else
      tag += roff_escaped(pieces[k], true, lang);
  }
  return tag + "\\fR\n";
}

std::string roff_block(const message_list& list, const std::string& tool, page_language lang) {
  bool ja = lang == page_language::JA;
  std::string out;
  for (const message_group& g : list.groups) {
    if (g.tool != tool) continue;
    out += ".SS " + roff_escaped(ja ? g.title_ja : g.title, false, lang) + "\n";
    const std::string& note = ja ? g.note_ja : g.note;
    if (!note.empty()) out += roff_prose(note, lang);
    for (const list_entry& e : list.entries) {
      if (e.kind != entry_kind::MESSAGE || e.tool != tool || e.group != g.key) continue;
      out += ".TP\n" + roff_tag(e, lang) + roff_prose(ja ? e.meaning_ja : e.meaning, lang);
      const std::string& remedy = ja ? e.remedy_ja : e.remedy;
      if (remedy.empty()) continue;
      if (ja) out.insert(out.size() - 1, "\\c");  // the remedy follows without a blank
      out += roff_prose(remedy, lang);
    }
  }
  return out;
}

bool begins(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

}  // namespace

const std::vector<page>& pages() {
  static const std::vector<page> all = {
      {"README.md", page_form::MARKDOWN, page_language::EN},
      {"README.ja.md", page_form::MARKDOWN, page_language::JA},
      {"docs/morbel.1", page_form::ROFF, page_language::EN},
      {"docs/quor.1", page_form::ROFF, page_language::EN},
      {"docs/ja/morbel.1", page_form::ROFF, page_language::JA},
      {"docs/ja/quor.1", page_form::ROFF, page_language::JA},
  };
  return all;
}

std::string render_block(const message_list& list, const std::string& tool, page_form form,
                         page_language language) {
  return form == page_form::MARKDOWN ? markdown_block(list, tool, language)
                                     : roff_block(list, tool, language);
}

int splice_blocks(std::string_view page_text, page_form form, page_language language,
                  const message_list& list, std::string* out, std::string* error) {
  const std::string begin_mark =
      form == page_form::MARKDOWN ? "<!-- begin messages " : ".\\\" begin messages ";
  const std::string end_mark =
      form == page_form::MARKDOWN ? "<!-- end messages " : ".\\\" end messages ";
  out->clear();
  int blocks = 0;
  std::string skipping_to;  // the end marker of the table being replaced
  while (!page_text.empty()) {
    size_t nl = page_text.find('\n');
    std::string_view line =
        page_text.substr(0, nl == std::string_view::npos ? page_text.size() : nl + 1);
    page_text.remove_prefix(line.size());
    if (!skipping_to.empty()) {
      if (!begins(line, skipping_to)) continue;
      skipping_to.clear();
      out->append(line);
      continue;
    }
    out->append(line);
    if (!begins(line, begin_mark)) continue;
    std::string_view rest = line.substr(begin_mark.size());
    std::string tool(rest.substr(0, rest.find_first_of(" \n")));
    *out += render_block(list, tool, form, language);
    skipping_to = end_mark + tool;
    ++blocks;
  }
  if (!skipping_to.empty()) {
    *error = "no line \"" + skipping_to + "\" after its begin line";
    return -1;
  }
  if (blocks == 0) {
    *error = "no \"" + begin_mark + "TOOL\" line";
    return -1;
  }
  return 0;
}

}  // namespace msgtable
