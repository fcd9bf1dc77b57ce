// Inner loops of morbel under Google Benchmark: the hex encoding in each
// record writer, the reading and decoding of record lines, and whole
// conversions of a small image (for callgrind, see bench/README.md).
//
// Output goes to /dev/null; inputs are written to a temporary folder once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert_format.h"
#include "format_kind.h"
#include "hex_codec.h"
#include "hex_field.h"
#include "ihex_writer.h"
#include "mode_input.h"
#include "mode_output.h"
#include "plain_record.h"
#include "platform/in_file.h"
#include "platform/out_file.h"
#include "record_reader.h"
#include "reformat_records.h"
#include "shift_addresses.h"
#include "srec_writer.h"

namespace {

using namespace convert;

// Deterministic pseudo-random bytes.
std::vector<uint8_t> random_bytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (auto& b : v) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = static_cast<uint8_t>(x >> 24);
  }
  return v;
}

constexpr size_t IMAGE_BYTES = 4 << 20;  // the image of the whole-run benchmarks

// The temporary inputs: image.bin, image.hex and image.s37 of IMAGE_BYTES,
// and shuffled.hex (the HEX image in 64 runs written in reverse order).
class Inputs {
 public:
  static const Inputs& get() {
    static Inputs in;
    return in;
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }

 private:
  Inputs() {
    char tmpl[] = "/tmp/morbel-micro-XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = tmpl;
    std::vector<uint8_t> image = random_bytes(IMAGE_BYTES);
    write_file("image.bin", [&](platform::out_file& f) {
      f.put_raw(reinterpret_cast<const char*>(image.data()), image.size());
    });
    write_file("image.hex", [&](platform::out_file& f) {
      ihex_writer w(f);
      w.put_bytes(0, image.data(), image.size());
      w.finish();
    });
    write_file("image.s37", [&](platform::out_file& f) {
      srec_writer w(f);
      w.put_bytes(0, image.data(), image.size());
      w.finish();
    });
    write_file("shuffled.hex", [&](platform::out_file& f) {
      ihex_writer w(f);
      const size_t run = image.size() / 64;
      for (size_t r = 64; r-- > 0;)
        w.put_bytes(static_cast<uint32_t>(r * run), image.data() + r * run, run);
      w.finish();
    });
  }
  ~Inputs() { std::filesystem::remove_all(dir_); }

  // Opens name in the folder, lets fill write it, closes it.
  template <class Fill>
  void write_file(const char* name, Fill fill) const {
    platform::out_file f;
    f.open(path(name));
    fill(f);
    f.close();
  }

  std::string dir_;
};

