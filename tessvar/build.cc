/*
 * Builds one output image from the input images: settles overlaps, cuts and moves the pieces, may
 * add a checksum, and writes Intel HEX, S-records or binary. run() calls the steps in a fixed
 * order, as each relies on what earlier ones left in pieces_, lo_, hi_, slot_ and shape_. Between
 * loading and writing, bytes are read through walker_ only to compare overlaps and to compute the
 * checksum. A step that fails returns false, which ends the run with exit code 1.
 */
#include "build.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "convert/binary_image.h"
#include "convert/make_writer.h"
#include "image_walk.h"
#include "platform/file_io.h"
#include "platform/replace_file.h"

namespace tessvar {
namespace {

constexpr uint64_t SPACE_END = 0x100000000u;  // one past the last address

// The form's name as messages give it.
std::string_view form_name(convert::format_kind form) {
  return form == convert::FMT_IHEX   ? "Intel HEX"
         : form == convert::FMT_SREC ? "S-records"
                                     : "binary";
}

// One build: the config, the inputs it opened, the pieces of its output.
class build_job {
 public:
  build_job(const build_config& config, messenger& m)
      : config_(config), m_(m), walker_(inputs_, m) {}

  int run();

 private:
  bool load_inputs();
  bool merge();
  bool check_same(const std::vector<overlap_check>& checks);
  bool shape_pieces();
  bool place_checksum();
  bool check_size();
  bool fit_records();
  bool compute_checksum();
  bool write_output();
  // --offset's value as a message gives it: "-0x00001000" moves down.
  std::string offset_text() const {
    std::string by = hex32(static_cast<uint64_t>(std::abs(config_.offset)));
    if (config_.offset < 0) by.insert(by.begin(), '-');
    return by;
  }
  std::string name_of(const piece& p) const {
    return p.input == HELD ? std::string("--checksum")
                           : inputs_[static_cast<size_t>(p.input)]->name();
  }

