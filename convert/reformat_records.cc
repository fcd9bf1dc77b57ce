#include "reformat_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <string_view>

#include "format_kind.h"
#include "hex_field.h"
#include "ihex_writer.h"
#include "mode_output.h"
#include "plain_record.h"
#include "platform/console.h"
#include "platform/in_file.h"
#include "srec_writer.h"

namespace {

// One read takes at most this many characters; a longer line comes in pieces.
constexpr size_t kLineChars = 99;
constexpr int RUN_TABLE_MAX = 200;
constexpr size_t kMaxRecordBytes = 64;

// One run of address-contiguous data records.
struct run_entry {
  int64_t offset;   // file position of the line holding the run's first record
  int64_t length;   // data bytes in the run
  uint32_t start;   // address of the run's first byte
};

struct run_table {
  run_entry rows[RUN_TABLE_MAX];
  int count = 0;
};

// A line seen as a data record of the detected form.
struct data_record {
  size_t data_start = 0;
  long length = 0;        // data bytes; 0 when the count asks for none
  uint32_t address = 0;   // before any base
};

enum class kind_of_line { other, data, bad };

// Tells whether text (without its line end) is a data record and reads its
// fields. The same test serves both passes, so that pass 2 meets exactly the
// bytes pass 1 counted; check_data (pass 1) also reads the address and
// checks the data digits, which pass 2 needs no more.
kind_of_line classify(format_kind form, std::string_view text, data_record* rec,
                      bool check_data = true) {
  uint32_t count;
  if (form == FMT_SREC) {
    if (text.size() < 2 || text[1] < '1' || text[1] > '3') return kind_of_line::other;
    int type = text[1] - '0';
    size_t digits = 2 + 2 * static_cast<size_t>(type);
    bool fields = check_data ? srec_count_address(text, type, &count, &rec->address)
                             : field_at<2>(text, 2, &count);
    if (!fields) return kind_of_line::bad;
    rec->data_start = 4 + digits;
    rec->length = std::max(0L, static_cast<long>(count) - 2 - type);
  } else {
    if (text.size() < 9) return kind_of_line::other;
    ihex_header h;
    if (plain_ihex_header(text, &h)) {
      if (h.type != 0) return kind_of_line::other;
      count = h.count;
      rec->address = h.offset;
    } else {
      if (text.substr(7, 2) != "00") return kind_of_line::other;
      if (!field_at<2>(text, 1, &count) || (check_data && !field_at<4>(text, 3, &rec->address)))
        return kind_of_line::bad;
    }
    rec->data_start = 9;
    rec->length = static_cast<long>(count);
  }
  size_t end = rec->data_start + 2 * static_cast<size_t>(rec->length);
  if (rec->length > static_cast<long>(kMaxRecordBytes) || end > text.size())
    return kind_of_line::bad;  // the count asks for more data than the line holds
  if (check_data && !all_hex_digits(text.data() + rec->data_start, static_cast<size_t>(rec->length))) {
    uint8_t unused[kMaxRecordBytes];  // pairs such as " 5" or "1G" still read
    if (!decode_bytes(text.data() + rec->data_start, static_cast<size_t>(rec->length), unused))
      return kind_of_line::bad;
  }
  return kind_of_line::data;
}

// A data record of length bytes at address, on the line at position: it
// goes on the last run or starts a new one. -1 after a message.
int add_to_runs(run_table* runs, int64_t position, uint32_t address, long length) {
  if (runs->count > 0) {
    run_entry& last = runs->rows[runs->count - 1];
    if (address == static_cast<uint32_t>(last.start + static_cast<uint64_t>(last.length))) {
      last.length += length;
      return 0;
    }
    if (runs->count == RUN_TABLE_MAX) {
      platform::say("Table over flow\n");
      return -1;
    }
  }
  runs->rows[runs->count++] = {position, length, address};
  return 0;
}

// Pass 1 over a stretch of the input. The second half of a large file is
// scanned on a thread of its own while the first half is read; until its
// first base record, the HEX base in force where it begins is not known
// there, so its addresses are kept relative to that base.
struct scan_state {
  format_kind form = FMT_NONE;
  uint32_t address_base = 0;
  bool base_known = true;  // false in a second half until its first base record
  std::string refused;     // the line that stopped the scan, line end included
};

// Scans lines while the position is below limit, or (until_form) only until
// the form is known. add(position, address, length, relative) takes each data
// record and is false to stop. 0 at the limit or the end of the input; -1
// when a line is refused (st.refused) or add stopped.
template <class Add>
int scan_lines(platform::InFile& in, scan_state& st, int64_t limit, bool until_form, Add add) {
  plain_record plain;
  while (!(until_form && st.form != FMT_NONE)) {
    int64_t position = in.tell();
    if (position >= limit) break;
    bool relative = st.form == FMT_IHEX && !st.base_known;
    uint32_t base = st.form == FMT_IHEX ? st.address_base : 0;
    if (st.form != FMT_NONE && take_plain(st.form, in.buffered(), &plain)) {
      in.skip(plain.length);
      if (!add(position, plain.address + base, static_cast<long>(kPlainBytes), relative)) return -1;
      continue;
    }
    std::string_view line = in.read_line(kLineChars);
    if (line.empty()) break;
    if (st.form == FMT_NONE) {
      if (line[0] == ':') st.form = FMT_IHEX;
      else if (line[0] == 'S') st.form = FMT_SREC;
      else continue;
    }
    std::string_view text = without_line_end(line);
    data_record rec;
    kind_of_line k = classify(st.form, text, &rec);
    if (k == kind_of_line::bad) {
      st.refused = line;
      return -1;
    }
    if (k == kind_of_line::other) {
      std::string_view type = text.size() >= 9 ? text.substr(7, 2) : std::string_view();
      if (st.form == FMT_IHEX && (type == "02" || type == "04")) {
        uint32_t value;
        if (!field_at<4>(text, 9, &value)) {
          st.refused = line;
          return -1;
        }
        st.address_base = type == "02" ? value << 4 : value << 16;
        st.base_known = true;
      }
      continue;
    }
    if (!add(position, rec.address + (st.form == FMT_IHEX ? st.address_base : 0), rec.length,
             relative))
      return -1;
  }
  return 0;
}

// Files from this size on are scanned in two halves at once, when a line
// ends within kSplitSearch bytes of the middle.
constexpr int64_t kSplitFrom = 8 << 20;
constexpr int64_t kSplitSearch = 1 << 20;

// The runs of a second half, in file order. Records are joined only where
// both addresses are relative or both are not, so that the joins hold once
// the base is known; the joins across that border are left to the merge.
struct second_half {
  platform::InFile in;
  scan_state st;
  run_entry rows[RUN_TABLE_MAX + 2];
  bool relative[RUN_TABLE_MAX + 2];
  int count = 0;
  bool full = false;  // more runs than a table can take: the merge overflows
  int result = 0;

