// Interoperability of morbel with GNU objcopy and SRecord's srec_cat.
//
// A real program (the built morbel executable itself) is turned into Intel HEX
// and S-records by objcopy, at several load addresses. morbel converts those
// files in every mode, and the results are compared data for data (as maps
// from address to byte, whatever the record layout) with objcopy's and
// srec_cat's own conversions. objcopy and srec_cat then read morbel's outputs
// back, with their checksum checking on, and must find the same data.
//
// The tests are skipped when objcopy or srec_cat are not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "record_text.h"
#include "tool_runner.h"

namespace {

using record_text::lines_of;
using record_text::parse;
using record_text::parse_ihex;
using record_text::parse_srec;
using record_text::parsed;

using testing_support::run_tool;
using testing_support::RunResult;
using testing_support::TempDir;

using Image = record_text::image;

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The binary image morbel makes: from address 0 to the last byte, gaps filled.
std::string binary_image(const Image& image, uint8_t fill) {
  if (image.empty()) return "";
  std::string bytes(image.rbegin()->first + 1, static_cast<char>(fill));
  for (auto [a, v] : image) bytes[a] = static_cast<char>(v);
  return bytes;
}

Image image_of_binary(const std::string& bytes) {
  Image out;
  for (size_t i = 0; i < bytes.size(); ++i) out.emplace(static_cast<uint32_t>(i), bytes[i]);
  return out;
}

// Where the first difference of two images lies, for a readable failure.
std::string first_difference(const Image& got, const Image& want) {
  if (got == want) return "";
  std::ostringstream s;
  s << std::hex << "got " << got.size() << " bytes, want " << want.size() << "; ";
  auto g = got.begin();
  auto w = want.begin();
  while (g != got.end() && w != want.end() && *g == *w) ++g, ++w;
  if (g != got.end()) s << "got 0x" << g->first << "=0x" << int(g->second) << " ";
  if (w != want.end()) s << "want 0x" << w->first << "=0x" << int(w->second);
  return s.str();
}

bool lines_end_in_crlf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return !text.empty() && text.back() == '\n';
}

// The load addresses at which objcopy places the program. "seg" crosses a
// 64 KiB boundary below 1 MiB, "high" the 16 MiB border (S2 to S3), "flash"
// lies at a typical flash base.
struct Variant {
  const char* name;
  uint32_t load;
};
// The program whose sections objcopy turns into images: a small dynamic ELF
// program that every Linux machine has (morbel itself is linked statically
// and too large to keep "seg" below 1 MiB).
constexpr const char* ELF_PROGRAM = "/bin/true";

constexpr Variant VARIANTS[] = {
    {"low", 0x0}, {"seg", 0xE000}, {"high", 0xFFF000}, {"flash", 0x08000000}};

