/*
 * Holds the program's help as fixed text, one English and one Japanese constant for each of four
 * topics, and hands out the one asked for. help_text() picks by topic first and then by language;
 * nothing is formatted at run time, and the views point at string literals, which last as long as
 * the program. The figures and rules in the texts are typed by hand, so a changed default, limit
 * or exit status elsewhere must be carried into both languages here.
 */
#include "help_text.h"

namespace tessvar {
namespace {

// A raw string literal: line breaks, spaces and quotes come out as they stand, up to a closing
// parenthesis directly followed by a double quote. The text starts right after the opening
// parenthesis so that no blank line comes first, and its last line break is part of it. Diff has
// its own statuses because run_diff returns 1 for a difference and 2 for a failure, where
// run_build returns 1.
constexpr std::string_view MAIN_EN = R"(Usage: tessvar SUBCOMMAND [options] ...

Builds the image that goes to the programmer, and looks inside images.

Subcommands:
  info [--json] FILE...          what each image holds and how it is written
  diff [--all] A B               compares two images by content
  build -o OUT [options] INPUT...
                                 merges, crops, fills, adds a checksum, writes
                                 the record layout asked for

Inputs are Intel HEX or S-records (told from the content), or binary with a
load address, FILE@ADDRESS (a .bin name without one loads at 0); - is
standard input. Addresses are hexadecimal, with or without 0x; a range
START-END includes END.

  tessvar --help            this text
  tessvar SUBCOMMAND --help the subcommand's options, with examples
  tessvar --version         the version

Exit status: 0 success, 1 the job failed, 2 a usage error (diff: 0 equal,
1 different, 2 error).
)";

// Wrapped on its own, not line for line with MAIN_EN. Japanese characters usually take two
// terminal columns each, so align by displayed width, not by character or byte count.
constexpr std::string_view MAIN_JA = R"(使い方: tessvar サブコマンド [オプション] ...

書き込み器に渡すイメージを作り、イメージの中身を調べます。

サブコマンド:
  info [--json] FILE...          各イメージの内容と書式
  diff [--all] A B               2 つのイメージを内容で比較
  build -o OUT [オプション] INPUT...
                                 結合、切り取り、穴埋め、チェックサムの付加、
                                 指定したレコード書式での書き出し

入力は Intel HEX か S レコード (内容から判別)、またはロードアドレス付きの
バイナリ FILE@アドレス (アドレスのない .bin は 0 にロード) です。- は標準入力
です。アドレスは 16 進数 (0x は任意)、範囲 START-END は END を含みます。

  tessvar --help            この説明
  tessvar サブコマンド --help  サブコマンドのオプションと例
  tessvar --version         バージョン

終了ステータス: 0 成功、1 処理の失敗、2 使い方の誤り (diff: 0 同じ、1 相違、
2 エラー)。
)";

// The @ADDRESS form and - for standard input appear here only in the examples and are explained in
// MAIN_EN. The quotes in the JSON sample need no backslash; in a raw string it would be printed.
constexpr std::string_view INFO_EN = R"(Usage: tessvar info [--json] FILE...

For each file: its form, record count and record sizes, line ends, data
bytes, the address ranges and the gaps between them, lowest and highest
address, start address (03, 05, S7, S8, S9), S0 header text, addresses given
twice (and whether their values agree), and records whose checksum is wrong
(how many, and the first line).

Options:
  --json    one JSON object for scripts: {"files":[{...}, ...]}

Examples:
  tessvar info firmware.hex
  tessvar info --json app.s19 boot.bin@0x08000000
  objcopy -O ihex app.elf - | tessvar info -

Exit status: 0 every file read, 1 a file refused (the others are shown).
)";

// Command names, options, JSON keys and examples must stay identical to INFO_EN, since users type
// or parse them; only the prose is translated.
constexpr std::string_view INFO_JA = R"(使い方: tessvar info [--json] FILE...

各ファイルについて: 形式、レコード数とレコード長、改行、データのバイト数、
アドレス範囲とその間の空き、最低・最高アドレス、開始アドレス (03, 05, S7,
S8, S9)、S0 ヘッダ、重複したアドレス (値が一致するか)、チェックサムの誤った
レコード (数と最初の行)。

オプション:
  --json    スクリプト向けの JSON: {"files":[{...}, ...]}

例:
  tessvar info firmware.hex
  tessvar info --json app.s19 boot.bin@0x08000000
  objcopy -O ihex app.elf - | tessvar info -

終了ステータス: 0 すべて読めた、1 読めないファイルがあった (他は表示)。
)";

// The 20 is DIFF_SHOWN from diff.h, copied by hand. The limit affects only what is listed: with 25
// differences the exit status is 1 with or without --all. Bytes that only one image holds count as
// a difference whatever their value, so an image padded with 0xFF differs from the same one
// unpadded.
constexpr std::string_view DIFF_EN = R"(Usage: tessvar diff [--all] A B

