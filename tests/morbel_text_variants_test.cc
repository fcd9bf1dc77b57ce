// The same records written in different ways read alike: LF, CR LF, CR
// (old Mac files) or CR CR LF line ends, blanks after a record, lower-case
// digits, wrong checksums (never verified), and anything behind a 0x1A. Plain
// lines and odd ones take different ways through the readers, so every
// variant must give the output of the plain text, byte for byte, in every
// mode that reads text.
#include <cctype>
#include <functional>
#include <random>

#include "morbel_support.h"

namespace morbel_test {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The text with each line changed by edit(line, index), lines ending in eol.
std::string rewritten(const std::string& text, const std::string& eol,
                      const std::function<void(std::string&, size_t)>& edit) {
  std::string out;
  size_t i = 0;
  for (std::string line : lines_of(text)) {
    edit(line, i++);
    out += line + eol;
  }
  return out;
}

// The text of a file without its last line (its end record).
std::string without_end_record(const std::string& text) {
  return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2);
}

TEST_F(Morbel, TextVariantsReadAlike) {
  // About 1 MiB of records: many input blocks and 64 KiB windows; once at 0
  // and once at 1 MiB, so that shaping has runs to put in order.
  std::mt19937 rng(2024);
  std::string image(300000, '\0');
  for (auto& c : image) c = static_cast<char>(rng() & 0xFF);
  dir.write("image.bin", image);
  ASSERT_EQ(run({"image.bin", "-BI", "low.hex"}).status, 0);
  ASSERT_EQ(run({"image.bin", "-BS", "low.mot"}).status, 0);
  ASSERT_EQ(run({"low.hex", "+100000", "high.hex"}).status, 0);
  ASSERT_EQ(run({"low.mot", "+100000", "high.mot"}).status, 0);

  auto keep = [](std::string&, size_t) {};
  const struct Variant {
    const char* name;
    std::string eol;
    std::function<void(std::string&, size_t)> edit;
    std::string tail;
  } variants[] = {
      {"LF", "\n", keep, ""},
      {"CR line ends (old Mac files)", "\r", keep, ""},
      {"CR CR LF line ends", "\r\r\n", keep, ""},
      {"trailing blanks", "\r\n",
       [](std::string& l, size_t i) {
         if (i % 3 == 0) l += i % 2 ? " \t" : " ";
       },
       ""},
      {"lower case", "\r\n",
       [](std::string& l, size_t i) {
         if (i % 5 == 0)
           for (size_t k = 1; k < l.size(); ++k) l[k] = static_cast<char>(std::tolower(l[k]));
       },
       ""},
      {"checksums not read", "\r\n",
       [](std::string& l, size_t i) {
         if (i % 7 == 0 && l.size() > 12)
           l.replace(l.size() - 2, 2, l[l.size() - 1] == '5' ? "a6" : "5a");
       },
       ""},
      {"0x1A ends the text", "\r\n", keep, "\x1A:10000000garbage\r\nS1garbage\r\n"},
  };
  for (const std::string form : {"hex", "mot"}) {
    // Ascending for the conversions, descending for shaping.
    const std::string low = dir.read("low." + form), high = dir.read("high." + form);
    const std::string ascending = without_end_record(low) + high;
    const std::string descending = without_end_record(high) + low;
    const std::string options[] = {form == "hex" ? "-IS" : "-SI", form == "hex" ? "-IB" : "-SB",
                                   "+1000", "-F"};
    for (const std::string& option : options) {
      const std::string& text = option == "-F" ? descending : ascending;
      dir.write("plain", text);
      ASSERT_EQ(run({"plain", option, "want"}).status, 0) << form << option;
      const std::string want = dir.read("want");
      for (const auto& v : variants) {
        dir.write("variant", rewritten(text, v.eol, v.edit) + v.tail);
        RunResult r = run({"variant", option, "got"});
        EXPECT_EQ(r.status, 0) << form << " " << option << " " << v.name;
        EXPECT_TRUE(dir.read("got") == want) << form << " " << option << " " << v.name;
      }
    }
  }
}

}  // namespace
}  // namespace morbel_test
