// tessvar: the command line. Reads the subcommand and its options into one
// config, then runs it; the exit status is 0 on success, 1 when the job
// failed, 2 on a usage error (diff: 0 equal, 1 different, 2 error).
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build.h"
#include "build_config.h"
#include "diff.h"
#include "help_text.h"
#include "info.h"
#include "messages.h"
#include "numbers.h"
#include "platform/arguments.h"
#include "platform/fs.h"
#include "platform/interrupts.h"
#include "platform/user_language.h"

#ifndef TESSVAR_VERSION
#define TESSVAR_VERSION "0"
#endif

namespace tessvar {
namespace {

constexpr int USAGE = 2;

bool ends_with_ci(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// The forms that file names say, by their ending (any case).
struct suffix {
  std::string_view ext;
  convert::format_kind form;
  int srec_type;  // S1, S2 or S3 that the name fixes; 0: any
};
constexpr suffix SUFFIXES[] = {
    {".hex", convert::FMT_IHEX, 0}, {".ihex", convert::FMT_IHEX, 0},
    {".mot", convert::FMT_SREC, 0}, {".srec", convert::FMT_SREC, 0},
    {".s19", convert::FMT_SREC, 1}, {".s28", convert::FMT_SREC, 2},
    {".s37", convert::FMT_SREC, 3}, {".bin", convert::FMT_BINARY, 0},
};

// The row of the name's ending; null for a name that says no form.
const suffix* suffix_of(std::string_view name) {
  for (const suffix& s : SUFFIXES)
    if (ends_with_ci(name, s.ext)) return &s;
  return nullptr;
}

// The output form and S-record type an output name implies.
void form_of_name(const std::string& name, build_config* c) {
  if (const suffix* s = suffix_of(name)) {
    c->form = s->form;
    c->shape.srec_type = s->srec_type;
  }
}

// "FILE@ADDRESS" is binary loaded there; a .bin name without one, binary at
// 0; "-" standard input; anything else a text image.
input_spec input_of(const std::string& arg) {
  input_spec spec{arg, arg, false, 0};
  size_t at = arg.rfind('@');
  if (at != std::string::npos && at > 0) {
    if (std::optional<uint32_t> load = parse_address(std::string_view(arg).substr(at + 1))) {
      spec.path = arg.substr(0, at);
      spec.binary = true;
      spec.load = *load;
      const suffix* named = suffix_of(spec.path);
      spec.named_as_text = named != nullptr && named->form != convert::FMT_BINARY;
      return spec;
    }
  }
  const suffix* named = suffix_of(arg);
  spec.binary = arg != "-" && named != nullptr && named->form == convert::FMT_BINARY;
  return spec;
}

// The arguments after the subcommand, taken one by one: options with their
// values ("--opt value" or "--opt=value"), and the rest as operands.
class arg_reader {
 public:
  arg_reader(const std::vector<std::string>& args, messenger& m) : args_(args), m_(m) {}

  // The next option name (or operand, with *operand set); false at the end.
  bool next(std::string* item, bool* operand) {
    value_.reset();
    if (i_ >= args_.size()) return false;
    const std::string& a = args_[i_++];
    *operand = options_ended_ || a == "-" || a.empty() || a[0] != '-';
    if (!*operand && a == "--") {
      options_ended_ = true;
      return next(item, operand);
    }
    *item = a;
    if (!*operand && a.starts_with("--")) {
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        *item = a.substr(0, eq);
        value_ = a.substr(eq + 1);
      }
    }
    return true;
  }
  // The value of the option just read; nullopt (and the message said) when
  // none is left.
  std::optional<std::string> value(const std::string& option) {
    if (value_) return *std::exchange(value_, std::nullopt);
    if (i_ < args_.size()) return args_[i_++];
    m_.error(msg::OPTION_NEEDS_VALUE, {option});
    return std::nullopt;
  }
  // Whether "--opt=value" gave a value to an option that takes none.
  bool has_inline_value() const { return value_.has_value(); }

 private:
  const std::vector<std::string>& args_;
  messenger& m_;
  size_t i_ = 0;
  bool options_ended_ = false;
  std::optional<std::string> value_;
};

int usage_error(messenger& m, msg what, std::initializer_list<std::string_view> args = {}) {
  m.error(what, args);
  m.error(msg::USAGE_HINT);
  return USAGE;
}

int show_help(help_topic topic, messenger& m) {
  m.say_raw(help_text(topic, m.japanese()));
  return m.flush() ? 0 : 1;
}

// A value that did not read as what it must be.
int bad_value(messenger& m, const std::string& option, const std::string& value,
              std::string_view what) {
  return usage_error(m, msg::BAD_VALUE, {option, value, what});
}

bool only_one_stdin(const std::vector<input_spec>& inputs, messenger& m) {
  if (std::count_if(inputs.begin(), inputs.end(),
                    [](const input_spec& s) { return s.path == "-"; }) <= 1)
    return true;
  m.error(msg::STDIN_TWICE);
  return false;
}

// Standard output redirected into an input (">> app.hex", "1<> app.hex")
// would get the results, or the image, written into the file being read:
// refused before anything is read or printed (the message on standard
// error, since standard output is the file kept safe).
bool stdout_is_no_input(const std::vector<input_spec>& inputs, messenger& m) {
  for (const input_spec& s : inputs)
    if (s.path != "-" && platform::standard_output_is(s.path)) {
      m.error(msg::STDOUT_IS_INPUT, {s.name});
      return false;
    }
  return true;
}

int info_command(const std::vector<std::string>& args, messenger& m) {
  arg_reader r(args, m);
  std::string item;
  bool operand;
  bool json = false;
  std::vector<input_spec> files;
  while (r.next(&item, &operand)) {
    if (operand)
      files.push_back(input_of(item));
    else if (item == "--help" || item == "-h")
      return show_help(help_topic::INFO, m);
    else if (item == "--json")
      json = true;
    else
      return usage_error(m, msg::UNKNOWN_OPTION, {item});
  }
  if (files.empty()) return usage_error(m, msg::NO_INPUT);
  if (!only_one_stdin(files, m)) return USAGE;
  if (!stdout_is_no_input(files, m)) return 1;
  return run_info(files, json, m);
}

int diff_command(const std::vector<std::string>& args, messenger& m) {
  arg_reader r(args, m);
  std::string item;
  bool operand;
  bool all = false;
  std::vector<input_spec> files;
  while (r.next(&item, &operand)) {
    if (operand)
      files.push_back(input_of(item));
    else if (item == "--help" || item == "-h")
      return show_help(help_topic::DIFF, m);
    else if (item == "--all")
      all = true;
    else
      return usage_error(m, msg::UNKNOWN_OPTION, {item});
  }
  if (files.size() != 2) return usage_error(m, msg::TWO_INPUTS);
  if (!only_one_stdin(files, m)) return USAGE;
  if (!stdout_is_no_input(files, m)) return USAGE;  // diff: 2 is an error
  return run_diff(files[0], files[1], all, m);
}

// The options of build, each a row: its name and what it does with its
// value (or without one). A handler returns 0, or the status to end with.
struct build_parse {
  build_config& c;
  messenger& m;
  bool format_given = false;
  bool srec_type_given = false;
  bool record_bytes_given = false;
  // The record layout options typed, which only some output forms can obey.
  std::vector<std::string> layout_given = {};

