// The record writers, fed byte by byte and in runs, against records worked
// out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "make_writer.h"
#include "platform/out_file.h"

namespace convert {
namespace {

using byte_list = std::vector<std::pair<uint32_t, uint8_t>>;
using line_list = std::vector<std::string>;

// Ends every line in CR LF, as the writers do, so the case tables can list bare records. An empty
// list gives an empty string.
std::string joined(const line_list& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Hands bytes to a new writer of form f in pieces of the given sizes (all
// single bytes when pieces is empty), then finishes it; the output.
std::string write_pieces(format_kind f, const byte_list& bytes, const std::vector<size_t>& pieces,
                         size_t record_bytes = OUTPUT_RECORD_BYTES) {
  // Declared before the output and the writer, so it is destroyed after both of them; the output
  // holds a pointer to it.
  std::string text;
  platform::out_file out;
  out.attach_memory(&text);
  std::unique_ptr<writer> w = make_writer(f, out, {.record_bytes = record_bytes});
  // The sizes in pieces must not add up to more than bytes holds, since n is not checked against
  // what is left. Only the first address of a piece reaches the writer, so the addresses within
  // one piece must be consecutive.
  for (size_t i = 0, p = 0; i < bytes.size(); ++p) {
    size_t n = p < pieces.size() ? pieces[p] : 1;
    // The list pairs each value with its address, so the values are copied out to lie side by side
    // for put_bytes.
    std::vector<uint8_t> data;
    for (size_t k = 0; k < n; ++k) data.push_back(bytes[i + k].second);
    // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value; after a
    // failure the loop goes on.
    EXPECT_EQ(w->put_bytes(bytes[i].first, data.data(), n), fault_kind::NONE);
    i += n;
  }
  // With an empty byte list this is the one call made on the writer, and the end record is still
  // expected. It has to come before the output is closed and the text returned.
  w->finish();
  EXPECT_TRUE(out.close());
  return text;
}

// The output for bytes given one by one, or (in_runs) with consecutive
// addresses handed over as one run.
std::string write_records(format_kind f, const byte_list& bytes, bool in_runs = false,
                          size_t record_bytes = OUTPUT_RECORD_BYTES) {
  // Stays empty unless in_runs is set, which makes write_pieces hand over single bytes.
  std::vector<size_t> pieces;
  for (size_t i = 0; in_runs && i < bytes.size();) {
    // Addresses 0x100, 0x101, 0x103 give the pieces 2 and 1. Where size_t has 64 bits the sum does
    // not wrap, so 0xFFFFFFFF followed by 0 is split into two runs.
    size_t n = 1;
    while (i + n < bytes.size() && bytes[i + n].first == bytes[i].first + n) ++n;
    pieces.push_back(n);
    i += n;
  }
  return write_pieces(f, bytes, pieces, record_bytes);
}

// Addresses wrap at 2^32 and values at 256: with first = 7, the byte at index 249 is 0 again.
byte_list run_from(uint32_t address, int n, uint8_t first = 0) {
  byte_list b;
  for (int i = 0; i < n; ++i) b.push_back({address + i, static_cast<uint8_t>(first + i)});
  return b;
}

// One row of a case table: a label shown on failure, the bytes in the order they are written, and
// the expected records without line ends but with the end record.
struct writer_case {
  const char* what;
  byte_list bytes;
  line_list want;
};

// The checksum makes a record's bytes sum to 0 modulo 256: 02+01+00+00+01+02 is 06, hence FA.
// Below 1 MiB a window is a type 02 record holding the address divided by 16, so 0x12345 becomes
// segment 1000 and offset 2345; from 1 MiB it is a type 04 record with the upper 16 bits. Going
// down to a lower window first returns to segment 0000, which is why 0x20000 followed by 0x10005
// expects two window records.
TEST(IhexWriter, RecordsWindowsAndChecksums) {
  const writer_case cases[] = {
      {"two bytes", {{0x100, 1}, {0x101, 2}}, {":020100000102FA", ":00000001FF"}},
      {"17 bytes make 16 + 1",
       run_from(0, 17),
       {":10000000000102030405060708090A0B0C0D0E0F78", ":0100100010DF", ":00000001FF"}},
      {"a gap ends a record",
       {{0x100, 1}, {0x101, 2}, {0x103, 3}},
       {":020100000102FA", ":0101030003F8", ":00000001FF"}},
      {"window change at 64 KiB",
       {{0xFFFE, 0xAA}, {0xFFFF, 0xBB}, {0x10000, 0xCC}},
       {":02FFFE00AABB9C", ":020000021000EC", ":01000000CC33", ":00000001FF"}},
      {"first byte above 64 KiB",
       {{0x12345, 0x11}},
       {":020000021000EC", ":012345001186", ":00000001FF"}},
      {"segment F000", {{0xFFFFF, 0}}, {":02000002F0000C", ":01FFFF000001", ":00000001FF"}},
      {"1 MiB takes a linear record",
       {{0x100000, 0}},
       {":020000040010EA", ":0100000000FF", ":00000001FF"}},
      {"each window from 1 MiB up",
       {{0x08000000, 1}, {0x08010000, 2}},
       {":020000040800F2", ":0100000001FE", ":020000040801F1", ":0100000002FD", ":00000001FF"}},
      {"drop below the window",
       {{0x20000, 1}, {0x10005, 2}},
       {":020000022000DC", ":0100000001FE", ":020000020000FC", ":020000021000EC", ":0100050002F8",
        ":00000001FF"}},
      {"same address twice",
       {{0x10, 1}, {0x10, 2}},
       {":0100100001EE", ":0100100002ED", ":00000001FF"}},
      {"descending in one window",
       {{0x11, 1}, {0x10, 2}},
       {":0100110001ED", ":0100100002ED", ":00000001FF"}},
      {"no bytes", {}, {":00000001FF"}},
      {"wrap past the top",
       {{0xFFFFFFFF, 1}, {0, 2}},
       {":02000004FFFFFC", ":01FFFF000100", ":020000020000FC", ":0100000002FD", ":00000001FF"}},
  };
  // Both ways of feeding must give the same text, so one expected list serves for single bytes and
  // for runs.
  for (const auto& c : cases) {
    EXPECT_EQ(write_records(FMT_IHEX, c.bytes), joined(c.want)) << c.what;
    EXPECT_EQ(write_records(FMT_IHEX, c.bytes, true), joined(c.want)) << c.what << " (in runs)";
  }
}

// The count covers address, data and checksum, and the checksum is the complement of the sum:
// 05+01+00+01+02 is 09, hence F6. The type depends on earlier records too: 0x1000 after 0x12345
// stays S2, and 0x20000 after S3 data goes back to S2, not S1. The end record is S9 whatever data
// type came before.
TEST(SrecWriter, RecordsTypesAndChecksums) {
  const writer_case cases[] = {
      {"two bytes", {{0x100, 1}, {0x101, 2}}, {"S10501000102F6", "S9030000FC"}},
      {"17 bytes make 16 + 1",
       run_from(0, 17),
       {"S1130000000102030405060708090A0B0C0D0E0F74", "S104001010DB", "S9030000FC"}},
      {"S1 to S2 at 64 KiB",
       {{0xFFFE, 0xAA}, {0xFFFF, 0xBB}, {0x10000, 0xCC}},
       {"S105FFFEAABB98", "S205010000CC2D", "S9030000FC"}},
      {"S2 stays for low addresses",
       {{0x12345, 0x55}, {0x1000, 0x66}},
       {"S205012345553C", "S2050010006684", "S9030000FC"}},
      {"S3 above 16 MiB, S2 again below",
       {{0x08000000, 1}, {0x08010000, 2}, {0x20000, 3}},
       {"S3060800000001F0", "S3060801000002EE", "S20502000003F5", "S9030000FC"}},
      {"a gap ends a record",
       {{0x100, 1}, {0x101, 2}, {0x103, 3}},
       {"S10501000102F6", "S104010303F4", "S9030000FC"}},
      {"same address twice",
       {{0x10, 1}, {0x10, 2}},
       {"S104001001EA", "S104001002E9", "S9030000FC"}},
      {"no bytes", {}, {"S9030000FC"}},
      {"S2 up to 0xFFFFFF, S3 from 16 MiB",
       {{0xFFFFFF, 0xAA}, {0x1000000, 0xBB}},
       {"S205FFFFFFAA53", "S30601000000BB3D", "S9030000FC"}},
      {"16 bytes of S3 in one record",
       run_from(0x01000000, 17),
       {"S31501000000000102030405060708090A0B0C0D0E0F71", "S3060100001010D8", "S9030000FC"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_records(FMT_SREC, c.bytes), joined(c.want)) << c.what;
    EXPECT_EQ(write_records(FMT_SREC, c.bytes, true), joined(c.want)) << c.what << " (in runs)";
  }
}

// Long runs through the fast path give the records of byte-by-byte calls,
// across windows and record boundaries from any starting offset.
TEST(Writers, RunsMatchByteByByte) {
  // The starts cover an aligned record, one off by 7, a 64 KiB crossing after 13 bytes, the change
  // from S2 to S3 at 16 MiB after 7 bytes, and a wrap to address 0 after 16 bytes.
  for (uint32_t start : {0x0u, 0x7u, 0xFFF3u, 0xFFFFF9u, 0xFFFFFFF0u}) {
    // The 200 values run from 0x30 to 0xF7 without repeating, so a lost or misplaced byte changes
    // the text.
    byte_list b = run_from(start, 200, 0x30);
    for (format_kind f : {FMT_IHEX, FMT_SREC})
      EXPECT_EQ(write_records(f, b, true), write_records(f, b)) << std::hex << start;
  }
}

// Runs handed over in uneven pieces, starting mid-record and crossing a
// window, give the same records as single bytes.
TEST(Writers, UnevenPiecesMatchByteByByte) {
  // The 64 KiB line lies 128 bytes in, inside the fourth piece, which covers bytes 108 to 147. The
  // piece sizes add up to exactly 300.
  const byte_list bytes = run_from(0xFF80, 300, 7);
  for (format_kind f : {FMT_IHEX, FMT_SREC})
    EXPECT_EQ(write_pieces(f, bytes, {5, 100, 3, 40, 17, 135}), write_records(f, bytes));
}

// The record size is the writers' own parameter: 32-byte records keep the
// forms' layouts and window rules, in runs as byte by byte.
TEST(Writers, OtherRecordSize) {
  // 40 bytes split into 32 + 8. The Intel HEX count is the data alone, 20 and 08 in hex; the S1
  // count adds two address bytes and the checksum, giving 23 and 0B.
  const struct {
    format_kind form;
    line_list want;
  } cases[] = {
      {FMT_IHEX,
       {":20000000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FF0",
        ":080020002021222324252627BC", ":00000001FF"}},
      {FMT_SREC,
       {"S1230000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FEC",
        "S10B00202021222324252627B8", "S9030000FC"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_records(c.form, run_from(0, 40), true, 32), joined(c.want)) << c.form;
    EXPECT_EQ(write_records(c.form, run_from(0, 40), false, 32), joined(c.want)) << c.form;
    // Here the window changes after 13 bytes, in the middle of a 32-byte record. No records are
    // worked out by hand for this; the two ways of feeding are compared with each other.
    const byte_list across = run_from(0xFFF3, 200, 0x30);
    EXPECT_EQ(write_records(c.form, across, true, 32), write_records(c.form, across, false, 32));
  }
}

}  // namespace
}  // namespace convert
