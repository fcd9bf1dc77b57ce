// morbel at the edges where a run once gave a wrong image with status 0: a
// byte-order mark before the first record, a binary input past 4 GiB, and a
// standard output that is the file being read or written.
#include <fcntl.h>
#include <unistd.h>

#include "morbel_support.h"
#include "process.h"

namespace morbel_test {
namespace {

const std::string BOM = "\xEF\xBB\xBF";
// An image at 0x08000000: the first line is the one a mark must not hide.
const std::string FLASH_HEX =
    crlf(":020000040800F2\n:0400000001020304F2\n:0400100005060708D2\n:00000001FF\n");
const std::string FLASH_MOT = crlf("S0030000FC\nS3090800000001020304E4\nS9030000FC\n");
// The same low enough for a binary image of 64 KiB.
const std::string LOW_HEX = crlf(":020000040001F9\n:0400000001020304F2\n:00000001FF\n");
const std::string LOW_MOT = crlf("S3090001000001020304EB\nS9030000FC\n");

// A text input that begins with a byte-order mark reads as the text without
// it, in every mode that reads text; binary input keeps those bytes as data.
TEST_F(Morbel, ByteOrderMarkIsNoPartOfTheText) {
  const struct Case {
    const char* input;
    std::string text;
    std::string option;
  } cases[] = {
      {"hex", FLASH_HEX, "-IS"},      {"hex", LOW_HEX, "-IB"},   {"hex", FLASH_HEX, "-F"},
      {"hex", FLASH_HEX, "-8000000"}, {"hex", FLASH_HEX, "+10"}, {"mot", FLASH_MOT, "-SI"},
      {"mot", LOW_MOT, "-SB"},        {"mot", FLASH_MOT, "-F"},  {"mot", FLASH_MOT, "-8000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.option);
    dir.write("plain." + std::string(c.input), c.text);
    dir.write("marked." + std::string(c.input), BOM + c.text);
    RunResult plain = run({"plain." + std::string(c.input), c.option, "want"});
    RunResult marked = run({"marked." + std::string(c.input), c.option, "got"});
    EXPECT_EQ(0, marked.status);
    EXPECT_EQ(plain.out, marked.out);
    EXPECT_TRUE(dir.read("got") == dir.read("want"));
  }
  // The shift moves the window record too: nothing lands at 0xF8000000.
  dir.write("marked.hex", BOM + FLASH_HEX);
  RunResult r = run({"marked.hex", "-8000000"});
  EXPECT_EQ(console("Convert start(address change)!!!\n") +
                crlf(":0400000001020304F2\n:0400100005060708D2\n:00000001FF\n") +
                console("Convert end!!!\n\n"),
            r.out);

  dir.write("marked.bin", BOM + "AB");
  EXPECT_EQ(0, run({"marked.bin", "-BI", "bin.hex"}).status);
  EXPECT_EQ(crlf(":05000000EFBBBF41420F\n:00000001FF\n"), dir.read("bin.hex"));
}

// 32-bit addresses number 4 GiB: a larger binary input would start again
// at 0 and write its tail over its head. A file says its size, so it is
// refused before the output is made.
TEST_F(Morbel, BinaryInputPastFourGibibytesIsRefused) {
  SKIP_ON_WEB_BUILD("a file past 4 GiB does not fit in a page's memory");
  const off_t size = (off_t{1} << 32) + 32;
  int fd = open(dir.file("big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  bool sized = ftruncate(fd, size) == 0;
  close(fd);
  if (!sized) GTEST_SKIP() << "no sparse file of 4 GiB here";
  for (const std::string option : {"-BI", "-BS"}) {
    RunResult r = run({"big.bin", option, "out.txt"});
    EXPECT_EQ(1, r.status) << option;
    EXPECT_EQ(console("Convert start(format change)!!!\nFile too large [big.bin]!!!\n"
                      "Convert error end!!!\n\n"),
              r.out)
        << option;
    EXPECT_FALSE(dir.exists("out.txt")) << option;
  }
}

struct Redirected {
  int status = -1;
  std::string err;
};

// Runs morbel in dir with standard output on the file at stdout_path
// (appended to or truncated, as a shell's >> and > do) and standard error
// captured.
Redirected run_redirected(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& stdout_path, bool append) {
  using namespace testing_support;
  child c = launch(
      tool_command(MORBEL_PATH, args),
      {dir.path(), stream::inherit(), stream::file(stdout_path, append), stream::pipe(), nullptr});
  Redirected r;
  read_pipes(c, nullptr, &r.err);
  r.status = wait_child(c.pid).status;
  return r;
}

// Standard output that is the input or the named output is refused like an
// output named as the input: the messages (or records) would be written into
// that file. The refusal goes to standard error, and no file changes.
TEST_F(Morbel, StandardOutputThatIsTheInputOrTheOutputIsRefused) {
  SKIP_ON_WEB_BUILD("standard output is the page's, never a file");
  const struct Case {
    std::vector<std::string> args;
    const char* stdout_file;
    bool append;
  } cases[] = {
      {{"x.bin", "-BI"}, "x.bin", true},
      {{"x.bin", "-BS", "out.txt"}, "x.bin", true},
      {{"fw.hex", "-IB", "rom.bin"}, "rom.bin", false},
      {{"fw.hex", "-IB", "rom.bin,00"}, "rom.bin", false},
      {{"fw.hex", "-IS", "rom.bin"}, "rom.bin", true},
      {{"fw.hex", "-F"}, "fw.hex", true},
      {{"fw.hex", "+100", "rom.bin"}, "rom.bin", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " > " + c.stdout_file);
    TempDir d;
    d.write("x.bin", "\x01\x02\x03");
    d.write("fw.hex", FLASH_HEX);
    d.write("rom.bin", "old");
    const std::vector<std::string> before = d.list();
    Redirected r = run_redirected(d, c.args, d.file(c.stdout_file), c.append);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(console("入出力ファイル名が同一です\n"), r.err);
    EXPECT_EQ("\x01\x02\x03", d.read("x.bin"));
    EXPECT_EQ(FLASH_HEX, d.read("fw.hex"));
    EXPECT_EQ(c.append ? "old" : "", d.read("rom.bin"));
    EXPECT_EQ(before, d.list());
  }
  // Standard output on another file is where the records go.
  dir.write("fw.hex", FLASH_HEX);
  Redirected r = run_redirected(dir, {"fw.hex", "-IS"}, dir.file("log.txt"), false);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0u, dir.read("log.txt").find(console("Convert start(format change)!!!\n")));
}

// Through /dev/stdout: the same file or pipe is refused; a device such as
// /dev/null, which nothing written can damage, is not.
TEST_F(Morbel, StandardOutputByItsDeviceName) {
  SKIP_ON_FOREIGN_BUILD("/dev/stdout and /dev/null are POSIX names");
  dir.write("fw.hex", FLASH_HEX);
  Redirected to_file =
      run_redirected(dir, {"fw.hex", "-IB", "/dev/stdout"}, dir.file("rom.bin"), false);
  EXPECT_EQ(1, to_file.status);
  EXPECT_EQ("", dir.read("rom.bin"));
  RunResult to_pipe = run({"fw.hex", "-IB", "/dev/stdout"});
  EXPECT_EQ(1, to_pipe.status);
  EXPECT_EQ("", to_pipe.out);
  EXPECT_EQ(console("入出力ファイル名が同一です\n"), to_pipe.err);
  Redirected to_null = run_redirected(dir, {"fw.hex", "-IS", "/dev/null"}, "/dev/null", false);
  EXPECT_EQ(0, to_null.status);
  EXPECT_EQ("", to_null.err);
}

}  // namespace
}  // namespace morbel_test
