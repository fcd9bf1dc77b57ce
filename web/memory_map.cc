// The memory map the page draws beside an input: the address ranges of the
// image as morbel's own reader reads them, the number of data bytes, and the
// start address records. Handed to the page as JSON text.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hex_field.h"
#include "mode_input.h"
#include "record_reader.h"

namespace {

struct address_range {
  uint32_t start;
  uint64_t length;
};

struct start_record {
  std::string kind;  // "03", "05", "S7", "S8", "S9"
  uint32_t address;
};

struct image_map {
  const char* form = "binary";
  std::vector<address_range> ranges;  // file order first, then sorted and joined
  uint64_t bytes = 0;
  std::vector<start_record> starts;
};

void add_bytes(image_map& map, uint32_t address, uint64_t length) {
  map.bytes += length;
  if (!map.ranges.empty()) {
    address_range& last = map.ranges.back();
    if (last.start + last.length == address) {
      last.length += length;
      return;
    }
  }
  map.ranges.push_back({address, length});
}

// Overlapping and adjacent ranges become one: the picture shows where bytes
// are, not how the records cut them.
void join_ranges(std::vector<address_range>& ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const address_range& a, const address_range& b) { return a.start < b.start; });
  std::vector<address_range> joined;
  for (const address_range& r : ranges) {
    if (!joined.empty() && r.start <= joined.back().start + joined.back().length) {
      address_range& last = joined.back();
      last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
    } else {
      joined.push_back(r);
    }
  }
  ranges.swap(joined);
}

// The address of a start address record, from its text (line end removed).
void note_start(image_map& map, convert::format_kind form, std::string_view text) {
  uint32_t value = 0, low = 0;
  if (form == convert::FMT_IHEX && text.size() >= 17 && text[7] == '0') {
    if (text[8] == '5' && convert::field_at<8>(text, 9, &value))
      map.starts.push_back({"05", value});
    if (text[8] == '3' && convert::field_at<4>(text, 9, &value) &&
        convert::field_at<4>(text, 13, &low))
      map.starts.push_back({"03", (value << 4) + low});
    return;
  }
  if (form != convert::FMT_SREC || text.size() < 2) return;
  const int digits = text[1] == '7' ? 8 : text[1] == '8' ? 6 : text[1] == '9' ? 4 : 0;
  bool ok = digits == 8   ? convert::field_at<8>(text, 4, &value)
            : digits == 6 ? convert::field_at<6>(text, 4, &value)
            : digits == 4 ? convert::field_at<4>(text, 4, &value)
                          : false;
  if (ok) map.starts.push_back({std::string("S") + text[1], value});
}

// Reads records of one form; lines that are no records are passed over, and
// the end record ends the image, as in a conversion.
void read_records(image_map& map, platform::in_file& in, convert::format_kind form) {
  using namespace convert;
  record_reader<CONVERT_POLICY> reader(in, form);
  record r;
  for (line_kind kind; (kind = reader.next(&r)) != line_kind::END_OF_INPUT;) {
    if (kind != line_kind::RECORD) continue;
    if (r.type == record_type::DATA && r.count > 0) add_bytes(map, r.address, r.count);
    if (r.type == record_type::OTHER || r.type == record_type::END)
      note_start(map, form, without_line_end(reader.line()));
    if (r.type == record_type::END || (form == FMT_SREC && r.type == record_type::OTHER &&
                                       reader.line().size() > 1 && reader.line()[1] >= '7'))
      break;
  }
}

// The form of a text image: the mark of its first line; else binary.
convert::format_kind form_of(platform::in_file& in) {
  std::string_view line = in.read_line(255);
  while (line == "\n") line = in.read_line(255);
  return line.starts_with(':')   ? convert::FMT_IHEX
         : line.starts_with('S') ? convert::FMT_SREC
                                 : convert::FMT_BINARY;
}

std::string to_json(const image_map& map) {
  std::string json = std::string("{\"form\":\"") + map.form +
                     "\",\"bytes\":" + std::to_string(map.bytes) + ",\"ranges\":[";
  for (size_t i = 0; i < map.ranges.size(); ++i)
    json += (i ? ",[" : "[") + std::to_string(map.ranges[i].start) + "," +
            std::to_string(map.ranges[i].length) + "]";
  json += "],\"starts\":[";
  for (size_t i = 0; i < map.starts.size(); ++i)
    json += (i ? ",{\"kind\":\"" : "{\"kind\":\"") + map.starts[i].kind +
            "\",\"address\":" + std::to_string(map.starts[i].address) + "}";
  return json + "]}";
}

image_map map_of(const std::string& path) {
  image_map map;
  convert::mode_input source(path);
  platform::in_file in;
  if (!source.open_text(in)) {
    map.form = "none";
    return map;
  }
  convert::format_kind form = form_of(in);
  if (form == convert::FMT_BINARY) {
    if (in.size() > 0) add_bytes(map, 0, static_cast<uint64_t>(in.size()));
    return map;
  }
  map.form = form == convert::FMT_IHEX ? "ihex" : "srec";
  in.rewind();
  read_records(map, in, form);
  join_ranges(map.ranges);
  return map;
}

}  // namespace

// The map of the image in the file at path, as JSON; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tessvar_memory_map(const char* path) {
  std::string json = to_json(map_of(path));
  char* text = static_cast<char*>(std::malloc(json.size() + 1));
  if (text != nullptr) std::memcpy(text, json.c_str(), json.size() + 1);
  return text;
}
