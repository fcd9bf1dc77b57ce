// A small C++ lexer: comments, character literals and raw strings are
// skipped, so that text in them never counts as something printed.
#include "source_scan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "message_list.h"

namespace msgtable {
namespace {

// ASCII only, whatever the locale; bytes of other characters are stepped over one at a time.
bool is_ident_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Makes one pass over the source, with pos_, line_ and depth_ moving together. It holds only a
// view of the source, which must outlive it, and run hands its results away, so a lexer serves
// once.
class lexer {
 public:
  lexer(std::string_view src, const std::string& file) : src_(src), file_(file) {}

  std::vector<found_literal> run() {
    while (pos_ < src_.size()) step();
    return std::move(found_);
  }

 private:
  // The order of the branches matters: comments come before single characters, and raw strings
  // before identifiers, because R and its prefixes are identifier characters too.
  void step() {
    char c = src_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (starts("//")) {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
    } else if (starts("/*")) {
      size_t end = src_.find("*/", pos_ + 2);
      end = end == std::string_view::npos ? src_.size() : end + 2;
      count_lines(pos_, end);
      pos_ = end;
    } else if (c == '"' || raw_string_ahead()) {
      string_literal();
    } else if (c == '\'') {
      skip_quoted('\'');
    } else if (is_ident_char(c)) {
      identifier();
    } else {
      // For say(name(a, b), c) from depth 0, the call is stored with depth 0. The comma at depth 2
      // is ignored, the one at depth 1 ends the format, and the parenthesis that returns to 0
      // removes the call.
      if (c == '(') ++depth_;
      if (c == ')') {
        --depth_;
        if (!calls_.empty() && calls_.back().depth == depth_) calls_.pop_back();
      }
      // Past the first comma of the call its arguments follow, not the format.
      if (c == ',' && !calls_.empty() && calls_.back().depth + 1 == depth_)
        calls_.back().in_format = false;
      ++pos_;
    }
  }

  bool starts(std::string_view s) const { return src_.substr(pos_, s.size()) == s; }

  void count_lines(size_t from, size_t to) {
    line_ += static_cast<int>(std::count(src_.begin() + static_cast<long>(from),
                                         src_.begin() + static_cast<long>(to), '\n'));
  }

  // R"delim( ... )delim", with an optional u8, u, U or L in front.
  bool raw_string_ahead() const {
    // Only looks ahead; pos_ stays on the prefix.
    size_t p = pos_;
    if (starts("u8"))
      p += 2;
    else if (src_[p] == 'u' || src_[p] == 'U' || src_[p] == 'L')
      p += 1;
    return p + 1 < src_.size() && src_[p] == 'R' && src_[p + 1] == '"';
  }

  void identifier() {
    size_t start = pos_;
    // Without this, the separator in 1'000 would be taken for the start of a character literal.
    bool number = src_[pos_] >= '0' && src_[pos_] <= '9';
    while (pos_ < src_.size() &&
           (is_ident_char(src_[pos_]) || (number && src_[pos_] == '\'' && pos_ + 1 < src_.size() &&
                                          is_ident_char(src_[pos_ + 1]))))
      ++pos_;  // a number may hold digit separators: 0x1'0000
    std::string_view word = src_.substr(start, pos_ - start);
    // A prefix such as u8 glued to a literal belongs to the literal.
    if (pos_ < src_.size() && src_[pos_] == '"' &&
        (word == "u8" || word == "u" || word == "U" || word == "L"))
      return;
    // Whole words are compared, so platform::say matches by its last word and say_text does not.
    if (word != "say" && word != "say_err") return;
    size_t p = pos_;
    while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\n')) ++p;
    // Stores the depth before the parenthesis, which step has yet to read and count.
    if (p < src_.size() && src_[p] == '(') calls_.push_back({depth_, true});
  }

  void skip_quoted(char quote) {
    ++pos_;
    while (pos_ < src_.size() && src_[pos_] != quote && src_[pos_] != '\n') {
      // Steps over the escaped character as well, so \" does not end the literal.
      if (src_[pos_] == '\\') ++pos_;
      ++pos_;
    }
    ++pos_;
  }

