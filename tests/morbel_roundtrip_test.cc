// Large images through every writer and reader and back: many 64 KiB
// windows, extended address records, and the 16 MiB border between S2 and
// S3 records once the data are shifted across it.
#include <random>

#include "morbel_support.h"

namespace morbel_test {
namespace {

std::string random_image(size_t n) {
  std::mt19937 rng(12345);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

TEST_F(Morbel, RandomImageSurvivesEveryRoute) {
  const std::string image = random_image(3 * 1024 * 1024 + 7);
  dir.write("image.bin", image);
  struct Step {
    std::string in, option, out;
  };
  const std::vector<std::vector<Step>> routes = {
      {{"image.bin", "-BI", "a.hex"}, {"a.hex", "-IB", "a.bin"}},
      {{"image.bin", "-BS", "b.mot"}, {"b.mot", "-SB", "b.bin"}},
      {{"image.bin", "-BI", "c.hex"},
       {"c.hex", "-IS", "c.mot"},
       {"c.mot", "-SI", "c2.hex"},
       {"c2.hex", "-IB", "c.bin"}},
      // Shifted to just below 16 MiB and beyond it: S2 records turn into S3.
      {{"image.bin", "-BS", "d.mot"},
       {"d.mot", "+F00000", "d1.mot"},
       {"d1.mot", "-F", "d2.mot"},
       {"d2.mot", "-F00000", "d3.mot"},
       {"d3.mot", "-SB", "d.bin"}},
      {{"image.bin", "-BI", "e.hex"},
       {"e.hex", "+F00000", "e1.hex"},
       {"e1.hex", "-F", "e2.hex"},
       {"e2.hex", "-F00000", "e3.hex"},
       {"e3.hex", "-IB", "e.bin"}},
  };
  for (const auto& route : routes) {
    for (const auto& s : route)
      ASSERT_EQ(run({s.in, s.option, s.out}).status, 0) << s.in << " " << s.option;
    const std::string& last = route.back().out;
    EXPECT_TRUE(dir.read(last) == image) << last << " differs from the image";
  }
  // The S-records shifted across 16 MiB hold both S2 and S3 records, and the
  // HEX ones 04 records for every window from 16 MiB up.
  std::string shifted = dir.read("d1.mot");
  EXPECT_NE(shifted.find("\r\nS2"), std::string::npos);
  EXPECT_NE(shifted.find("\r\nS3"), std::string::npos);
  EXPECT_NE(dir.read("e1.hex").find(":020000040100F9\r\n"), std::string::npos);
}

}  // namespace
}  // namespace morbel_test