Compares two images by content, whatever their forms and record layouts:
prints the ranges whose bytes differ and the ranges only one of them holds.

Options:
  --all     every difference (otherwise the first 20)

Examples:
  tessvar diff old.hex new.hex
  tessvar diff firmware.s19 firmware.bin@0x08000000

Exit status: 0 same data, 1 different, 2 an error (as cmp).
)";

// Repeats the 20 of DIFF_SHOWN, so a new limit means changing both texts.
constexpr std::string_view DIFF_JA = R"(使い方: tessvar diff [--all] A B

2 つのイメージを、形式やレコード書式に関係なく内容で比較します。値の異なる
範囲と、片方にしかない範囲を表示します。

オプション:
  --all     すべての相違 (指定しなければ最初の 20 件)

例:
  tessvar diff old.hex new.hex
  tessvar diff firmware.s19 firmware.bin@0x08000000

終了ステータス: 0 同じ、1 相違あり、2 エラー (cmp と同じ)。
)";

// Defaults quoted here are set in build_config: 256M is DEFAULT_MAX_SIZE, 256 << 20 or 268435456
// bytes, and 0xFF is fill. The ALGO names must match KINDS in checksum.cc, whose lookup ignores
// case. The sums are negated: bytes 01 02 03 add up to 6, so SUM-8 gives 0xFA, and all four add up
// to 0 modulo 256. In the flash.bin example the range spans 0x40000 bytes and the CRC takes the
// last four, 0x0803FFFC to 0x0803FFFF, leaving 262140 to compute it over.
constexpr std::string_view BUILD_EN = R"(Usage: tessvar build -o OUT [options] INPUT...

Merges the inputs into one image and writes it in the form and record layout
asked for. The output is written beside OUT and put in its place only when
whole; -o - writes to standard output.

Merging:
  --overlap RULE        error (default): overlapping inputs are refused;
                        first: the input named first wins; last: the one named
                        last wins; same: overlaps must hold equal bytes
  --crop START-END      keep only these addresses (repeatable)
  --exclude START-END   leave out these addresses (repeatable)
  --offset N            move the whole result by N (hexadecimal, may be -N);
                        crop and exclude take addresses before the move, the
                        options below addresses after it

Filling:
  --fill BYTE           fill the gaps between lowest and highest address
                        (0xFF unless given; decimal, or hexadecimal with 0x)
  --range START-END     the output covers exactly this range, cropped and filled
  --pad-to ADDRESS      fill on up to ADDRESS (not included)
  --max-size SIZE       refuse a filled or binary output larger than SIZE
                        (bytes, or with K, M, G; default 256M)

Checksum:
  --checksum ALGO@ADDRESS[,be]
                        store a checksum at ADDRESS, little endian unless ,be;
                        ALGO: CRC-32/ISO-HDLC (zip's), CRC-32/MPEG-2 (the STM32
                        CRC unit), CRC-16/IBM-3740 (CCITT-FALSE), CRC-16/XMODEM,
                        SUM-8, SUM-16, SUM-32 (the negated byte sum); any case
  --checksum-range START-END
                        compute it over this range (default: the whole output);
                        its own bytes are always left out, gaps count as the
                        fill byte

Output:
  -o, --output OUT      the output file; its form from the extension: .hex
                        .ihex (Intel HEX), .mot .srec .s19 .s28 .s37
                        (S-records; .s19/.s28/.s37 fix S1/S2/S3), .bin
  --format FORM         ihex, srec or bin, whatever the extension
  --record-bytes N      data bytes per record: 1-255 (Intel HEX), 1-250
                        (S-records); default 16
  --srec-type TYPE      auto (default: the smallest that holds every address),
                        1, 2 or 3; an address that does not fit is refused
  --ihex-address MODE   linear (default: 04 records, start as 05) or segment
                        (02 records, start as 03; below 1 MiB only)
  --line-end END        crlf (default) or lf
  --start ADDRESS       the start address record (default: the first input's,
                        moved by --offset)
  --no-start            no start address record
  --header TEXT         an S0 header record holding TEXT

A binary output begins at its lowest address (or --range's start), never
silently at 0, and its gaps hold 0xFF unless --fill says otherwise.

Examples:
  tessvar build -o firmware.hex boot.hex app.hex
  tessvar build -o flash.bin --range 0x08000000-0x0803FFFF \
      --checksum CRC-32/MPEG-2@0x0803FFFC boot.hex app.hex
  tessvar build -o out.s37 --overlap last --record-bytes 32 --header app \
      boot.bin@0x08000000 app.hex config.hex
  tessvar build -o app.hex --fill 0xFF --crop 0x08004000-0x0801FFFF app.elf.hex

Exit status: 0 written, 1 the job failed (OUT as it was), 2 a usage error.
)";