class Interop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    objcopy_ = find_program("objcopy");
    srec_cat_ = find_program("srec_cat");
    if (objcopy_.empty() || srec_cat_.empty()) return;
    dir_ = new TempDir();
    for (const Variant& v : VARIANTS) {
      std::string change = "*+" + std::to_string(v.load);
      std::string base = v.name;
      // A start address of 0 leaves out objcopy's start address record (05),
      // which the address shift does not take. The relocations and the
      // writable data are left out: a sanitizer build makes them large enough
      // to carry "low" and "seg" past 1 MiB, where they are not meant to go.
      const std::vector<std::string> sections = {"--change-section-address", change,
                                                 "--remove-section",         ".rela.dyn",
                                                 "--remove-section",         ".data"};
      std::vector<std::string> to_hex = {"-O", "ihex", "--set-start", "0"};
      std::vector<std::string> to_srec = {"-O", "srec", "--srec-len", "16"};
      to_hex.insert(to_hex.end(), sections.begin(), sections.end());
      to_srec.insert(to_srec.end(), sections.begin(), sections.end());
      to_hex.insert(to_hex.end(), {ELF_PROGRAM, base + ".hex"});
      to_srec.insert(to_srec.end(), {ELF_PROGRAM, base + ".srec"});
      run_checked(objcopy_, to_hex);
      run_checked(objcopy_, to_srec);
      parsed hex = parse_ihex(dir_->read(base + ".hex"));
      parsed srec = parse_srec(dir_->read(base + ".srec"));
      ASSERT_EQ(hex.error, "") << base;
      ASSERT_EQ(srec.error, "") << base;
      ASSERT_EQ(first_difference(srec.data, hex.data), "") << base;
      ASSERT_GT(hex.data.size(), 1000u);
      if (v.load < 0x100000) {
        ASSERT_LT(hex.data.rbegin()->first, 0x100000u) << base << " reaches past 1 MiB";
      }
      data_[base] = hex.data;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (dir_ == nullptr) GTEST_SKIP() << "objcopy or srec_cat is not installed";
    // A failure while the images were made must fail every test, never pass
    // for a skip.
    if (data_.size() != std::size(VARIANTS))
      FAIL() << "the images could not be made from " << ELF_PROGRAM;
  }

  static RunResult run_checked(const std::string& program, const std::vector<std::string>& args) {
    RunResult r = run_tool(program, args, dir_->path());
    std::string line = program;
    for (const auto& a : args) line += " " + a;
    EXPECT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
    return r;
  }
  static RunResult morbel(const std::vector<std::string>& args) {
    RunResult r = run_checked(MORBEL_PATH, args);
    EXPECT_EQ(r.out.substr(r.out.size() - std::min<size_t>(r.out.size(), 18)),
              "Convert end!!!\r\n\r\n");
    return r;
  }

  // objcopy and srec_cat read a file that morbel wrote, checksums checked,
  // and write it again in their own layout; both must hold `want`.
  static void expect_read_back(const std::string& file, const std::string& form,
                               const Image& want) {
    SCOPED_TRACE("read back " + file);
    std::string bfd = form == "ihex" ? "ihex" : "srec";
    std::string other = form == "ihex" ? "srec" : "ihex";
    run_checked(objcopy_, {"-I", bfd, "-O", other, file, file + ".objcopy"});
    parsed by_objcopy = parse(other, dir_->read(file + ".objcopy"));
    EXPECT_EQ(by_objcopy.error, "");
    EXPECT_EQ(first_difference(by_objcopy.data, want), "");

    std::string in_fmt = form == "ihex" ? "-Intel" : "-Motorola";
    std::string out_fmt = form == "ihex" ? "-Motorola" : "-Intel";
    run_checked(srec_cat_, {file, in_fmt, "-o", file + ".srec_cat", out_fmt});
    parsed by_srec_cat = parse(other, dir_->read(file + ".srec_cat"));
    EXPECT_EQ(by_srec_cat.error, "");
    EXPECT_EQ(first_difference(by_srec_cat.data, want), "");
  }

  // A text output of morbel: well-formed, CR LF, at most 16 data bytes per
  // record, and the data `want`.
  static void expect_text_output(const std::string& file, const std::string& form,
                                 const Image& want) {
    SCOPED_TRACE(file);
    std::string text = dir_->read(file);
    EXPECT_TRUE(lines_end_in_crlf(text));
    EXPECT_TRUE(text.ends_with(form == "ihex" ? ":00000001FF\r\n" : "S9030000FC\r\n"));
    parsed p = parse(form, text);
    EXPECT_EQ(p.error, "");
    EXPECT_LE(p.max_record, 16u);
    EXPECT_EQ(first_difference(p.data, want), "");
  }

  static std::string objcopy_, srec_cat_;
  static TempDir* dir_;
  static std::map<std::string, Image> data_;
};

std::string Interop::objcopy_, Interop::srec_cat_;
TempDir* Interop::dir_ = nullptr;
std::map<std::string, Image> Interop::data_;

