#include "reformat_records.h"

#include <algorithm>
#include <cstdint>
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

// Pass 1: the form, and where each run begins. -1 after a message.
int find_runs(platform::InFile& in, format_kind* form, run_table* runs) {
  uint32_t address_base = 0;
  plain_record plain;
  for (;;) {
    int64_t position = in.tell();
    data_record rec;
    uint32_t address;
    if (*form != FMT_NONE && take_plain(*form, in.buffered(), &plain)) {
      in.skip(plain.length);
      rec.length = kPlainBytes;
      address = plain.address + (*form == FMT_IHEX ? address_base : 0);
      if (add_to_runs(runs, position, address, rec.length) != 0) return -1;
      continue;
    }
    std::string_view line = in.read_line(kLineChars);
    if (line.empty()) break;
    if (*form == FMT_NONE) {
      if (line[0] == ':') *form = FMT_IHEX;
      else if (line[0] == 'S') *form = FMT_SREC;
      else continue;
    }
    std::string_view text = without_line_end(line);
    kind_of_line k = classify(*form, text, &rec);
    if (k == kind_of_line::bad) {
      platform::say("ERROR %s\n", std::string(line).c_str());
      return -1;
    }
    if (k == kind_of_line::other) {
      std::string_view type = text.size() >= 9 ? text.substr(7, 2) : std::string_view();
      if (*form == FMT_IHEX && (type == "02" || type == "04")) {
        uint32_t value;
        if (!field_at<4>(text, 9, &value)) {
          platform::say("ERROR %s\n", std::string(line).c_str());
          return -1;
        }
        address_base = type == "02" ? value << 4 : value << 16;
      }
      continue;
    }
    address = rec.address + (*form == FMT_IHEX ? address_base : 0);
    if (add_to_runs(runs, position, address, rec.length) != 0) return -1;
  }
  if (*form == FMT_NONE) {
    platform::say("infile format error\n");
    return -1;
  }
  return 0;
}

// Pass 2: each run's bytes, from its first record on, at its own addresses.
void write_run(platform::InFile& in, format_kind form, const run_entry& run,
               platform::OutFile& out) {
  in.seek(run.offset);
  int64_t written = 0;
  uint8_t bytes[kMaxRecordBytes];
  plain_record plain;
  while (written < run.length) {
    uint32_t address = run.start + static_cast<uint32_t>(written);
    if (take_plain(form, in.buffered(), &plain)) {
      in.skip(plain.length);
      if (form == FMT_SREC)
        srec_put_bytes(0, address, plain.data, kPlainBytes, out);
      else
        ihex_put_bytes(0, address, plain.data, kPlainBytes, out);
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
    if (form == FMT_SREC)
      srec_put_bytes(0, address, bytes, static_cast<size_t>(rec.length), out);
    else
      ihex_put_bytes(0, address, bytes, static_cast<size_t>(rec.length), out);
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
  if (find_runs(in, &form, &runs) != 0) {
    output.abandon();
    return -1;
  }
  // Ascending by start address as unsigned values; equal starts keep file order.
  std::stable_sort(runs.rows, runs.rows + runs.count,
                   [](const run_entry& a, const run_entry& b) { return a.start < b.start; });
  for (int i = 0; i < runs.count && !output.failed(); ++i)
    write_run(in, form, runs.rows[i], output.out());
  if (in.failed()) {
    platform::say("File read error [%s]!!!\n", in_path.c_str());
    output.abandon();
    return -1;
  }
  return output.finish(form) ? 0 : -1;
}