  using handler = std::function<int(const std::string& option, const std::string& value)>;
  struct option_row {
    std::string_view name;
    bool takes_value;
    handler run;
  };

  int range_into(const std::string& o, const std::string& v, address_range* r) {
    std::optional<address_range> got = parse_range(v);
    if (!got) return bad_value(m, o, v, m.japanese() ? "範囲 START-END" : "a range START-END");
    *r = *got;
    return 0;
  }
  int address_into(const std::string& o, const std::string& v, uint32_t* a) {
    std::optional<uint32_t> got = parse_address(v);
    if (!got) return bad_value(m, o, v, m.japanese() ? "16 進のアドレス" : "a hexadecimal address");
    *a = *got;
    return 0;
  }
  int choice(const std::string& o, const std::string& v,
             std::initializer_list<std::string_view> words, int* index) {
    int i = 0;
    std::string list;
    for (std::string_view w : words) {
      if (v == w) {
        *index = i;
        return 0;
      }
      list += (i++ ? ", " : "") + std::string(w);
    }
    return bad_value(m, o, v, list);
  }

  std::vector<option_row> rows() {
    return {
        {"-o", true,
         [this](auto&, auto& v) {
           c.output = v;
           return 0;
         }},
        {"--output", true,
         [this](auto&, auto& v) {
           c.output = v;
           return 0;
         }},
        {"--overlap", true,
         [this](auto& o, auto& v) {
           int i = 0;
           if (int e = choice(o, v, {"error", "first", "last", "same"}, &i)) return e;
           c.overlap = static_cast<overlap_rule>(i);
           return 0;
         }},
        {"--crop", true,
         [this](auto& o, auto& v) {
           address_range r;
           if (int e = range_into(o, v, &r)) return e;
           c.crops.push_back(r);
           return 0;
         }},
        {"--exclude", true,
         [this](auto& o, auto& v) {
           address_range r;
           if (int e = range_into(o, v, &r)) return e;
           c.excludes.push_back(r);
           return 0;
         }},
        {"--offset", true,
         [this](auto& o, auto& v) {
           std::optional<int64_t> n = parse_offset(v);
           if (!n)
             return bad_value(m, o, v, m.japanese() ? "16 進のオフセット" : "a hexadecimal offset");
           c.offset = *n;
           return 0;
         }},
        {"--fill", true,
         [this](auto& o, auto& v) {
           std::optional<uint8_t> b = parse_byte(v);
           if (!b)
             return bad_value(
                 m, o, v,
                 m.japanese() ? "バイト値 (0-255, 0x00-0xFF)" : "a byte (0-255, 0x00-0xFF)");
           c.has_fill = true;
           c.fill = *b;
           return 0;
         }},
        {"--range", true,
         [this](auto& o, auto& v) {
           c.has_range = true;
           return range_into(o, v, &c.range);
         }},
        {"--pad-to", true,
         [this](auto& o, auto& v) {
           uint32_t a = 0;
           if (int e = address_into(o, v, &a)) return e;
           c.has_pad_to = true;
           c.pad_to = a;
           return 0;
         }},
        {"--max-size", true,
         [this](auto& o, auto& v) {
           std::optional<uint64_t> n = parse_size(v);
           if (!n)
             return bad_value(m, o, v, m.japanese() ? "サイズ (例 256M)" : "a size (256M, say)");
           c.max_size = *n;
           return 0;
         }},
        {"--checksum", true, [this](auto& o, auto& v) { return checksum_option(o, v); }},
        {"--checksum-range", true,
         [this](auto& o, auto& v) {
           c.sum.has_range = true;
           return range_into(o, v, &c.sum.range);
         }},
        {"--format", true,
         [this](auto& o, auto& v) {
           int i = 0;
           if (int e = choice(o, v, {"ihex", "srec", "bin"}, &i)) return e;
           constexpr convert::format_kind FORMS[] = {convert::FMT_IHEX, convert::FMT_SREC,
                                                     convert::FMT_BINARY};
           c.form = FORMS[i];
           format_given = true;
           return 0;
         }},
        {"--record-bytes", true,
         [this](auto& o, auto& v) {
           std::optional<uint64_t> n = parse_decimal(v);
           if (!n || *n < 1 || *n > 255)
             return bad_value(m, o, v, m.japanese() ? "1 から 255 の数" : "a number from 1 to 255");
           c.shape.record_bytes = static_cast<size_t>(*n);
           record_bytes_given = true;
           layout_given.push_back(o);
           return 0;
         }},
        {"--srec-type", true,
         [this](auto& o, auto& v) {
           int i = 0;
           if (int e = choice(o, v, {"auto", "1", "2", "3"}, &i)) return e;
           c.shape.srec_type = i;
           srec_type_given = true;
           layout_given.push_back(o);
           return 0;
         }},
        {"--ihex-address", true,
         [this](auto& o, auto& v) {
           int i = 0;
           if (int e = choice(o, v, {"linear", "segment"}, &i)) return e;
           c.shape.ihex_address =
               i == 0 ? convert::ihex_addressing::LINEAR : convert::ihex_addressing::SEGMENT;
           layout_given.push_back(o);
           return 0;
         }},
        {"--line-end", true,
         [this](auto& o, auto& v) {
           int i = 0;
           if (int e = choice(o, v, {"crlf", "lf"}, &i)) return e;
           c.shape.line_end = i == 0 ? convert::line_ending::CRLF : convert::line_ending::LF;
           layout_given.push_back(o);
           return 0;
         }},
        {"--start", true,
         [this](auto& o, auto& v) {
           c.start = start_choice::GIVEN;
           layout_given.push_back(o);
           return address_into(o, v, &c.start_address);
         }},
        {"--no-start", false,
         [this](auto&, auto&) {
           c.start = start_choice::NONE;  // what every binary output does anyway
           return 0;
         }},
        {"--header", true,
         [this](auto& o, auto& v) {
           // What an S0 record holds beside its address (the writer would
           // cut a longer text short).
           constexpr size_t MOST = 252;
           if (v.size() > MOST)
             return bad_value(
                 m, o, v, m.japanese() ? "252 バイトまでのテキスト" : "a text of up to 252 bytes");
           c.shape.has_header = true;
           c.shape.header = v;
           layout_given.push_back(o);
           return 0;
         }},
    };
  }