// The checks below rely on objcopy and srec_cat refusing a bad checksum.
TEST_F(Interop, ReadersRefuseABadChecksum) {
  std::string hex = ":020100000102FB\r\n:00000001FF\r\n";
  std::string srec = "S10501000102F7\r\nS9030000FC\r\n";
  dir_->write("bad.hex", hex);
  dir_->write("bad.srec", srec);
  EXPECT_NE(run_tool(objcopy_, {"-I", "ihex", "-O", "srec", "bad.hex", "x1"}, dir_->path()).status,
            0);
  EXPECT_NE(run_tool(objcopy_, {"-I", "srec", "-O", "ihex", "bad.srec", "x2"}, dir_->path()).status,
            0);
  EXPECT_NE(
      run_tool(srec_cat_, {"bad.hex", "-Intel", "-o", "x3", "-Motorola"}, dir_->path()).status, 0);
  EXPECT_NE(
      run_tool(srec_cat_, {"bad.srec", "-Motorola", "-o", "x4", "-Intel"}, dir_->path()).status, 0);
}

// -IS, -SI and -F on objcopy's files, at every load address.
TEST_F(Interop, TextConversionsKeepEveryByte) {
  for (const Variant& v : VARIANTS) {
    SCOPED_TRACE(v.name);
    const std::string b = v.name;
    const Image& want = data_[b];

    morbel({b + ".hex", "-IS", b + ".is.srec"});
    expect_text_output(b + ".is.srec", "srec", want);
    expect_read_back(b + ".is.srec", "srec", want);

    morbel({b + ".srec", "-SI", b + ".si.hex"});
    expect_text_output(b + ".si.hex", "ihex", want);
    expect_read_back(b + ".si.hex", "ihex", want);

    morbel({b + ".hex", "-F", b + ".f.hex"});
    expect_text_output(b + ".f.hex", "ihex", want);
    expect_read_back(b + ".f.hex", "ihex", want);

    morbel({b + ".srec", "-F", b + ".f.srec"});
    expect_text_output(b + ".f.srec", "srec", want);
    expect_read_back(b + ".f.srec", "srec", want);

    // srec_cat's own conversion of the same input holds the same data.
    run_checked(srec_cat_, {b + ".hex", "-Intel", "-o", b + ".sc.srec", "-Motorola"});
    parsed theirs = parse_srec(dir_->read(b + ".sc.srec"));
    EXPECT_EQ(first_difference(parse_srec(dir_->read(b + ".is.srec")).data, theirs.data), "");
    run_checked(srec_cat_, {b + ".srec", "-Motorola", "-o", b + ".sc.hex", "-Intel"});
    theirs = parse_ihex(dir_->read(b + ".sc.hex"));
    EXPECT_EQ(first_difference(parse_ihex(dir_->read(b + ".si.hex")).data, theirs.data), "");
  }
}

// The record types morbel chooses must be ones the other tools understand at
// those addresses: S2 below 16 MiB, S3 from there on, 04 records from 1 MiB.
TEST_F(Interop, HighAddressesUseWideRecords) {
  morbel({"flash.hex", "-IS", "flash.is.srec"});
  morbel({"high.srec", "-SI", "high.si.hex"});
  morbel({"high.hex", "-IS", "high.is.srec"});
  std::string srec = dir_->read("flash.is.srec");
  std::string hex = dir_->read("high.si.hex");
  EXPECT_EQ(srec.rfind("S3", 0), 0u) << "S3 from the first record";
  EXPECT_EQ(srec.find("\nS1"), std::string::npos);
  EXPECT_EQ(srec.find("\nS2"), std::string::npos);
  std::string across = dir_->read("high.is.srec");
  EXPECT_EQ(across.rfind("S2", 0), 0u) << "S2 below 16 MiB";
  EXPECT_NE(across.find("\nS3"), std::string::npos) << "S3 from 16 MiB on";
  EXPECT_NE(hex.find(":020000040100F9"), std::string::npos) << "window at 16 MiB";
}