  // One literal, or several adjacent ones (joined as the compiler joins them).
  void string_literal() {
    int start_line = line_;
    std::string text;
    bool ok = true;
    for (;;) {
      if (raw_string_ahead()) {
        size_t quote = src_.find('"', pos_);
        size_t paren = src_.find('(', quote);
        std::string close(1, ')');
        close.append(src_.substr(quote + 1, paren - quote - 1)).push_back('"');
        size_t end = src_.find(close, paren);
        if (end == std::string_view::npos) end = src_.size() - close.size();
        // Raw text joins the literal without unescaping: a backslash and n in it stay two
        // characters, and only a real line break counts as a line end.
        text += src_.substr(paren + 1, end - paren - 1);
        count_lines(pos_, end + close.size());
        pos_ = end + close.size();
      } else {
        size_t body = pos_ + 1;
        skip_quoted('"');
        std::string part;
        // With the opening quote at 10 and "ab" as the literal, body is 11 and pos_ is 14, so the
        // length is 2. One escape that cannot be undone drops the whole joined literal.
        ok = ok && unescape_c(src_.substr(body, pos_ - 1 - body), &part);
        text += part;
      }
      size_t p = pos_;
      // Kept apart until another literal is known to follow; otherwise step passes the same line
      // ends and would count them twice.
      int lines = 0;
      while (p < src_.size() &&
             (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\n' || src_[p] == '\r'))
        lines += src_[p++] == '\n';
      size_t q = p;
      if (src_.substr(q, 2) == "u8")
        q += 2;
      else if (q < src_.size() && (src_[q] == 'u' || src_[q] == 'U' || src_[q] == 'L'))
        ++q;
      if (q < src_.size() &&
          (src_[q] == '"' || (src_[q] == 'R' && q + 1 < src_.size() && src_[q + 1] == '"'))) {
        line_ += lines;
        pos_ = p;
        // A raw literal keeps its prefix, which raw_string_ahead expects, while the plain branch
        // needs pos_ on the quote.
        if (src_[q] == '"' && q != p) pos_ = q;  // prefix of a plain literal
        continue;
      }
      break;
    }
    bool in_format = !calls_.empty() && calls_.back().in_format;
    bool ends_line = !text.empty() && text.back() == '\n';
    // Inside a format any text counts, even without a line end. Elsewhere only text ending in one
    // does, which catches formats handed on through other functions.
    if (ok && (in_format || ends_line))
      found_.push_back({std::move(text), file_ + ":" + std::to_string(start_line)});
  }

  std::string_view src_;
  std::string file_;
  size_t pos_ = 0;
  int line_ = 1;
  int depth_ = 0;
  struct say_call {
    int depth;       // paren depth outside the call
    bool in_format;  // still in its first argument
  };
  // A stack, because a say may stand among the arguments of another; the innermost open one
  // decides.
  std::vector<say_call> calls_;
  std::vector<found_literal> found_;
};

}  // namespace

std::vector<found_literal> scan_source(std::string_view source, const std::string& file) {
  return lexer(source, file).run();
}

// Opens files through folder but names them by label, so reports do not depend on where the tree
// lies. Subfolders are not entered.
std::vector<found_literal> scan_folder(const std::string& folder, const std::string& label,
                                       std::string* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    bool source = name.ends_with(".cc") || name.ends_with(".h");
    // Tests are left out, since their sample texts would count as printed.
    if (e.is_regular_file() && source && !name.ends_with("_test.cc")) names.push_back(name);
  }
  // A folder that cannot be opened gives an empty loop, so the error is looked at only afterwards.
  if (ec) {
    *error = folder + ": " + ec.message();
    return {};
  }
  // Directory order is unspecified; sorting keeps the results the same on each machine.
  std::sort(names.begin(), names.end());
  std::vector<found_literal> all;
  for (const std::string& name : names) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Each file gets its own lexer, so line numbers and open parentheses do not carry over.
    std::vector<found_literal> found = scan_source(text.str(), label + "/" + name);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace msgtable
