// morbel: converts program images between Intel HEX, Motorola S-record and
// binary, shifts their addresses, and reshapes HEX and S-record files.
//
// The entry checks the command line, chooses one mode, prints the start and
// end messages and turns the mode's result into the exit status.

#include <string>
#include <vector>

#include "convert_format.h"
#include "hex_field.h"
#include "mode_input.h"
#include "mode_output.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "platform/interrupts.h"
#include "reformat_records.h"
#include "run_config.h"
#include "run_error.h"
#include "shift_addresses.h"

namespace convert {
namespace {

using platform::say;

constexpr const char* BANNER = "Tessvar Version 3.10 Copyright (C) 2026 the Tessvar developers";

void print_usage() {
  say("%s\n\n", BANNER);
  say("アドレス変更処理\n");
  say("  (1)morbel infile +xxxxx outfile\n");
  say("  (2)morbel infile -xxxxx outfile\n");
  say("      infile  : Intel HEX or ﾓﾄﾛｰﾗ S\n");
  say("      +xxxxx  : 左記アドレスを加算する(16進)\n");
  say("      -xxxxx  : 左記アドレスを減算する(16進)\n");
  say("      outfile : 出力ファイル名(省略時は画面出力)\n");
  say("フォーマット変換処理\n");
  say("  (3)morbel infile option outfile[,xx]\n");
  say("      infile  : Intel HEX or ﾓﾄﾛｰﾗ S or Binary\n");
  say("      option                          option\n");
  say("       -IS : Intel HEX -> ﾓﾄﾛｰﾗ S      -IB : Intel HEX -> Binary \n");
  say("       -SI : ﾓﾄﾛｰﾗ S   -> Intel HEX    -SB : ﾓﾄﾛｰﾗ S   -> Binary \n");
  say("       -BI : Binary    -> Intel HEX    -BS : Binary    -> ﾓﾄﾛｰﾗ S\n");
  say("      outfile : 各種ファイル(省略時はBinary以外は画面出力)\n");
  say("      ,xx     : Binary時の未使用領域コード(16進,通常はff)\n");
  say("フォーマット整形処理\n");
  say("  (4)morbel infile -F outfile\n");
  say("      infile  : Intel HEX or ﾓﾄﾛｰﾗ S\n");
  say("      outfile : 出力ファイル名(省略時は画面出力)\n");
}

struct conversion_option {
  const char* text;
  format_kind in_kind;
  format_kind out_kind;
};

constexpr conversion_option CONVERSIONS[] = {
    {"-IS", FMT_IHEX, FMT_SREC},   {"-IB", FMT_IHEX, FMT_BINARY}, {"-SI", FMT_SREC, FMT_IHEX},
    {"-SB", FMT_SREC, FMT_BINARY}, {"-BI", FMT_BINARY, FMT_IHEX}, {"-BS", FMT_BINARY, FMT_SREC},
};

// The output names the input: by its name as typed, or by another name,
// link or path that leads to the same file (writing would destroy the input).
bool names_input(const std::string& input, const std::string& output) {
  return output == input || platform::same_file(input, output);
}

// What refuses the names of a run: an output that is the input, or
// standard output that is the input or the output file (it would get the
// messages, and records, written into that file).
run_error check_names(const run_config& config) {
  const out_name& output = config.output;
  if (output && names_input(config.input, *output)) return {fault::SAME_NAME, ""};
  if (platform::standard_output_is(config.input) ||
      (output && platform::standard_output_is(*output)))
    return {fault::SAME_AS_CONSOLE, ""};
  return {};
}

// Says why a run is refused; the exit status.
int refuse(const run_error& e) {
  say_error(e);
  return 1;
}

std::string upper_cased(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Prints the start message, runs the mode, prints what went wrong and the
// end message; the exit status.
int run_and_report(const run_config& config) {
  if (config.mode == run_mode::CONVERT) say("Convert start(format change)!!!\n");
  if (config.mode == run_mode::SHIFT) say("Convert start(address change)!!!\n");
  if (config.mode == run_mode::RESHAPE) say("Convert start!!!\n");
  platform::console_flush();  // a log shows the start even if the run is killed
  const mode_input in(config.input);
  mode_output out(config.output);
  const run_error e = config.mode == run_mode::CONVERT ? convert_format(config, in, out)
                      : config.mode == run_mode::SHIFT ? shift_addresses(config, in, out)
                                                       : reformat_records(config, in, out);
  say_error(e);
  say(e.failed() ? "Convert error end!!!\n\n" : "Convert end!!!\n\n");
  return e.failed() ? 1 : 0;
}

int run_conversion(const conversion_option& conv, run_config config) {
  config.in_kind = conv.in_kind;
  config.out_kind = conv.out_kind;
  out_name& output = config.output;
  if (conv.out_kind == FMT_BINARY) {
    if (!output) return refuse({fault::NO_OUTPUT_NAME, ""});
    size_t comma = output->find(',');
    if (comma != std::string::npos) {
      // A name with a comma of its own ("Smith, John/rom.bin") or a slip
      // ("rom.bin,5Azz") is refused, never cut into another name or code.
      uint32_t fill = 0;
      if (!read_whole_hex(std::string_view(*output).substr(comma + 1), &fill))
        return refuse({fault::BAD_OUTPUT_NAME, ""});
      config.shape.fill = static_cast<uint8_t>(fill);  // its low 8 bits count
      output->resize(comma);
      run_error e = check_names(config);  // the name without its fill code
      if (e.failed()) return refuse(e);
    }
  } else if (output && output->find(',') != std::string::npos) {
    return refuse({fault::BAD_OUTPUT_NAME, ""});
  }
  return run_and_report(config);
}

// The most significant digits of an address.
constexpr size_t ADDRESS_DIGITS = 8;

int run_shift(const std::string& option, run_config config) {
  // An offset is a whole 32-bit number: nine significant digits or a
  // character after the digits is a slip, shown the usage like no number.
  uint32_t number = 0;
  if (option.size() < 2 ||
      !read_whole_hex(std::string_view(option).substr(1), &number, ADDRESS_DIGITS))
    number = 0;
  if (number == 0) {
    print_usage();
    return 1;
  }
  config.mode = run_mode::SHIFT;
  config.offset = option[0] == '-' ? 0u - number : number;
  return run_and_report(config);
}

// args: the command name, then its arguments.
int run(const std::vector<std::string>& args) {
  if (args.size() != 3 && args.size() != 4) {
    print_usage();
    return 1;
  }
  run_config config;
  config.input = args[1];
  if (args.size() == 4) config.output = args[3];
  if (!platform::path_exists(config.input)) return refuse({fault::NO_INPUT, config.input});
  run_error e = check_names(config);
  if (e.failed()) return refuse(e);
  std::string option = upper_cased(args[2]);
  for (const auto& conv : CONVERSIONS)
    if (option == conv.text) return run_conversion(conv, config);
  if (option == "-F") {
    config.mode = run_mode::RESHAPE;
    return run_and_report(config);
  }
  return run_shift(option, config);
}

}  // namespace
}  // namespace convert

int main(int argc, char** argv) {
  platform::prepare_signals();
  int status = convert::run(platform::command_line(argc, argv));
  // Output to the console that did not arrive is a failure too.
  if (!platform::console_flush()) status = 1;
  return status;
}