// MICRO_BENCH_ITERATIONS=n runs every benchmark exactly n iterations, so that
// instruction counts (callgrind) of two versions compare like for like.
void Fixed(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("MICRO_BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
}

// ------------------------------------------------------------- writers ----

// One byte at a time: the slowest way in, a record of its own for every
// byte of an odd line.
template <class Writer>
void BM_PutByte(benchmark::State& state) {
  std::vector<uint8_t> data = random_bytes(1 << 16);
  platform::out_file out;
  out.open("/dev/null");
  Writer w(out);
  uint32_t address = 0;
  for (auto _ : state) {
    for (uint8_t v : data) w.put_byte(address++, v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_PutByte<ihex_writer>)->Name("ihex_put_byte")->Apply(Fixed);
BENCHMARK(BM_PutByte<srec_writer>)->Name("srec_put_byte")->Apply(Fixed);

// Blocks of consecutive bytes (argument: block length): -BI and -BS, and the
// record payloads of the text inputs (16 bytes).
template <class Writer>
void BM_PutBytes(benchmark::State& state) {
  std::vector<uint8_t> data = random_bytes(1 << 18);
  const size_t block = static_cast<size_t>(state.range(0));
  platform::out_file out;
  out.open("/dev/null");
  Writer w(out);
  uint32_t address = 0;
  for (auto _ : state) {
    for (size_t at = 0; at + block <= data.size(); at += block) {
      w.put_bytes(address, data.data() + at, block);
      address += static_cast<uint32_t>(block);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (data.size() / block * block)));
}
BENCHMARK(BM_PutBytes<ihex_writer>)
    ->Name("ihex_put_bytes")
    ->Arg(16)
    ->Arg(4096)
    ->Arg(256 << 10)
    ->Apply(Fixed);
BENCHMARK(BM_PutBytes<srec_writer>)
    ->Name("srec_put_bytes")
    ->Arg(16)
    ->Arg(4096)
    ->Arg(256 << 10)
    ->Apply(Fixed);

// -------------------------------------------------------- line parsing ----

// Reading text lines (CR dropped, LF kept), as the text inputs are read.
void BM_ReadLine(benchmark::State& state, const char* name, size_t max_chars) {
  platform::in_file in;
  if (!in.open(Inputs::get().path(name))) {
    state.SkipWithError("no input");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    std::string_view line = in.read_line(max_chars);
    if (line.empty()) {
      in.seek(0);
      line = in.read_line(max_chars);
    }
    bytes += line.size();
    benchmark::DoNotOptimize(line.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK_CAPTURE(BM_ReadLine, ihex_255, "image.hex", 255)->Apply(Fixed);
BENCHMARK_CAPTURE(BM_ReadLine, srec_255, "image.s37", 255)->Apply(Fixed);

// All record lines of a file, without their line ends, in memory.
std::vector<std::string> lines_of(const char* name, size_t limit) {
  std::vector<std::string> lines;
  platform::in_file in;
  in.open(Inputs::get().path(name));
  for (std::string_view l; lines.size() < limit && !(l = in.read_line()).empty();)
    lines.emplace_back(without_line_end(l));
  return lines;
}

// Decoding the fields and data bytes of one record line with the readers
// the modes use: count and address (field_at), then the data (decode_bytes).
void BM_DecodeIhex(benchmark::State& state) {
  std::vector<std::string> lines = lines_of("image.hex", 1 << 14);
  uint8_t bytes[256];
  size_t n = 0, data = 0;
  for (auto _ : state) {
    std::string_view line = lines[n++ % lines.size()];
    uint32_t count = 0, address = 0;
    if (line.substr(7, 2) == "00" && field_at<2>(line, 1, &count) &&
        field_at<4>(line, 3, &address) && 9 + 2 * size_t{count} <= line.size()) {
      decode_bytes(line.data() + 9, count, bytes);
      data += count;
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(address);
  }
  state.SetBytesProcessed(static_cast<int64_t>(data));
}
BENCHMARK(BM_DecodeIhex)->Name("decode_ihex_line")->Apply(Fixed);

void BM_DecodeSrec(benchmark::State& state) {
  std::vector<std::string> lines = lines_of("image.s37", 1 << 14);
  uint8_t bytes[256];
  size_t n = 0, data = 0;
  for (auto _ : state) {
    std::string_view line = lines[n++ % lines.size()];
    int type = line.size() > 1 ? line[1] - '0' : 0;
    uint32_t count = 0, address = 0;
    size_t digits = 2 + 2 * static_cast<size_t>(type), start = 4 + digits;
    auto address_at = [&](uint32_t* a) {
      return type == 1   ? field_at<4>(line, 4, a)
             : type == 2 ? field_at<6>(line, 4, a)
                         : field_at<8>(line, 4, a);
    };
    if (type >= 1 && type <= 3 && field_at<2>(line, 2, &count) && address_at(&address) &&
        count > static_cast<uint32_t>(type) + 1 && start + 2 * (count - type - 2) <= line.size()) {
      decode_bytes(line.data() + start, count - type - 2, bytes);
      data += count - type - 2;
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(address);
  }
  state.SetBytesProcessed(static_cast<int64_t>(data));
}
BENCHMARK(BM_DecodeSrec)->Name("decode_srec_line")->Apply(Fixed);

// A whole 16-byte record taken from the input buffer in place (the path
// nearly every line of a real file takes), HEX and S-records alike.
void BM_TakePlain(benchmark::State& state, const char* name, format_kind form) {
  std::vector<std::string> buffers;
  for (const std::string& line : lines_of(name, 1 << 14))
    buffers.push_back(line + "\r\n" + std::string(16, '\0'));  // padded as the input is
  plain_record rec;
  size_t n = 0, data = 0;
  for (auto _ : state) {
    const std::string& b = buffers[n++ % buffers.size()];
    if (take_plain(form, std::string_view(b.data(), b.size() - 16), true, &rec)) data += 16;
    benchmark::DoNotOptimize(rec);
  }
  state.SetBytesProcessed(static_cast<int64_t>(data));
}
BENCHMARK_CAPTURE(BM_TakePlain, ihex, "image.hex", FMT_IHEX)->Name("take_plain_ihex")->Apply(Fixed);
BENCHMARK_CAPTURE(BM_TakePlain, srec, "image.s37", FMT_SREC)->Name("take_plain_srec")->Apply(Fixed);

// Every record of a whole file through the record reader, from memory: the
// reading each mode does before its writer.
void BM_ReadRecords(benchmark::State& state, const char* name, format_kind form) {
  std::string text;
  {
    platform::in_file in;
    in.open(Inputs::get().path(name));
    for (std::string_view block; !(block = in.read_raw()).empty();) text.append(block);
  }
  size_t data = 0;
  for (auto _ : state) {
    platform::in_file in;
    in.open_memory(text);
    record_reader<CONVERT_POLICY> reader(in, form);
    record rec;
    for (line_kind k; (k = reader.next(&rec)) == line_kind::RECORD;) {
      data += rec.count;
      benchmark::DoNotOptimize(rec.data);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(data));
}
BENCHMARK_CAPTURE(BM_ReadRecords, ihex, "image.hex", FMT_IHEX)
    ->Name("read_records_ihex")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_ReadRecords, srec, "image.s37", FMT_SREC)
    ->Name("read_records_srec")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);

// The hex encoding and decoding of one 16-byte record payload.
void BM_EncodePayload(benchmark::State& state) {
  std::vector<uint8_t> data = random_bytes(1 << 12);
  char text[32];
  size_t at = 0;
  for (auto _ : state) {
    unsigned sum = encode_hex16(text, data.data() + at);
    at = (at + 16) & ((1 << 12) - 1);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 16));
}
BENCHMARK(BM_EncodePayload)->Name("encode_hex16")->Apply(Fixed);

void BM_DecodePayload(benchmark::State& state) {
  std::vector<uint8_t> data = random_bytes(1 << 12);
  std::vector<char> text(2 * data.size());
  encode_hex(text.data(), data.data(), data.size());
  uint8_t out[16];
  size_t at = 0;
  for (auto _ : state) {
    bool ok = decode_bytes(text.data() + 2 * at, 16, out);
    at = (at + 16) & ((1 << 12) - 1);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 16));
}
BENCHMARK(BM_DecodePayload)->Name("decode_bytes_16")->Apply(Fixed);

// A field read the "%x" way (the slow path of every field).
void BM_ScanHex(benchmark::State& state) {
  const std::string_view fields[] = {"1A2B", "ffff", "0010", "C0DE"};
  size_t n = 0;
  for (auto _ : state) {
    uint32_t v = 0;
    read_hex(fields[n++ & 3], &v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ScanHex)->Name("scan_hex_4_digits")->Apply(Fixed);

// ---------------------------------------------------------- whole runs ----

// One mode over the 4 MiB image, output to /dev/null; bytes = image bytes.
void BM_Convert(benchmark::State& state, format_kind from, format_kind to, const char* name) {
  const std::string in = Inputs::get().path(name);
  run_config config;
  config.in_kind = from;
  config.out_kind = to;
  for (auto _ : state) {
    mode_output out(out_name("/dev/null"));
    if (convert_format(config, mode_input(in), out)) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * IMAGE_BYTES));
}
BENCHMARK_CAPTURE(BM_Convert, BI, FMT_BINARY, FMT_IHEX, "image.bin")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_Convert, BS, FMT_BINARY, FMT_SREC, "image.bin")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_Convert, IS, FMT_IHEX, FMT_SREC, "image.hex")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_Convert, IB, FMT_IHEX, FMT_BINARY, "image.hex")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_Convert, SI, FMT_SREC, FMT_IHEX, "image.s37")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);
BENCHMARK_CAPTURE(BM_Convert, SB, FMT_SREC, FMT_BINARY, "image.s37")
    ->Unit(benchmark::kMillisecond)
    ->Apply(Fixed);

void BM_Shift(benchmark::State& state) {
  const std::string in = Inputs::get().path("image.hex");
  run_config config;
  config.offset = 0x1000;
  for (auto _ : state) {
    mode_output out(out_name("/dev/null"));
    if (shift_addresses(config, mode_input(in), out)) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * IMAGE_BYTES));
}
BENCHMARK(BM_Shift)->Name("BM_Shift/+1000")->Unit(benchmark::kMillisecond)->Apply(Fixed);

void BM_Reformat(benchmark::State& state) {
  const std::string in = Inputs::get().path("shuffled.hex");
  for (auto _ : state) {
    mode_output out(out_name("/dev/null"));
    if (reformat_records({}, mode_input(in), out)) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * IMAGE_BYTES));
}
BENCHMARK(BM_Reformat)->Name("BM_Reformat/-F")->Unit(benchmark::kMillisecond)->Apply(Fixed);

}  // namespace

BENCHMARK_MAIN();