// -IB and -SB against objcopy's and srec_cat's binaries. morbel's image starts
// at address 0 and fills every gap with the fill code; the others start at
// the lowest address unless told otherwise.
TEST_F(Interop, BinaryImagesStartAtZeroAndFillGaps) {
  struct Case {
    const char* variant;
    const char* input;
    const char* option;
    const char* fill_suffix;
    uint8_t fill;
  };
  const Case cases[] = {
      {"low", "low.hex", "-IB", "", 0xFF},
      {"low", "low.srec", "-SB", ",00", 0x00},
      {"seg", "seg.hex", "-IB", ",a5", 0xA5},
      {"seg", "seg.srec", "-SB", "", 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.option + " " + c.fill_suffix);
    const Image& data = data_[c.variant];
    const std::string out = std::string(c.input) + c.option + ".bin";
    morbel({c.input, c.option, out + c.fill_suffix});
    std::string got = dir_->read(out);
    std::string want = binary_image(data, c.fill);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);

    // srec_cat, told to fill from 0 to the end, makes the same file.
    char fill[8], end[16];
    snprintf(fill, sizeof fill, "0x%02X", c.fill);
    snprintf(end, sizeof end, "0x%X", static_cast<unsigned>(want.size()));
    std::string in_fmt = std::string(c.input).ends_with(".hex") ? "-Intel" : "-Motorola";
    run_checked(srec_cat_,
                {c.input, in_fmt, "-fill", fill, "0", end, "-o", out + ".sc", "-binary"});
    EXPECT_TRUE(dir_->read(out + ".sc") == got) << "srec_cat differs";

    // objcopy's image starts at the lowest address: it is morbel's image
    // without the leading fill.
    run_checked(objcopy_, {"-I", in_fmt == "-Intel" ? "ihex" : "srec", "-O", "binary", "--gap-fill",
                           fill, c.input, out + ".oc"});
    EXPECT_TRUE(dir_->read(out + ".oc") == got.substr(data.begin()->first)) << "objcopy differs";
  }
}

