// The memory map the page draws beside an input (convert/image_map.h),
// handed to the page as JSON text.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "image_map.h"

namespace {

const char* form_name(convert::format_kind form) {
  switch (form) {
    case convert::FMT_IHEX:
      return "ihex";
    case convert::FMT_SREC:
      return "srec";
    case convert::FMT_BINARY:
      return "binary";
    case convert::FMT_NONE:
      break;
  }
  return "none";
}

// What a conversion would be refused for, in a word the page can tell apart.
const char* refusal_name(convert::fault_kind f) {
  switch (f) {
    case convert::fault_kind::NONE:
      return "";
    case convert::fault_kind::NOT_IHEX:
    case convert::fault_kind::NOT_SREC:
      return "format";
    case convert::fault_kind::LINE_TOO_LONG:
      return "too_long";
    case convert::fault_kind::TOO_LARGE:
      return "too_large";
    default:
      return "read";
  }
}

// text as a JSON string: quotes, backslashes and control characters escaped.
std::string json_string(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string s = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20) {
      s += "\\u00";
      s += HEX[u >> 4];
      s += HEX[u & 15];
    } else {
      s += c;
    }
  }
  return s + "\"";
}

std::string json_ranges(const std::vector<convert::byte_range>& ranges) {
  std::string json = "[";
  for (size_t i = 0; i < ranges.size(); ++i)
    json += (i ? ",[" : "[") + std::to_string(ranges[i].start) + "," +
            std::to_string(ranges[i].length) + "]";
  return json + "]";
}

std::string to_json(const convert::image_map& map) {
  std::string json = std::string("{\"form\":\"") + form_name(map.form) +
                     "\",\"bytes\":" + std::to_string(map.bytes) +
                     ",\"distinct\":" + std::to_string(map.distinct_bytes) +
                     ",\"repeated\":" + std::to_string(map.repeated_bytes) +
                     ",\"agree\":" + (map.repeats_agree ? "true" : "false") +
                     ",\"ascending\":" + (map.ascending ? "true" : "false") +
                     ",\"ranges\":" + json_ranges(map.ranges) +
                     ",\"repeats\":" + json_ranges(map.repeats) + ",\"starts\":[";
  for (size_t i = 0; i < map.starts.size(); ++i)
    json += (i ? ",{\"kind\":\"" : "{\"kind\":\"") + map.starts[i].kind +
            "\",\"address\":" + std::to_string(map.starts[i].address) + "}";
  return json + "],\"refused\":\"" + refusal_name(map.refusal.kind) +
         "\",\"refused_line\":" + json_string(map.refused_line) + "}";
}

}  // namespace

// The map of the image in the file at path, as JSON; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tessvar_memory_map(const char* path) {
  const std::string json = to_json(convert::map_image(convert::mode_input(path)));
  char* text = static_cast<char*>(std::malloc(json.size() + 1));
  if (text != nullptr) std::memcpy(text, json.c_str(), json.size() + 1);
  return text;
}