  // "ALGO@ADDRESS" or "ALGO@ADDRESS,be".
  int checksum_option(const std::string& o, const std::string& v) {
    // A second one would replace the first unseen (and take its ",be").
    if (c.sum.kind != nullptr) return usage_error(m, msg::ONE_CHECKSUM);
    std::string_view text = v;
    if (ends_with_ci(text, ",be")) {
      c.sum.big_endian = true;
      text.remove_suffix(3);
    } else if (ends_with_ci(text, ",le")) {
      text.remove_suffix(3);
    }
    size_t at = text.rfind('@');
    const checksum_kind* kind =
        at == std::string_view::npos ? nullptr : find_checksum(text.substr(0, at));
    std::optional<uint32_t> address =
        at == std::string_view::npos ? std::nullopt : parse_address(text.substr(at + 1));
    if (kind == nullptr || !address)
      return bad_value(m, o, v, "ALGO@ADDRESS[,be], ALGO: " + std::string(checksum_names()));
    c.sum.kind = kind;
    c.sum.address = *address;
    return 0;
  }
};

// A record layout option whose field the output form lacks would be left out
// unseen (a header or start address lost, S3 asked for and Intel HEX
// written): a usage error, naming what the form lacks.
int layout_fits_form(const std::vector<std::string>& given, convert::format_kind form,
                     messenger& m) {
  struct layout_field {
    std::string_view option;
    bool ihex, srec;  // the forms that have the field
    const char* english;
    const char* japanese;
  };
  static constexpr layout_field FIELDS[] = {
      {"--record-bytes", true, true, "records", "レコード"},
      {"--line-end", true, true, "line ends", "改行"},
      {"--start", true, true, "start address record", "開始アドレスのレコード"},
      {"--ihex-address", true, false, "Intel HEX address records (02, 04)",
       "Intel HEX のアドレスレコード (02, 04)"},
      {"--srec-type", false, true, "S-record type (S1, S2, S3)", "S レコードのタイプ (S1, S2, S3)"},
      {"--header", false, true, "header record (only S-records: S0)",
       "ヘッダレコード (S レコードの S0)"},
  };
  for (const std::string& option : given) {
    for (const layout_field& f : FIELDS) {
      if (f.option != option) continue;
      if (form == convert::FMT_IHEX ? f.ihex : form == convert::FMT_SREC ? f.srec : false) break;
      const char* form_name =
          form == convert::FMT_IHEX   ? (m.japanese() ? "Intel HEX " : "Intel HEX")
          : form == convert::FMT_SREC ? (m.japanese() ? "S レコード" : "S-record")
          : m.japanese()              ? "バイナリ"
                                      : "binary";
      return usage_error(m, msg::FIELD_NOT_IN_FORM,
                         {option, form_name, m.japanese() ? f.japanese : f.english});
    }
  }
  return 0;
}

int build_command(const std::vector<std::string>& args, messenger& m) {
  build_config c;
  c.shape.ihex_address = convert::ihex_addressing::LINEAR;
  build_parse p{c, m};
  const std::vector<build_parse::option_row> rows = p.rows();
  arg_reader r(args, m);
  std::string item;
  bool operand;
  while (r.next(&item, &operand)) {
    if (operand) {
      c.inputs.push_back(input_of(item));
      continue;
    }
    if (item == "--help" || item == "-h") return show_help(help_topic::BUILD, m);
    std::string name = item, glued;
    if (item.starts_with("-o") && item.size() > 2 && !item.starts_with("--")) {  // -oOUT
      name = "-o";
      glued = item.substr(2);
    }
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const build_parse::option_row& o) { return o.name == name; });
    if (row == rows.end() || (!row->takes_value && r.has_inline_value()))
      return usage_error(m, msg::UNKNOWN_OPTION, {item});
    std::string value = glued;
    if (row->takes_value && glued.empty()) {
      std::optional<std::string> v = r.value(name);
      if (!v) {
        m.error(msg::USAGE_HINT);
        return USAGE;
      }
      value = *v;
    }
    if (int status = row->run(name, value)) return status;
  }
  if (c.output.empty()) return usage_error(m, msg::NO_OUTPUT);
  if (c.inputs.empty()) return usage_error(m, msg::NO_INPUT);
  if (!only_one_stdin(c.inputs, m)) return USAGE;
  // The form: --format, else the output's name (which may fix the S type).
  if (!p.format_given) {
    const int srec_type = c.shape.srec_type;
    form_of_name(c.output, &c);
    if (p.srec_type_given) c.shape.srec_type = srec_type;
  }
  if (c.form == convert::FMT_NONE) return usage_error(m, msg::FORM_UNKNOWN, {c.output});
  // Options the build would leave out unseen: a range with no checksum to
  // cover, padding past the range the output is cut to.
  if (c.sum.has_range && c.sum.kind == nullptr)
    return usage_error(m, msg::OPTION_NEEDS, {"--checksum-range", "--checksum"});
  if (c.has_pad_to && c.has_range && c.pad_to > uint64_t{c.range.last} + 1)
    return usage_error(m, msg::PAD_BEYOND_RANGE,
                       {hex32(c.pad_to), range_text(c.range.first, c.range.last)});
  if (int status = layout_fits_form(p.layout_given, c.form, m)) return status;
  const size_t most = c.form == convert::FMT_SREC ? 250 : 255;
  if (c.shape.record_bytes > most)
    return usage_error(m, msg::RECORD_BYTES_RANGE,
                       {decimal(c.shape.record_bytes),
                        c.form == convert::FMT_SREC ? "S-record" : "Intel HEX", decimal(most)});
  if (!stdout_is_no_input(c.inputs, m)) return 1;
  return run_build(c, m);
}

int run(const std::vector<std::string>& argv) {
  messenger m(platform::user_reads_japanese());
  if (argv.size() < 2) {
    m.say_raw(help_text(help_topic::MAIN, m.japanese()));
    m.flush();
    return USAGE;
  }
  const std::string& command = argv[1];
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if (command == "--help" || command == "-h" || command == "help")
    return show_help(help_topic::MAIN, m);
  if (command == "--version" || command == "-V") {
    m.say_raw("tessvar " TESSVAR_VERSION "\n");
    return m.flush() ? 0 : 1;
  }
  if (command == "info") return info_command(rest, m);
  if (command == "diff") return diff_command(rest, m);
  if (command == "build") return build_command(rest, m);
  return usage_error(m, msg::UNKNOWN_SUBCOMMAND, {command});
}

}  // namespace
}  // namespace tessvar

int main(int argc, char** argv) {
  platform::prepare_signals();
  return tessvar::run(platform::command_line(argc, argv));
}
