/*
 * Turns a message number and its arguments into one line of English or Japanese and writes it to
 * standard output or standard error. The table is indexed directly by the value of msg, and a
 * compile-time check keeps the two in step. text() does the formatting for both kinds of line:
 * say() puts its result on the output stream, while error() hands it to error_raw(), which adds
 * the program's prefix. The two streams are separate, so error_raw() flushes the output stream
 * first to keep the lines in the order they were produced. flush() at the end reports whether both
 * streams got their text out.
 */
#include "messages.h"

#include <array>

namespace tessvar {
namespace {

// One message in both languages. A new message needs an entry in the enum and a row at the same
// place here; with only one of the two, the check after the table stops the build.
struct row {
  // Not used for lookup, which goes by position alone; it is there so that the compile-time check
  // can compare each row's place with its number.
  msg id;
  // Both texts are formats for the same argument list, filled by position: the first %s takes the
  // first argument, whichever language is chosen. There is no way to number a placeholder, so a
  // caller's argument order is tied to the order of the %s in the text.
  const char* english;
  const char* japanese;
};

// Each %s takes the next argument. Rows are in the order of msg, which a
// check below holds them to.
constexpr row ROWS[] = {
    {msg::USAGE_HINT, "see 'tessvar --help'", "'tessvar --help' を参照してください"},
    {msg::UNKNOWN_SUBCOMMAND, "unknown subcommand '%s' (info, diff, build)",
     "不明なサブコマンド '%s' です (info, diff, build)"},
    {msg::UNKNOWN_OPTION, "unknown option '%s'", "不明なオプション '%s' です"},
    {msg::OPTION_NEEDS_VALUE, "option %s needs a value", "オプション %s には値が必要です"},
    {msg::BAD_VALUE, "%s: '%s' is not %s", "%s: '%s' は%sではありません"},
    {msg::NO_INPUT, "no input file given", "入力ファイルが指定されていません"},
    {msg::NO_OUTPUT, "no output file given (-o OUT)", "出力ファイルが指定されていません (-o OUT)"},
    {msg::TWO_INPUTS, "diff compares exactly two images", "diff は 2 つのイメージを比較します"},
    {msg::FORM_UNKNOWN, "cannot tell the output form from '%s': give --format ihex, srec or bin",
     "'%s' から出力形式が分かりません: --format ihex, srec, bin のいずれかを指定してください"},
    {msg::FIELD_NOT_IN_FORM, "%s: %s output has no %s", "%s: %sの出力には%sがありません"},
    {msg::RECORD_BYTES_RANGE, "--record-bytes %s: %s records hold 1 to %s data bytes",
     "--record-bytes %s: %s のレコードのデータは 1 から %s バイトです"},
    {msg::ONE_CHECKSUM, "--checksum can be given only once: a build stores one checksum",
     "--checksum は 1 回だけ指定できます: 1 回のビルドで書き込むチェックサムは 1 つです"},
    {msg::OPTION_NEEDS, "%s needs %s", "%s には %s が必要です"},
    {msg::PAD_BEYOND_RANGE, "--pad-to %s lies beyond --range %s, which the output covers exactly",
     "--pad-to %s が --range %s の外です (出力はちょうどその範囲です)"},
    {msg::CANNOT_OPEN, "%s: cannot open", "%s: 開けません"},
    {msg::CANNOT_READ, "%s: read error", "%s: 読み込みエラーです"},
    {msg::STDIN_SPOOL, "standard input: cannot keep it in a temporary file",
     "標準入力: 一時ファイルに保存できません"},
    {msg::STDIN_TWICE, "standard input (-) can be given only once",
     "標準入力 (-) は 1 回だけ指定できます"},
    {msg::STDOUT_IS_INPUT,
     "%s: standard output leads to this input file; what tessvar prints would go into it",
     "%s: 標準出力がこの入力ファイルにつながっています。tessvar "
     "の出力がこのファイルに入ってしまいます"},
    {msg::NOT_AN_IMAGE,
     "%s: neither Intel HEX nor S-records; to read it as binary, give its load address "
     "(%s@ADDRESS)",
     "%s: Intel HEX でも S レコードでもありません。バイナリとして読むにはロードアドレスを指定して"
     "ください (%s@アドレス)"},
    {msg::EMPTY_FILE, "%s: empty file", "%s: 空のファイルです"},
    {msg::BAD_LINE, "%s: line %s: %s", "%s: %s 行目: %s"},
    {msg::BAD_CHECKSUM, "%s: line %s: wrong checksum (address %s)",
     "%s: %s 行目: チェックサムが正しくありません (アドレス %s)"},
    {msg::MIXED_FORMS, "%s: line %s: an %s line in a file of %s",
     "%s: %s 行目: %s のファイルに %s の行があります"},
    {msg::AFTER_END, "%s: line %s: a record after the end record",
     "%s: %s 行目: エンドレコードの後にレコードがあります"},
    {msg::COUNT_DIFFERS,
     "%s: line %s: the %s record counts %s data records, the file has %s before it",
     "%s: %s 行目: %s レコードのデータレコード数は %s ですが、その前には %s 個あります"},
    {msg::NO_END_RECORD, "%s: no end record after line %s; the file may be cut short",
     "%s: %s 行目の後にエンドレコードがありません。ファイルが途中で切れている可能性があります"},
    {msg::BINARY_TOO_LARGE, "%s: loaded at %s, it runs past address 0xFFFFFFFF",
     "%s: %s にロードするとアドレス 0xFFFFFFFF を超えます"},
    {msg::TEXT_AT_ADDRESS,
     "%s: the file holds %s, which carry their own addresses; name it without @ADDRESS (%s), "
     "and move the result with --offset if need be",
     "%s: このファイルは %s で、レコードがアドレスを持っています。@アドレスを付けずに指定し (%s)、"
     "移すときは --offset を使ってください"},
    {msg::INPUT_CHANGED, "%s: the file changed while it was read",
     "%s: 読み込み中にファイルが変更されました"},
    {msg::OVERLAP, "%s and %s overlap at %s; choose a rule with --overlap first, last or same",
     "%s と %s が %s で重なっています。--overlap first, last, same で扱いを指定してください"},
    {msg::OVERLAP_DIFFERS, "%s and %s overlap at %s with different bytes (first at %s)",
     "%s と %s が %s で異なる値で重なっています (最初の違いは %s)"},
    {msg::OFFSET_OUTSIDE, "--offset %s moves %s outside 0x00000000-0xFFFFFFFF",
     "--offset %s で %s が 0x00000000-0xFFFFFFFF の外に出ます"},
    {msg::NOTHING_LEFT, "no data left to write (inputs empty, or all cropped away)",
     "書き出すデータがありません (入力が空か、すべて切り取られました)"},
    {msg::TOO_LARGE,
     "the output would be %s bytes, from %s (%s) to %s (%s); the limit is %s bytes: "
     "allow it with --max-size, or leave out a range with --crop or --exclude",
     "出力が %s バイトになります: %s (%s) から %s (%s) まで。上限は %s バイトです: "
     "--max-size で許可するか、--crop か --exclude で範囲を除いてください"},
    {msg::SLOT_ON_DATA, "the checksum at %s lies on data (%s)",
     "%s のチェックサムがデータ (%s) と重なっています"},
    {msg::SLOT_OUTSIDE_RANGE, "the checksum at %s lies outside --range %s",
     "%s のチェックサムが --range %s の外にあります"},
    {msg::SLOT_WRAPS, "the checksum at %s runs past address 0xFFFFFFFF",
     "%s のチェックサムがアドレス 0xFFFFFFFF を超えます"},
    {msg::SREC_TYPE_TOO_SMALL,
     "address %s does not fit an S%s record (up to %s); use --srec-type auto or a larger type",
     "アドレス %s は S%s レコードに収まりません (%s まで)。--srec-type auto か、より大きい型を"
     "指定してください"},
    {msg::SEGMENT_TOO_HIGH,
     "address %s is above 1 MiB, beyond segment addressing; use --ihex-address linear",
     "アドレス %s は 1 MiB を超え、セグメントアドレスでは表せません。--ihex-address linear を"
     "指定してください"},
    {msg::START_TOO_HIGH, "start address %s does not fit the output's records",
     "開始アドレス %s は出力のレコードに収まりません"},
    {msg::CANNOT_WRITE, "%s: cannot write; the file is as it was",
     "%s: 書き込めません。ファイルは元のままです"},
    {msg::TARGET_BUSY, "%s: another program holds the file; it is as it was",
     "%s: 他のプログラムがファイルを使用中です。ファイルは元のままです"},
    {msg::OUTPUT_IS_INPUT, "%s: standard output is a binary image only with --format bin",
     "%s: 標準出力へのバイナリ出力には --format bin が必要です"},
    {msg::WHY_NO_MARK, "not a record (no ':' or 'S' at its start)",
     "レコードではありません (先頭が ':' でも 'S' でもありません)"},
    {msg::WHY_NOT_HEX, "a character that is not a hexadecimal digit",
     "16 進数字でない文字があります"},
    {msg::WHY_LENGTH, "the record's count does not match its length",
     "レコードのバイト数が長さと合いません"},
    {msg::WHY_TOO_LONG, "the line is too long for a record", "行がレコードとして長すぎます"},
    {msg::WHY_TYPE, "unknown record type", "不明なレコードタイプです"},
    {msg::WHY_FIELD, "the record's fields do not fit its type",
     "レコードのフィールドがタイプに合いません"},
    {msg::WHY_WRAPS, "its data run past address 0xFFFFFFFF",
     "データがアドレス 0xFFFFFFFF を超えます"},
    {msg::BUILT, "%s: %s, %s-%s, %s data bytes", "%s: %s, %s-%s, データ %s バイト"},
    {msg::BUILT_ONE_BYTE, "%s: %s, %s-%s, 1 data byte", "%s: %s, %s-%s, データ 1 バイト"},
    {msg::BUILT_CHECKSUM, "%s: %s %s at %s", "%s: %s %s (アドレス %s)"},
    {msg::DIFF_SAME, "%s and %s hold the same data (%s bytes)",
     "%s と %s のデータは同じです (%s バイト)"},
    {msg::DIFF_DIFFERS, "differ       %s", "相違         %s"},
    {msg::DIFF_ONLY_IN, "only in %s  %s", "%s のみ  %s"},
    {msg::DIFF_MORE, "... %s more (--all shows every one)", "... ほか %s 件 (--all ですべて表示)"},
    {msg::DIFF_SUMMARY, "%s ranges differ, %s", "%s 個の範囲、%sが異なります"},
    {msg::DIFF_SUMMARY_ONE, "1 range differs, %s", "1 個の範囲、%sが異なります"},
    {msg::INFO_FORM, "%s: %s", "%s: %s"},
    {msg::INFO_RECORDS, "  records      %s (%s data)", "  レコード     %s (データ %s)"},
    {msg::INFO_SIZES, "  record sizes %s", "  レコード長   %s"},
    {msg::INFO_LINE_ENDS, "  line ends    %s", "  改行         %s"},
    {msg::INFO_DATA, "  data bytes   %s", "  データ       %s バイト"},
    {msg::INFO_RANGE, "  range        %s-%s  %s bytes", "  範囲         %s-%s  %s バイト"},
    {msg::INFO_GAP, "  gap          %s-%s  %s bytes", "  空き         %s-%s  %s バイト"},
    {msg::INFO_LOWEST, "  lowest       %s", "  最低アドレス %s"},
    {msg::INFO_HIGHEST, "  highest      %s", "  最高アドレス %s"},
    {msg::INFO_START, "  start        %s (%s)", "  開始アドレス %s (%s)"},
    {msg::INFO_HEADER, "  header       \"%s\"", "  ヘッダ       \"%s\""},
    {msg::INFO_TWICE_NONE, "  given twice  none", "  重複         なし"},
    {msg::INFO_TWICE_AGREE, "  given twice  %s bytes, values agree",
     "  重複         %s バイト、値は一致"},
    {msg::INFO_TWICE_DIFFER, "  given twice  %s bytes, values differ (first at %s)",
     "  重複         %s バイト、値が異なります (最初は %s)"},
    {msg::INFO_CHECKSUMS_OK, "  checksums    all correct", "  チェックサム すべて正しい"},
    {msg::INFO_CHECKSUMS_BAD, "  checksums    %s wrong, first on line %s",
     "  チェックサム %s 個が誤り、最初は %s 行目"},
    {msg::INFO_NO_END, "  end record   none (the file may be cut short)",
     "  終端レコード なし (ファイルが途中で切れている可能性があります)"},
    {msg::INFO_NONE, "none", "なし"},
};

// Evaluated by the compiler, so the check costs nothing when the program runs. It proves that
// ROWS[i].id == i for the whole table, which is what lets text() index without a search.
constexpr bool rows_in_order() {
  // COUNT_ is the last enumerator and so equals the number of messages before it; it has to stay
  // last. This test catches a row missing at the end, which the loop below would not see, as it
  // goes only as far as the rows do.
  if (std::size(ROWS) != static_cast<size_t>(msg::COUNT_)) return false;
  // Catches rows that are swapped or repeated while the total still fits: with the first two rows
  // exchanged, ROWS[0].id would be 1, not 0.
  for (size_t i = 0; i < std::size(ROWS); ++i)
    if (static_cast<size_t>(ROWS[i].id) != i) return false;
  return true;
}
// Without this a misplaced row would still compile, and text() would print some other message,
// with arguments meant for the right one.
static_assert(rows_in_order(), "ROWS must hold one row per msg, in order");

}  // namespace

// The language is fixed here for the life of the object. Each stream is bound to its own standard
// handle, so results can be redirected to a file while errors still reach the terminal.
messenger::messenger(bool japanese)
    : japanese_(japanese),
      out_(platform::utf8_stream::which::OUTPUT),
      err_(platform::utf8_stream::which::ERRORS) {}

// Builds the text in one pass over the format. For example OPTION_NEEDS, "%s needs %s", with the
// arguments "--a" and "--b" gives "--a needs --b". The result has no line end; say() and
// error_raw() add it.
std::string messenger::text(msg m, std::initializer_list<std::string_view> args) const {
  // m must be a real message: COUNT_ has no row, and its value would index one past the end of the
  // table.
  const row& r = ROWS[static_cast<size_t>(m)];
  std::string_view format = japanese_ ? r.japanese : r.english;
  std::string out;
  auto arg = args.begin();
  // Going byte by byte is fine for the Japanese texts too: in UTF-8 every byte of a multibyte
  // character is 0x80 or above, so none of them can be taken for '%' or 's'.
  for (size_t i = 0; i < format.size(); ++i) {
    // Only the pair "%s" is special. Any other '%', also one that ends the format, is copied as it
    // is, and there is no escape for a literal "%s" in a text.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      // With too few arguments the leftover %s vanish from the output; surplus arguments are
      // ignored. The argument goes straight to out and is not scanned again, so a file name that
      // contains "%s" appears unchanged.
      if (arg != args.end()) out += *arg++;
      // Steps over the 's'; the loop's own increment steps over the '%'.
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Does not flush: the line may wait in the stream until error_raw() or flush() is called, so a run
// has to end with flush() to learn whether its results were written.
void messenger::say(msg m, std::initializer_list<std::string_view> args) {
  out_.put(text(m, args));
  out_.put("\n");
}

// Shares error_raw() so that formatted errors and ready-made text get the same prefix, line end
// and flushing.
void messenger::error(msg m, std::initializer_list<std::string_view> args) {
  error_raw(text(m, args));
}

// The text is written as given, with no %s replaced, so it may hold any characters. The line end
// is added here; the caller leaves it out.
void messenger::error_raw(std::string_view text) {
  out_.flush();  // what came before, in order on a terminal
  err_.put("tessvar: ");
  err_.put(text);
  err_.put("\n");
  // An error goes out at once rather than waiting for the end of the run.
  err_.flush();
}

// The result covers both streams: a failure on either one makes it false.
bool messenger::flush() {
  // The output stream's result is kept first and the error stream is flushed before the two are
  // combined. Written as out_.flush() && err_.flush(), a failed output stream would leave the
  // error stream unflushed.
  bool ok = out_.flush();
  return err_.flush() && ok;
}

}  // namespace tessvar