  const build_config& config_;
  messenger& m_;
  image_list inputs_;
  image_walker walker_;
  // Kept in address order, since the first and last give the extent; input addresses until
  // shape_pieces() has applied the offset, output addresses after it.
  std::vector<piece> pieces_;
  uint64_t lo_ = 0, hi_ = 0;  // the output's addresses, [lo_, hi_)
  bool filled_ = false;
  uint64_t slot_ = 0;  // the checksum's address
  int slot_bytes_ = 0;
  uint32_t sum_value_ = 0;
  convert::output_shape shape_;
  uint64_t written_ = 0;
};

bool build_job::load_inputs() {
  for (const input_spec& spec : config_.inputs) {
    // A piece's input number is a position in this list.
    inputs_.push_back(std::make_unique<input_image>(spec));
    if (!inputs_.back()->load(m_, false)) return false;
  }
  return true;
}

// The inputs' runs as pieces, overlaps settled by the rule.
bool build_job::merge() {
  std::vector<overlap_check> checks;
  overlap clash;
  // Overlaps are settled before any crop or offset, so the message gives input addresses, and an
  // overlap that a crop would cut away can still be refused.
  if (!resolve_overlaps(runs_of(inputs_), config_.overlap, &pieces_, &checks, &clash)) {
    m_.error(msg::OVERLAP, {inputs_[static_cast<size_t>(clash.input_a)]->name(),
                            inputs_[static_cast<size_t>(clash.input_b)]->name(),
                            range_text(clash.first, clash.last)});
    return false;
  }
  return check_same(checks);
}

// Under the rule SAME, overlapping stretches must hold equal bytes.
bool build_job::check_same(const std::vector<overlap_check>& checks) {
  constexpr uint64_t CHUNK = 64 * 1024;
  std::vector<uint8_t> a, b;
  for (const overlap_check& c : checks) {
    for (uint64_t at = 0; at < c.a.length; at += CHUNK) {
      const uint64_t n = std::min(CHUNK, c.a.length - at);
      a.clear();
      b.clear();
      auto into = [](std::vector<uint8_t>& v) {
        return [&v](uint64_t, const uint8_t* d, size_t k) { v.insert(v.end(), d, d + k); };
      };
      if (!walker_.read_piece(c.a, at, n, into(a)) || !walker_.read_piece(c.b, at, n, into(b)))
        return false;
      // std::mismatch takes b to be at least as long as a; both were read with the same n.
      auto diff = std::mismatch(a.begin(), a.end(), b.begin());
      // The index counts within the chunk, so at is added: an overlap from 0x1000 that differs at
      // index 5 of the second chunk is reported at 0x11005.
      if (diff.first != a.end()) {
        m_.error(msg::OVERLAP_DIFFERS,
                 {name_of(c.a), name_of(c.b), range_text(c.a.start, c.a.end() - 1),
                  hex32(c.a.start + at + static_cast<uint64_t>(diff.first - a.begin()))});
        return false;
      }
    }
  }
  return true;
}

// Crop and exclude (input addresses), the offset, then --range (output
// addresses); the output's extent.
bool build_job::shape_pieces() {
  if (!config_.crops.empty()) pieces_ = crop(pieces_, config_.crops);
  if (!config_.excludes.empty()) pieces_ = exclude(pieces_, config_.excludes);
  if (config_.offset != 0) {
    for (piece& p : pieces_) {
      // Signed 64-bit arithmetic lets a move below zero show as a negative start. A piece of 0x100
      // bytes moved to 0xFFFFFF00 ends exactly at SPACE_END and is accepted; one byte further is
      // refused.
      const int64_t start = static_cast<int64_t>(p.start) + config_.offset;
      if (start < 0 || static_cast<uint64_t>(start) + p.length > SPACE_END) {
        m_.error(msg::OFFSET_OUTSIDE,
                 {offset_text(), range_text(p.start, p.end() - 1) + " (" + name_of(p) + ")"});
        return false;
      }
      p.start = static_cast<uint64_t>(start);
    }
  }
  if (config_.has_range) pieces_ = crop(pieces_, {config_.range});
  // A binary image carries no addresses, so its gaps must be filled for later bytes to keep their
  // place. A range or a pad-to address asks for bytes where there may be no data.
  filled_ = config_.has_fill || config_.has_range || config_.has_pad_to ||
            config_.form == convert::FMT_BINARY;
  if (config_.has_range) {
    lo_ = config_.range.first;
    hi_ = uint64_t{config_.range.last} + 1;
  } else if (!pieces_.empty()) {
    lo_ = pieces_.front().start;
    hi_ = pieces_.back().end();
  }
  // pad_to is one past the last padded address, so 0x8000 pads up to 0x7FFF; std::max keeps it
  // from cutting off data.
  if (config_.has_pad_to && !config_.has_range) hi_ = std::max(hi_, config_.pad_to);
  return true;
}

// The checksum's slot: on no data, inside --range; the output reaches it.
bool build_job::place_checksum() {
  if (config_.sum.kind == nullptr) return true;
  slot_ = config_.sum.address;
  slot_bytes_ = config_.sum.kind->bytes;
  const uint64_t slot_end = slot_ + static_cast<uint64_t>(slot_bytes_);
  if (slot_end > SPACE_END) {
    m_.error(msg::SLOT_WRAPS, {hex32(slot_)});
    return false;
  }
  // Two half-open intervals overlap when each starts before the other ends, so data up to 0x0FFF
  // and a slot at 0x1000 do not clash.
  for (const piece& p : pieces_)
    if (p.start < slot_end && slot_ < p.end()) {
      m_.error(msg::SLOT_ON_DATA,
               {hex32(slot_), range_text(p.start, p.end() - 1) + " " + name_of(p)});
      return false;
    }
  if (config_.has_range) {
    if (slot_ < lo_ || slot_end > hi_) {
      m_.error(msg::SLOT_OUTSIDE_RANGE, {hex32(slot_), range_text(lo_, hi_ - 1)});
      return false;
    }
  } else {
    // run() has refused an empty output by now, so lo_ is a real start and not its initial 0,
    // which std::min would keep.
    lo_ = std::min(lo_, slot_);
    hi_ = std::max(hi_, slot_end);
  }
  return true;
}

// A filled output larger than the limit is refused, naming what lies at
// its two ends.
bool build_job::check_size() {
  // An unfilled output has no limit here, since its gaps are not padded. Filled, two single bytes
  // at 0 and 0xFFFFFFFF would make 4 GiB.
  if (!filled_ || hi_ - lo_ <= config_.max_size) return true;
  auto end_named = [&](bool low) {
    if (config_.has_range) return std::make_pair(range_text(lo_, hi_ - 1), std::string("--range"));
    const piece* p = pieces_.empty() ? nullptr : low ? &pieces_.front() : &pieces_.back();
    // A piece is named only when it reaches the end in question; next the checksum's slot is
    // tried. What remains is a high end set by pad_to, which moves hi_ alone.
    if (p != nullptr && (low ? p->start == lo_ : p->end() == hi_))
      return std::make_pair(range_text(p->start, p->end() - 1), name_of(*p));
    if (config_.sum.kind != nullptr &&
        (low ? slot_ == lo_ : slot_ + static_cast<uint64_t>(slot_bytes_) == hi_))
      return std::make_pair(range_text(slot_, slot_ + static_cast<uint64_t>(slot_bytes_) - 1),
                            std::string("--checksum"));
    return std::make_pair(hex32(low ? lo_ : hi_ - 1), std::string("--pad-to"));
  };
  auto [low_range, low_name] = end_named(true);
  auto [high_range, high_name] = end_named(false);
  m_.error(msg::TOO_LARGE, {decimal(hi_ - lo_), low_range, low_name, high_range, high_name,
                            decimal(config_.max_size)});
  return false;
}

// The record layout that holds every address: the S-record type, segment
// addressing, the start address.
bool build_job::fit_records() {
  shape_ = config_.shape;
  shape_.fill = config_.fill;
  // The start address.
  if (config_.start == start_choice::GIVEN) {
    shape_.has_start = true;
    shape_.start = config_.start_address;
  } else if (config_.start == start_choice::FROM_INPUTS) {
    for (const auto& in : inputs_)
      if (in->facts().has_start) {
        const int64_t moved = static_cast<int64_t>(in->facts().start) + config_.offset;
        // Dropping the record would lose it unseen: refused, as data is.
        if (moved < 0 || moved >= static_cast<int64_t>(SPACE_END)) {
          m_.error(msg::OFFSET_OUTSIDE,
                   {offset_text(), (m_.japanese() ? "開始アドレス " : "start address ") +
                                       hex32(in->facts().start) + " (" + in->name() + ")"});
          return false;
        }
        shape_.has_start = true;
        shape_.start = static_cast<uint32_t>(moved);
        // An 03 record's CS moves with the image when the offset is whole
        // paragraphs; its IP stays.
        const int32_t cs = in->facts().start_segment;
        // CS counts paragraphs of 16 bytes, so an offset of 0x1000 adds 0x100 to it. With any
        // other offset, or a result outside 16 bits, start_segment stays as the config's shape had
        // it.
        if (cs >= 0 && config_.offset % 16 == 0) {
          const int64_t moved_cs = cs + config_.offset / 16;
          if (moved_cs >= 0 && moved_cs <= 0xFFFF)
            shape_.start_segment = static_cast<int32_t>(moved_cs);
        }
        break;
      }
  }
  // The start address counts too, as a record has to hold it: data up to 0xFFFF with a start at
  // 0x12345 needs type 2.
  const uint64_t top = std::max<uint64_t>(hi_ - 1, shape_.has_start ? shape_.start : 0);
  if (config_.form == convert::FMT_SREC) {
    // Indexed by the S-record type: the highest address in 16, 24 and 32 bits. Entry 0 is not
    // compared with, as type 0 means the type is chosen here.
    constexpr uint64_t LIMITS[4] = {0, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
    if (shape_.srec_type == 0) {
      shape_.srec_type = top <= LIMITS[1] ? 1 : top <= LIMITS[2] ? 2 : 3;
    } else if (hi_ - 1 > LIMITS[shape_.srec_type]) {
      m_.error(msg::SREC_TYPE_TOO_SMALL,
               {hex32(hi_ - 1), decimal(static_cast<uint64_t>(shape_.srec_type)),
                hex32(LIMITS[shape_.srec_type])});
      return false;
    } else if (shape_.has_start && shape_.start > LIMITS[shape_.srec_type]) {
      m_.error(msg::START_TOO_HIGH, {hex32(shape_.start)});
      return false;
    }
  }
  if (config_.form == convert::FMT_IHEX &&
      shape_.ihex_address == convert::ihex_addressing::SEGMENT) {
    if (hi_ - 1 >= 0x100000) {
      m_.error(msg::SEGMENT_TOO_HIGH, {hex32(hi_ - 1)});
      return false;
    }
    if (shape_.has_start && shape_.start_segment < 0 && shape_.start >= 0x100000) {
      m_.error(msg::START_TOO_HIGH, {hex32(shape_.start)});
      return false;
    }
  }
  return true;
}

// The checksum over its range, gaps as the fill byte, its own bytes left
// out; then its bytes become a piece of the output.
bool build_job::compute_checksum() {
  if (config_.sum.kind == nullptr) return true;
  uint64_t first = lo_, end = hi_;
  if (config_.sum.has_range) {
    first = config_.sum.range.first;
    end = uint64_t{config_.sum.range.last} + 1;
  }
  checksum sum(*config_.sum.kind);
  const uint64_t slot_end = slot_ + static_cast<uint64_t>(slot_bytes_);
  auto add = [&](uint64_t at, const uint8_t* data, size_t n) {
    const uint64_t stop = at + n;
    // The slot's bytes are cut out of the block: with a slot of 2 bytes at 0x10, a block of 12
    // bytes at 0x0C adds its first 4 bytes, skips 2 and adds the last 6.
    if (stop <= slot_ || at >= slot_end) {
      sum.add(data, n);
      return;
    }
    if (at < slot_) sum.add(data, static_cast<size_t>(slot_ - at));
    if (stop > slot_end) sum.add(data + (slot_end - at), static_cast<size_t>(stop - slot_end));
  };
  // The fill byte is passed even when filled_ is false, so gaps count in the sum although the
  // records leave them out.
  if (!walker_.walk(pieces_, first, end, config_.fill, add)) return false;
  sum_value_ = sum.value();
  std::vector<uint8_t> bytes(static_cast<size_t>(slot_bytes_));
  for (int i = 0; i < slot_bytes_; ++i) {
    // A 2-byte sum of 0x1234 is stored as 12 34 when big-endian (shifts 8, 0) and as 34 12
    // otherwise (shifts 0, 8).
    const int shift = 8 * (config_.sum.big_endian ? slot_bytes_ - 1 - i : i);
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(sum_value_ >> shift);
  }
  walker_.hold(std::move(bytes));
  // Inserted by start address to keep pieces_ in order; place_checksum() has already refused a
  // slot that overlaps a piece.
  piece held{slot_, static_cast<uint64_t>(slot_bytes_), HELD, 0, 0};
  pieces_.insert(std::upper_bound(pieces_.begin(), pieces_.end(), held,
                                  [](const piece& a, const piece& b) { return a.start < b.start; }),
                 held);
  return true;
}

bool build_job::write_output() {
  const bool to_stdout = config_.output == "-";
  // begin() opens a temporary file beside the target, so a failure before commit() leaves the file
  // already there as it was.
  platform::replace_file target{".tessvar-"};
  platform::out_file standard;
  if (to_stdout) {
    standard.attach(platform::standard_output());
  } else if (!target.begin(config_.output)) {
    m_.error(msg::CANNOT_WRITE, {config_.output});
    return false;
  }
  platform::out_file& out = to_stdout ? standard : target.out();
  std::unique_ptr<convert::writer> w = convert::make_writer(config_.form, out, shape_);
  const bool binary = config_.form == convert::FMT_BINARY;
  const uint64_t base = binary ? lo_ : 0;  // a binary image begins at its lowest address
  auto put = [&](uint64_t at, const uint8_t* data, size_t n) {
    // With lo_ at 0x8000, a binary's byte for 0x8010 goes to position 0x10; the record forms keep
    // the full address.
    w->put_bytes(static_cast<uint32_t>(at - base), data, n);
    written_ += n;
  };
  std::optional<uint8_t> fill;
  if (filled_) fill = config_.fill;
  if (!walker_.walk(pieces_, lo_, hi_, fill, put)) return false;
  w->finish();
  for (auto& in : inputs_) in->close();  // Windows replaces no file still open
  if (to_stdout) {
    if (!standard.flush()) {
      m_.error(msg::CANNOT_WRITE, {"-"});
      return false;
    }
    return true;
  }
  platform::replace_file::outcome o = target.commit();
  if (o != platform::replace_file::outcome::IN_PLACE) {
    m_.error(
        o == platform::replace_file::outcome::TARGET_BUSY ? msg::TARGET_BUSY : msg::CANNOT_WRITE,
        {config_.output});
    return false;
  }
  return true;
}

int build_job::run() {
  if (!load_inputs() || !merge() || !shape_pieces()) return 1;
  if (pieces_.empty() && !config_.has_range) {
    m_.error(msg::NOTHING_LEFT);
    return 1;
  }
  // The slot can widen the extent that check_size() measures and fit_records() has to address, and
  // the checksum must be a piece before the writing. Refusals that depend on addresses alone come
  // before the output file is begun.
  if (!place_checksum() || !check_size() || !fit_records() || !compute_checksum() ||
      !write_output())
    return 1;
  if (config_.output != "-") {
    if (written_ == 1)
      m_.say(msg::BUILT_ONE_BYTE,
             {config_.output, form_name(config_.form), hex32(lo_), hex32(hi_ - 1)});
    else
      m_.say(msg::BUILT, {config_.output, form_name(config_.form), hex32(lo_), hex32(hi_ - 1),
                          decimal(written_)});
    if (config_.sum.kind != nullptr) {
      // hex32 gives "0x" and eight digits, ten characters in all; for a 2-byte checksum substr(6)
      // keeps the last four digits, so 0x0000ABCD is shown as 0xABCD.
      std::string value = hex32(sum_value_).substr(10 - 2 * static_cast<size_t>(slot_bytes_));
      m_.say(msg::BUILT_CHECKSUM,
             {config_.output, config_.sum.kind->name, "0x" + value, hex32(slot_)});
    }
  }
  // Messages that could not be written make the exit code 1, although the output is already in
  // place.
  return m_.flush() ? 0 : 1;
}

}  // namespace

int run_build(const build_config& config, messenger& m) {
  build_job job(config, m);
  return job.run();
}

}  // namespace tessvar
