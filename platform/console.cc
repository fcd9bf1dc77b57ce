#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "sjis.h"

namespace platform {
namespace {

std::string vformat(const char* format, va_list args) {
  std::string sjis = to_sjis(format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, sjis.c_str(), args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, sjis.c_str(), again);
  va_end(again);
  return out;
}

}  // namespace

OutFile& console() {
  static OutFile out;
  static bool attached = false;
  if (!attached) {
    out.attach(STDOUT_FILENO);
    attached = true;
  }
  return out;
}

void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console().put_text(vformat(format, args));
  va_end(args);
}

void say_err(const char* format, ...) {
  console().flush();
  va_list args;
  va_start(args, format);
  OutFile err;
  err.attach(STDERR_FILENO);
  err.put_text(vformat(format, args));
  err.flush();
  va_end(args);
}

bool console_flush() { return console().flush(); }

}  // namespace platform