// Here as in BUILD_EN, a backslash before a line break in a raw string does not join the lines;
// both are printed, so the longer examples can be pasted into a shell as they are. The split
// between addresses before and after the move follows build_config: with --offset 1000, --crop
// 0-FF selects input bytes that land at 0x1000-0x10FF, and --range must name the latter.
constexpr std::string_view BUILD_JA = R"(使い方: tessvar build -o OUT [オプション] INPUT...

入力を 1 つのイメージに結合し、指定の形式とレコード書式で書き出します。出力は
OUT と同じフォルダに書かれ、完全に書けたときだけ OUT と置き換わります。
-o - は標準出力に書きます。

結合:
  --overlap RULE        error (既定): 重なる入力は拒否。first: 先に指定した
                        入力が優先。last: 後に指定した入力が優先。same: 重なり
                        は同じ値でなければならない
  --crop START-END      この範囲だけを残す (複数指定可)
  --exclude START-END   この範囲を除く (複数指定可)
  --offset N            結果全体を N 移動 (16 進数、-N も可)。crop と exclude
                        は移動前の、以下のオプションは移動後のアドレス

穴埋め:
  --fill BYTE           最低と最高アドレスの間の空きを埋める (既定 0xFF。10 進、
                        または 0x 付き 16 進)
  --range START-END     出力をちょうどこの範囲にする (切り取り、穴埋め)
  --pad-to ADDRESS      ADDRESS の手前まで埋める
  --max-size SIZE       SIZE を超える穴埋め出力・バイナリ出力を拒否 (バイト、
                        または K, M, G 付き。既定 256M)

チェックサム:
  --checksum ALGO@ADDRESS[,be]
                        ADDRESS にチェックサムを格納 (,be がなければリトル
                        エンディアン)。ALGO: CRC-32/ISO-HDLC (zip)、
                        CRC-32/MPEG-2 (STM32 の CRC ユニット)、CRC-16/IBM-3740
                        (CCITT-FALSE)、CRC-16/XMODEM、SUM-8、SUM-16、SUM-32
                        (バイト和の 2 の補数)。大文字小文字は問わない
  --checksum-range START-END
                        計算範囲 (既定: 出力全体)。チェックサム自身のバイトは
                        常に除き、空きは穴埋めの値として数える

出力:
  -o, --output OUT      出力ファイル。形式は拡張子から: .hex .ihex (Intel
                        HEX)、.mot .srec .s19 .s28 .s37 (S レコード。
                        .s19/.s28/.s37 は S1/S2/S3 に固定)、.bin
  --format FORM         ihex, srec, bin (拡張子に関係なく)
  --record-bytes N      1 レコードのデータバイト数: 1-255 (Intel HEX)、1-250
                        (S レコード)。既定 16
  --srec-type TYPE      auto (既定: すべてのアドレスが収まる最小の型)、1, 2, 3。
                        収まらないアドレスは拒否
  --ihex-address MODE   linear (既定: 04 レコード、開始アドレスは 05) か
                        segment (02 レコード、開始アドレスは 03。1 MiB 未満のみ)
  --line-end END        crlf (既定) か lf
  --start ADDRESS       開始アドレスのレコード (既定: 最初の入力のもの、
                        --offset で移動)
  --no-start            開始アドレスのレコードを書かない
  --header TEXT         TEXT を持つ S0 ヘッダレコード

バイナリ出力は最低アドレス (または --range の始め) から始まり、黙って 0 から
始まることはありません。空きは --fill がなければ 0xFF です。

例:
  tessvar build -o firmware.hex boot.hex app.hex
  tessvar build -o flash.bin --range 0x08000000-0x0803FFFF \
      --checksum CRC-32/MPEG-2@0x0803FFFC boot.hex app.hex
  tessvar build -o out.s37 --overlap last --record-bytes 32 --header app \
      boot.bin@0x08000000 app.hex config.hex
  tessvar build -o app.hex --fill 0xFF --crop 0x08004000-0x0801FFFF app.elf.hex

終了ステータス: 0 書き出した、1 処理の失敗 (OUT は元のまま)、2 使い方の誤り。
)";

}  // namespace

std::string_view help_text(help_topic topic, bool japanese) {
  switch (topic) {
    case help_topic::INFO:
      return japanese ? INFO_JA : INFO_EN;
    case help_topic::DIFF:
      return japanese ? DIFF_JA : DIFF_EN;
    case help_topic::BUILD:
      return japanese ? BUILD_JA : BUILD_EN;
    // MAIN leaves the switch, so the return below serves it and also gives a value for a topic
    // with no case. Without a default label, compilers that warn about unhandled enumerators can
    // point out a new help_topic.
    case help_topic::MAIN:
      break;
  }
  return japanese ? MAIN_JA : MAIN_EN;
}

}  // namespace tessvar
