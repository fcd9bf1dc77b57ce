/*
 * Reports on image files one after another, as text or as one JSON document. run_info loads an
 * image leniently, then find joins its data into ranges and compares the bytes given more than
 * once, and say_text or json_of formats these findings together with the facts kept from loading.
 * find has to follow load, because it takes the runs found there and reads the bytes again through
 * the same input. A file that fails in either step gets no report and makes the result 1, but the
 * remaining files are still handled.
 */
#include "info.h"

#include <algorithm>
#include <string>

#include "image_walk.h"
#include "numbers.h"
#include "piece_map.h"
#include "platform/sjis.h"

namespace tessvar {
namespace {

// Both ends are inclusive, so a length is last - first + 1 and an empty span can't be expressed.
// With 64 bits the whole 32-bit address space still counts as 4294967296 bytes, and last + 1 after
// 0xFFFFFFFF does not wrap to 0.
struct span {
  uint64_t first;
  uint64_t last;
};

// What info works out from an image beyond its facts.
struct findings {
  std::vector<span> ranges;  // the data, joined where it touches
  uint64_t twice_bytes = 0;  // bytes given more than once
  bool twice_differ = false;
  // Holds an address only when twice_differ is set; the 0 it starts with means nothing by itself.
  uint64_t first_difference = 0;
};

bool find(image_list& one, messenger& m, findings* f) {
  std::vector<piece> pieces;
  std::vector<overlap_check> checks;
  overlap unused;
  resolve_overlaps(runs_of(one), overlap_rule::SAME, &pieces, &checks, &unused);
  for (const piece& p : pieces) {
    // Relies on the pieces coming in address order. After a range ending at 0x1FF, a piece at
    // 0x200 extends it, while one at 0x201 opens a new range and leaves a gap of one byte.
    if (!f->ranges.empty() && f->ranges.back().last + 1 == p.start)
      f->ranges.back().last = p.end() - 1;
    else
      f->ranges.push_back({p.start, p.end() - 1});
  }
  image_walker walker(one, m);
  std::vector<uint8_t> a, b;
  constexpr uint64_t CHUNK = 64 * 1024;
  for (const overlap_check& c : checks) {
    // Added before the skip below, so checks that are not compared still count. 16 bytes given
    // three times make two checks and add 32.
    f->twice_bytes += c.a.length;
    // The checks go by address, but a stretch given three times or more has
    // one check for each further giving: a later check of the same stretch
    // may differ lower down, so those that begin below the difference found
    // are read too, up to it.
    if (f->twice_differ && c.a.start >= f->first_difference) continue;
    // Stopping short of the known difference means that a new one found here is lower. With a
    // difference at 0x120, a check of 64 bytes from 0x100 reads just 0x20 of them. The skip above
    // keeps the subtraction from going below zero.
    const uint64_t length =
        f->twice_differ ? std::min(c.a.length, f->first_difference - c.a.start) : c.a.length;
    bool differs = false;
    // The first chunk that differs ends the loop, since it holds the lowest difference of this
    // check.
    for (uint64_t at = 0; at < length && !differs; at += CHUNK) {
      const uint64_t n = std::min(CHUNK, length - at);
      // The sinks append, as a read may arrive in several parts, so both buffers must start empty
      // for each chunk.
      a.clear();
      b.clear();
      bool ok = walker.read_piece(c.a, at, n, [&](uint64_t, const uint8_t* d, size_t k) {
        a.insert(a.end(), d, d + k);
      }) && walker.read_piece(c.b, at, n, [&](uint64_t, const uint8_t* d, size_t k) {
        b.insert(b.end(), d, d + k);
      });
      if (!ok) return false;
      // This form of mismatch does not check the end of b; it needs both reads to have delivered
      // the same n bytes.
      auto d = std::mismatch(a.begin(), a.end(), b.begin());
      if (d.first != a.end()) {
        differs = f->twice_differ = true;
        // For a check at 0x100, index 5 of the second chunk gives 0x100 + 0x10000 + 5 = 0x10105.
        f->first_difference = c.a.start + at + static_cast<uint64_t>(d.first - a.begin());
      }
    }
  }
  return true;
}

std::string_view form_word(convert::format_kind form) {
  return form == convert::FMT_IHEX ? "ihex" : form == convert::FMT_SREC ? "srec" : "binary";
}

std::string_view form_name(convert::format_kind form) {
  return form == convert::FMT_IHEX   ? "Intel HEX"
         : form == convert::FMT_SREC ? "S-records"
                                     : "binary";
}

// Binary input ends up as "none" too, because loading it counts no lines.
std::string_view line_end_word(const image_facts& f) {
  if (f.crlf_lines > 0 && f.lf_lines > 0) return "mixed";
  if (f.crlf_lines > 0) return "crlf";
  if (f.lf_lines > 0) return "lf";
  return "none";
}

std::string sizes_text(const image_facts& f, const char* separator) {
  std::string s;
  // The test comes before the decrement takes effect in the body, so n runs from 255 down to 0 and
  // the unsigned counter ends the loop without being used after it wraps. Sizes 16 and 32 give
  // "32, 16".
  for (size_t n = 256; n-- > 0;)  // the largest first: the usual size leads
    if (f.sizes.test(n)) s += (s.empty() ? "" : separator) + decimal(n);
  return s;
}

// A JSON string: quotes, backslashes and control characters escaped. With
// as_text (a file name in UTF-8), the text's own characters go through as
// they are; otherwise (a header's bytes, or a name that is no UTF-8) every
// byte above 0x7E is the character of its value.
std::string json_string(std::string_view text, bool as_text = false) {
  // Decided for the whole text: one invalid sequence makes every byte above 0x7F an escape, so the
  // output never mixes raw and escaped high bytes.
  const bool keep_utf8 = as_text && platform::is_utf8(text);
  std::string out = "\"";
  for (unsigned char c : text) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (c > 0x7F && !keep_utf8)) {
      out += "\\u00";
      out += DIGITS[c >> 4];
      out += DIGITS[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Printable header text for a screen: other bytes as \xNN.
std::string header_text(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    // The backslash is escaped as well, so a header that literally contains \x41 can't be taken
    // for an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += DIGITS[c >> 4];
      out += DIGITS[c & 15];
    }
  }
  return out;
}

void say_text(const input_image& in, const findings& f, messenger& m) {
  const image_facts& facts = in.facts();
  const std::string none = m.text(msg::INFO_NONE);
  m.say(msg::INFO_FORM, {in.name(), form_name(facts.form)});
  if (facts.form != convert::FMT_BINARY) {
    m.say(msg::INFO_RECORDS, {decimal(static_cast<uint64_t>(facts.records)),
                              decimal(static_cast<uint64_t>(facts.data_records))});
    std::string sizes = sizes_text(facts, ", ");
    m.say(msg::INFO_SIZES, {sizes.empty() ? none : sizes});
    std::string_view ends = line_end_word(facts);
    m.say(msg::INFO_LINE_ENDS, {ends == "crlf"    ? "CR LF"
                                : ends == "lf"    ? "LF"
                                : ends == "mixed" ? "CR LF, LF"
                                                  : none});
  }
  m.say(msg::INFO_DATA, {decimal(facts.data_bytes)});
  // The gap is told before the range that follows it. Ranges 0x100 to 0x1FF and 0x300 to 0x3FF
  // have the gap 0x200 to 0x2FF between them, 256 bytes.
  for (size_t i = 0; i < f.ranges.size(); ++i) {
    if (i > 0)
      m.say(msg::INFO_GAP, {hex32(f.ranges[i - 1].last + 1), hex32(f.ranges[i].first - 1),
                            decimal(f.ranges[i].first - f.ranges[i - 1].last - 1)});
    m.say(msg::INFO_RANGE, {hex32(f.ranges[i].first), hex32(f.ranges[i].last),
                            decimal(f.ranges[i].last - f.ranges[i].first + 1)});
  }
  m.say(msg::INFO_LOWEST, {f.ranges.empty() ? none : hex32(f.ranges.front().first)});
  m.say(msg::INFO_HIGHEST, {f.ranges.empty() ? none : hex32(f.ranges.back().last)});
  // The rest concerns records, and a binary input is at most one run, so it can't give a byte
  // twice.
  if (facts.form == convert::FMT_BINARY) return;
  if (facts.has_start) m.say(msg::INFO_START, {hex32(facts.start), facts.start_record});
  if (facts.has_header) m.say(msg::INFO_HEADER, {header_text(facts.header)});
  if (f.twice_bytes == 0)
    m.say(msg::INFO_TWICE_NONE);
  else if (f.twice_differ)
    m.say(msg::INFO_TWICE_DIFFER, {decimal(f.twice_bytes), hex32(f.first_difference)});
  else
    m.say(msg::INFO_TWICE_AGREE, {decimal(f.twice_bytes)});
  if (facts.bad_checksums == 0)
    m.say(msg::INFO_CHECKSUMS_OK);
  else
    m.say(msg::INFO_CHECKSUMS_BAD, {decimal(static_cast<uint64_t>(facts.bad_checksums)),
                                    decimal(static_cast<uint64_t>(facts.first_bad_line))});
  if (!facts.has_end) m.say(msg::INFO_NO_END);
}

// The keys are the same for every form, with null where a value is absent, so a reader needn't
// test for missing keys. Addresses are written as decimal numbers, since JSON has no hex.
std::string json_of(const input_image& in, const findings& f) {
  const image_facts& facts = in.facts();
  auto number = [](uint64_t v) { return decimal(v); };
  std::string j = "{\"file\":" + json_string(in.name(), true);
  j += ",\"form\":\"" + std::string(form_word(facts.form)) + "\"";
  j += ",\"records\":" + number(static_cast<uint64_t>(facts.records));
  j += ",\"data_records\":" + number(static_cast<uint64_t>(facts.data_records));
  j += ",\"record_sizes\":[" + sizes_text(facts, ",") + "]";
  j += ",\"line_ends\":\"" + std::string(line_end_word(facts)) + "\"";
  j += ",\"data_bytes\":" + number(facts.data_bytes);
  j += ",\"ranges\":[";
  for (size_t i = 0; i < f.ranges.size(); ++i)
    j += (i ? ",{" : "{") + std::string("\"start\":") + number(f.ranges[i].first) +
         ",\"end\":" + number(f.ranges[i].last) +
         ",\"bytes\":" + number(f.ranges[i].last - f.ranges[i].first + 1) + "}";
  j += "],\"gaps\":[";
  // Starts at 1 because a gap lies between two ranges; with no range or one, the array stays
  // empty.
  for (size_t i = 1; i < f.ranges.size(); ++i)
    j += (i > 1 ? ",{" : "{") + std::string("\"start\":") + number(f.ranges[i - 1].last + 1) +
         ",\"end\":" + number(f.ranges[i].first - 1) +
         ",\"bytes\":" + number(f.ranges[i].first - f.ranges[i - 1].last - 1) + "}";
  j += "],\"lowest\":" + (f.ranges.empty() ? std::string("null") : number(f.ranges.front().first));
  j += ",\"highest\":" + (f.ranges.empty() ? std::string("null") : number(f.ranges.back().last));
  j += ",\"start_address\":" + (facts.has_start ? "{\"address\":" + number(facts.start) +
                                                      ",\"record\":\"" + facts.start_record + "\"}"
                                                : std::string("null"));
  j += ",\"header\":" + (facts.has_header ? json_string(facts.header) : std::string("null"));
  // "agree" is also true when nothing was given twice, so it has to be read together with "bytes".
  j += ",\"given_twice\":{\"bytes\":" + number(f.twice_bytes) +
       ",\"agree\":" + (f.twice_differ ? "false" : "true") + ",\"first_difference\":" +
       (f.twice_differ ? number(f.first_difference) : std::string("null")) + "}";
  j += ",\"bad_checksums\":{\"count\":" + number(static_cast<uint64_t>(facts.bad_checksums)) +
       ",\"first_line\":" +
       (facts.bad_checksums > 0 ? number(static_cast<uint64_t>(facts.first_bad_line))
                                : std::string("null")) +
       "}";
  // Three values: null for binary, which has no end record to miss, and false for a text image
  // that lacks one.
  j += std::string(",\"end_record\":") + (facts.form == convert::FMT_BINARY ? "null"
                                          : facts.has_end                   ? "true"
                                                                            : "false");
  return j + "}";
}

}  // namespace

int run_info(const std::vector<input_spec>& files, bool json, messenger& m) {
  int status = 0;
  bool first = true;
  if (json) m.say_raw("{\"files\":[");
  for (const input_spec& spec : files) {
    // A list of one, because the walker takes its inputs as a list. It is local to the loop, so an
    // image is released before the next is loaded.
    image_list one;
    one.push_back(std::make_unique<input_image>(spec));
    findings f;
    // Skipping a refused file leaves first as it was, so the next report gets no stray comma or
    // blank line before it.
    if (!one.front()->load(m, true) || !find(one, m, &f)) {
      status = 1;
      continue;
    }
    if (json) {
      m.say_raw((first ? "\n" : ",\n") + json_of(*one.front(), f));
    } else {
      if (!first) m.say_raw("\n");
      say_text(*one.front(), f, m);
    }
    first = false;
  }
  // Written even when every file was refused, which leaves an empty but well-formed array.
  if (json) m.say_raw("\n]}\n");
  // Output that could not be flushed gives 1 even if every file was read.
  return m.flush() ? status : 1;
}

}  // namespace tessvar
