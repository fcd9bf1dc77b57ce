#include "console.h"

#include <cstdarg>
#include <cstdio>

#include "console_os.h"
#include "sjis.h"

namespace platform {
namespace {

struct console_stream {
  file_handle handle;
  console_kind kind;
};

console_stream open_stream(file_handle h) {
  return {h, h == NO_FILE ? console_kind::BYTES : console_kind_of(h)};
}

const console_stream& standard_out() {
  static const console_stream s = open_stream(standard_output());
  return s;
}

const console_stream& standard_err() {
  static const console_stream s = open_stream(standard_error());
  return s;
}

std::string vformat(const char* format, va_list args) {
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  // A format error gives a negative n and so an empty string. "[%s]" with "ab" gives n = 4, and
  // the second pass is offered 5 bytes, the last for the terminator.
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

// The message in the form its stream shows: Shift_JIS bytes, or UTF-8 for a
// screen (the format is converted before the arguments go in, so that they
// pass unchanged).
std::string render(const console_stream& s, const char* format, va_list args) {
  // Converting first leaves the conversions intact: no second byte of a Shift_JIS character has
  // the value of '%'.
  if (s.kind == console_kind::BYTES) return vformat(to_sjis(format).c_str(), args);
  return vformat(format, args);
}

void put(const console_stream& s, out_file& out, const std::string& text) {
  if (s.kind != console_kind::WIDE_CONSOLE) {
    out.put_text(text);
    return;
  }
  out.flush();  // what came before, in order
  std::string lines;
  lines.reserve(text.size() + 8);
  for (char c : text) {
    // This path skips put_text, so line ends are made here: "a\nb" goes out as "a\r\nb".
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  write_wide_console(s.handle, lines, true);
}

// The text said while output is held (held_output), or none.
std::string*& held_text() {
  static std::string* held = nullptr;
  return held;
}

// Text for standard output: to the held text, or to the stream.
void put_out(const std::string& text) {
  if (std::string* held = held_text()) {
    held->append(text);
    return;
  }
  put(standard_out(), console(), text);
}

// Stored text for a stream: its bytes, or characters for a screen.
std::string text_for_stream(std::string_view text, console_kind kind) {
  if (kind == console_kind::BYTES || is_utf8(text)) return std::string(text);
  return from_sjis(text);
}

}  // namespace

out_file& console() {
  static out_file out;
  // The stream is attached on the first call only; later calls return it with whatever it still
  // buffers.
  static bool attached = false;
  if (!attached) {
    const console_stream& s = standard_out();
    out.attach(s.handle, s.kind == console_kind::WIDE_CONSOLE);
    attached = true;
  }
  return out;
}

void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = render(standard_out(), format, args);
  va_end(args);
  put_out(text);
}

void say_err(const char* format, ...) {
  console().flush();
  va_list args;
  va_start(args, format);
  std::string text = render(standard_err(), format, args);
  va_end(args);
  out_file err;
  err.attach(standard_err().handle, standard_err().kind == console_kind::WIDE_CONSOLE);
  put(standard_err(), err, text);
  // This stream lives for one message, so its buffer is emptied before it goes.
  err.flush();
}

std::string shown_name(const std::string& path) {
  return name_for_stream(path, standard_out().kind);
}

std::string shown_text(std::string_view text) { return text_for_stream(text, standard_out().kind); }

std::string shown_text_err(std::string_view text) {
  return text_for_stream(text, standard_err().kind);
}

void say_stored(std::string_view text) {
  const console_stream& s = standard_out();
  if (s.kind == console_kind::BYTES && held_text() == nullptr) {
    console().put_text(text);  // the hot path of a long listing: no copy
    return;
  }
  put_out(text_for_stream(text, s.kind));
}

bool console_flush() { return console().flush(); }

held_output::held_output() : holding_(held_text() == nullptr) {
  if (holding_) held_text() = &text_;
}

held_output::~held_output() { release(); }

void held_output::release(const std::function<void()>& before) {
  if (!holding_) return;
  holding_ = false;
  held_text() = nullptr;
  if (before) before();
  if (!text_.empty()) put(standard_out(), console(), text_);
  text_.clear();
}

}  // namespace platform