// -BI and -BS: byte k of the input lands at address k.
TEST_F(Interop, BinaryInputStartsAtZero) {
  morbel({"seg.hex", "-IB", "seg.image"});
  std::string image = dir_->read("seg.image");
  ASSERT_GT(image.size(), 0x10000u);
  const Image want = image_of_binary(image);

  struct Case {
    const char* option;
    const char* form;
    const char* srec_cat_format;
  };
  const Case cases[] = {{"-BI", "ihex", "-Intel"}, {"-BS", "srec", "-Motorola"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::string out = std::string("seg.image") + c.option;
    morbel({"seg.image", c.option, out});
    expect_text_output(out, c.form, want);
    expect_read_back(out, c.form, want);

    run_checked(srec_cat_, {"seg.image", "-binary", "-o", out + ".sc", c.srec_cat_format});
    EXPECT_EQ(first_difference(parse(c.form, dir_->read(out + ".sc")).data, want), "");

    run_checked(objcopy_, {"-I", c.form, "-O", "binary", out, out + ".bin"});
    EXPECT_TRUE(dir_->read(out + ".bin") == image) << "objcopy's binary differs";
  }
}

// Address shift against objcopy's --change-addresses and srec_cat's -offset.
TEST_F(Interop, AddressShiftMatchesTheOtherTools) {
  struct Case {
    const char* from;  // variant
    const char* form;
    const char* option;
    const char* to;  // variant the result must equal
    const char* srec_cat_offset;
  };
  const Case cases[] = {
      {"low", "ihex", "+FFF000", "high", "0xFFF000"},
      {"low", "srec", "+8000000", "flash", "0x8000000"},
      {"low", "ihex", "+E000", "seg", "0xE000"},
      {"high", "srec", "-FFF000", "low", "-0xFFF000"},
      {"flash", "ihex", "-7FF2000", "seg", "-0x7FF2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.form + " " + c.option);
    const std::string ext = std::string(".") + (std::string(c.form) == "ihex" ? "hex" : "srec");
    std::string input = std::string(c.from) + ext;
    std::string text = dir_->read(input);
    if (std::string(c.form) == "srec") {
      // The shift takes S9 as its end record only; objcopy ends S2 and S3
      // files with S8 and S7, which the shift refuses. Drop that line.
      std::string kept;
      for (const std::string& line : lines_of(text))
        if (line.rfind("S7", 0) != 0 && line.rfind("S8", 0) != 0) kept += line + "\n";
      input = std::string(c.from) + ".noend" + ext;
      dir_->write(input, kept);
    }
    std::string out = std::string(c.from) + c.option + ext;
    morbel({input, c.option, out});
    const Image& want = data_[c.to];
    expect_text_output(out, c.form, want);
    expect_read_back(out, c.form, want);

    std::string fmt = std::string(c.form) == "ihex" ? "-Intel" : "-Motorola";
    run_checked(srec_cat_, {input, fmt, "-offset", c.srec_cat_offset, "-o", out + ".sc", fmt});
    EXPECT_EQ(first_difference(parse(c.form, dir_->read(out + ".sc")).data, want), "");
  }
}

// Intel HEX for `image` with its runs of consecutive addresses in reverse
// order, 32 data bytes to a record, as a linker that emits its sections
// backwards might write it.
std::string reversed_sections_ihex(const Image& image) {
  std::vector<std::vector<std::pair<uint32_t, uint8_t>>> runs;
  for (auto [a, v] : image) {
    if (runs.empty() || runs.back().back().first + 1 != a) runs.emplace_back();
    runs.back().emplace_back(a, v);
  }
  auto record = [](unsigned type, unsigned offset, const std::vector<unsigned>& data) {
    return record_text::ihex_record(type, offset, data) + "\r\n";
  };
  std::string text;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    size_t i = 0;
    while (i < run->size()) {
      uint32_t a = (*run)[i].first;
      text += record(4, 0, {a >> 24 & 0xFF, a >> 16 & 0xFF});
      std::vector<unsigned> data;
      uint32_t start = a;
      while (i < run->size() && ((*run)[i].first >> 16) == (a >> 16)) {
        data.push_back((*run)[i].second);
        ++i;
        if (data.size() == 32 || i == run->size() || ((*run)[i].first >> 16) != (a >> 16)) {
          text += record(0, start & 0xFFFF, data);
          start += static_cast<uint32_t>(data.size());
          data.clear();
        }
      }
    }
  }
  return text + ":00000001FF\r\n";
}

// A file whose sections come out of order converts, and format shaping
// sorts it: the result ascends, holds the same data, and the tools read it.
TEST_F(Interop, ReversedSectionsConvertAndSort) {
  const Image& want = data_["seg"];
  dir_->write("reversed.hex", reversed_sections_ihex(want));
  ASSERT_EQ(first_difference(parse_ihex(dir_->read("reversed.hex")).data, want), "");

  // Out of order, the text conversions go back below a window they had
  // entered (a segment 0 record in Intel HEX, S2 records at low addresses),
  // and the other tools still read the same data.
  morbel({"reversed.hex", "-IS", "reversed.srec"});
  expect_text_output("reversed.srec", "srec", want);
  expect_read_back("reversed.srec", "srec", want);
  morbel({"reversed.srec", "-SI", "reversed.si.hex"});
  expect_text_output("reversed.si.hex", "ihex", want);
  expect_read_back("reversed.si.hex", "ihex", want);
  EXPECT_NE(dir_->read("reversed.si.hex").find(":020000020000FC"), std::string::npos);

  // Out of order, a binary image cannot be made; shaped, it can.
  EXPECT_EQ(run_tool(MORBEL_PATH, {"reversed.hex", "-IB", "reversed.bin"}, dir_->path()).status, 1);

  morbel({"reversed.hex", "-F", "sorted.hex"});
  expect_text_output("sorted.hex", "ihex", want);
  expect_read_back("sorted.hex", "ihex", want);

  uint32_t base = 0, last = 0;
  bool first = true;
  for (const auto& l : lines_of(dir_->read("sorted.hex"))) {
    std::vector<uint8_t> b;
    ASSERT_TRUE(l.size() > 9 && record_text::line_bytes(l, 1, false, &b)) << l;
    if (b[3] == 2) base = ((b[4] << 8) | b[5]) << 4;
    if (b[3] == 4) base = static_cast<uint32_t>((b[4] << 8) | b[5]) << 16;
    if (b[3] != 0) continue;
    uint32_t a = base + ((b[1] << 8) | b[2]);
    EXPECT_TRUE(first || a > last) << l;
    first = false;
    last = a;
  }
  morbel({"sorted.hex", "-IB", "sorted.bin"});
  EXPECT_TRUE(dir_->read("sorted.bin") == binary_image(want, 0xFF));
}

}  // namespace