  bool add(int64_t position, uint32_t address, long length, bool is_relative) {
    if (count > 0 && relative[count - 1] == is_relative) {
      run_entry& last = rows[count - 1];
      if (address == static_cast<uint32_t>(last.start + static_cast<uint64_t>(last.length))) {
        last.length += length;
        return true;
      }
    }
    // At most two of these join runs before them (the first one, and the
    // first after the base is known), so one more than this is too many.
    if (count == RUN_TABLE_MAX + 2) {
      full = true;
      return false;
    }
    rows[count] = {position, length, address};
    relative[count++] = is_relative;
    return true;
  }
};

// The start of the first line at or after the middle of the input, read
// through half's own file, or -1 when the input is not worth splitting: it
// is small, pass 1 is already past its middle, or no line ends near there.
int64_t split_point(platform::InFile& in, const std::string& path, second_half& half) {
  int64_t size = in.size();
  if (size < kSplitFrom || in.tell() >= size / 2 || !half.in.open(path) ||
      !half.in.same_file_as(in) || !half.in.seek(size / 2))
    return -1;
  char block[4096];
  for (int64_t at = size / 2; at < size / 2 + kSplitSearch;) {
    size_t n = half.in.read_block(block, sizeof block);
    if (n == 0) return -1;
    const void* lf = std::memchr(block, '\n', n);
    if (lf != nullptr) return at + (static_cast<const char*>(lf) - block) + 1;
    at += static_cast<int64_t>(n);
  }
  return -1;
}

// Pass 1: the form, and where each run begins. -1 after a message;
// *read_failed when a second half could not be read.
int find_runs(platform::InFile& in, const std::string& path, format_kind* form, run_table* runs,
              bool* read_failed) {
  auto to_table = [&](int64_t position, uint32_t address, long length, bool) {
    return add_to_runs(runs, position, address, length) == 0;
  };
  auto refused = [](const scan_state& st) {
    if (!st.refused.empty()) platform::say("ERROR %s\n", st.refused.c_str());
    return -1;
  };
  scan_state st;
  // The form comes from the first record line; a second half needs it.
  if (scan_lines(in, st, INT64_MAX, true, to_table) != 0) return refused(st);
  second_half half;
  int64_t split = st.form == FMT_NONE ? -1 : split_point(in, path, half);
  std::thread scanner;
  if (split > in.tell() && half.in.seek(split)) {
    half.st.form = st.form;
    half.st.base_known = false;
    try {
      scanner = std::thread([&half] {
        auto to_half = [&half](int64_t p, uint32_t a, long l, bool r) { return half.add(p, a, l, r); };
        half.result = scan_lines(half.in, half.st, INT64_MAX, false, to_half);
      });
    } catch (const std::system_error&) {  // no thread to be had: one pass over all
    }
  }
  if (!scanner.joinable()) {
    if (scan_lines(in, st, INT64_MAX, false, to_table) != 0) return refused(st);
  } else {
    int first = scan_lines(in, st, split, false, to_table);
    scanner.join();
    if (first != 0) return refused(st);
    // A first half that ended early (at a 0x1A, say) ends the input there.
    if (in.tell() == split) {
      for (int i = 0; i < half.count; ++i) {
        uint32_t base = half.relative[i] ? st.address_base : 0;
        if (!to_table(half.rows[i].offset, half.rows[i].start + base, half.rows[i].length, false))
          return -1;
      }
      if (half.full) {  // not reached: the table above overflows first
        platform::say("Table over flow\n");
        return -1;
      }
      if (half.result != 0) return refused(half.st);
      *read_failed = half.in.failed();
    }
  }
  *form = st.form;
  if (*form == FMT_NONE) {
    platform::say("infile format error\n");
    return -1;
  }
  return 0;
}

// Pass 2: each run's bytes, from its first record on, at its own addresses.
void write_run(platform::InFile& in, format_kind form, const run_entry& run,
               platform::OutFile& out) {
  auto put = [&](uint32_t address, const uint8_t* data, size_t n) {
    if (form == FMT_SREC)
      srec_put_bytes(0, address, data, n, out);
    else
      ihex_put_bytes(0, address, data, n, out);
  };
  in.seek(run.offset);
  int64_t written = 0;
  uint8_t bytes[kMaxRecordBytes];
  plain_record plain;
  while (written < run.length) {
    uint32_t address = run.start + static_cast<uint32_t>(written);
    if (take_plain(form, in.buffered(), &plain)) {
      in.skip(plain.length);
      put(address, plain.data, kPlainBytes);
      written += kPlainBytes;
      continue;
    }
    std::string_view line = in.read_line(kLineChars);
    if (line.empty()) return;
    data_record rec;
    std::string_view text = without_line_end(line);
    // Pass 1 checked these records; only their layout is needed again.
    if (classify(form, text, &rec, false) != kind_of_line::data) continue;
    decode_bytes(text.data() + rec.data_start, static_cast<size_t>(rec.length), bytes);
    put(address, bytes, static_cast<size_t>(rec.length));
    written += rec.length;
  }
}

}  // namespace

int reformat_records(const std::string& in_path, const out_name& out_path) {
  platform::InFile in;
  if (!in.open(in_path)) {
    platform::say("File open error [%s]!!!\n", in_path.c_str());
    return -1;
  }
  mode_output output;
  if (!output.open(out_path, "File open error [%s]!!!\n")) return -1;
  format_kind form = FMT_NONE;
  static run_table runs;  // a run shapes one file
  runs.count = 0;
  bool read_failed = false;
  if (find_runs(in, in_path, &form, &runs, &read_failed) != 0) {
    output.abandon();
    return -1;
  }
  // Ascending by start address as unsigned values; equal starts keep file order.
  std::stable_sort(runs.rows, runs.rows + runs.count,
                   [](const run_entry& a, const run_entry& b) { return a.start < b.start; });
  for (int i = 0; i < runs.count && !output.failed(); ++i)
    write_run(in, form, runs.rows[i], output.out());
  if (in.failed() || read_failed) {
    platform::say("File read error [%s]!!!\n", in_path.c_str());
    output.abandon();
    return -1;
  }
  return output.finish(form) ? 0 : -1;
}
