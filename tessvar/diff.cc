/*
 * Compares two images by the data they hold at each address and reports where they differ. Each
 * loaded image is resolved to pieces, whose starts and ends cut the address space into stretches
 * that an image holds throughout or not at all. One upward sweep visits them: stretches in neither
 * image are skipped, those in one go to the reporter whole, and those in both are read in chunks
 * and compared byte by byte. The reporter joins neighbours, so notes must come in ascending order,
 * and the last difference stays open until close().
 */
#include "diff.h"

#include <algorithm>
#include <string>
#include <vector>

#include "image_walk.h"
#include "numbers.h"
#include "piece_map.h"

namespace tessvar {
namespace {

enum class difference : uint8_t { NONE, DIFFERS, ONLY_A, ONLY_B };

// Differences as they are found, joined while they go on, shown as they end.
class reporter {
 public:
  reporter(const image_list& images, bool all, messenger& m) : images_(images), all_(all), m_(m) {}

  void note(difference kind, uint64_t first, uint64_t end) {
    // Only a touching range of the same kind extends the open difference. Differing bytes at 0x10,
    // 0x11 and 0x13 arrive as three notes and end as [0x10,0x12) and [0x13,0x14): two differences,
    // 3 bytes.
    if (kind == current_ && first == end_) {
      end_ = end;
      return;
    }
    close();
    current_ = kind;
    first_ = first;
    end_ = end;
  }
  void close() {
    if (current_ == difference::NONE) return;
    // Counted even when not shown, so the summary covers everything: with 25 differences and all_
    // false, 20 are shown and run_diff reports 5 more.
    ++count_;
    bytes_ += end_ - first_;
    if (all_ || count_ <= DIFF_SHOWN) {
      const std::string range = range_text(first_, end_ - 1);
      if (current_ == difference::DIFFERS)
        m_.say(msg::DIFF_DIFFERS, {range});
      else
        m_.say(msg::DIFF_ONLY_IN, {images_[current_ == difference::ONLY_A ? 0 : 1]->name(), range});
    }
    current_ = difference::NONE;
  }
  uint64_t count() const { return count_; }
  uint64_t bytes() const { return bytes_; }

 private:
  const image_list& images_;
  bool all_;
  messenger& m_;
  difference current_ = difference::NONE;
  uint64_t first_ = 0, end_ = 0;
  uint64_t count_ = 0, bytes_ = 0;
};

// The image's data as pieces; where it gives an address twice, the last
// value, as a programmer writing it in order would leave it.
std::vector<piece> pieces_of(const image_list& images, size_t i) {
  std::vector<piece> pieces;
  std::vector<overlap_check> unused_checks;
  overlap unused;
  resolve_overlaps({&images[i]->runs()}, overlap_rule::LAST, &pieces, &unused_checks, &unused);
  for (piece& p : pieces) p.input = static_cast<int>(i);  // its index among both
  return pieces;
}

// The piece of list that holds address at, or nullptr; k moves on with at.
const piece* covering(const std::vector<piece>& list, size_t& k, uint64_t at) {
  while (k < list.size() && list[k].end() <= at) ++k;
  // k never steps back, so callers must ask with ascending addresses; in a gap before list[k] the
  // result is nullptr and k stays on that piece.
  return k < list.size() && list[k].start <= at ? &list[k] : nullptr;
}

}  // namespace

int run_diff(const input_spec& a, const input_spec& b, bool all, messenger& m) {
  image_list images;
  images.push_back(std::make_unique<input_image>(a));
  images.push_back(std::make_unique<input_image>(b));
  for (auto& in : images)
    if (!in->load(m, false)) return 2;
  const std::vector<piece> pa = pieces_of(images, 0), pb = pieces_of(images, 1);
  // Every address where either image starts or stops holding data.
  std::vector<uint64_t> bounds;
  for (const auto* list : {&pa, &pb})
    for (const piece& p : *list) {
      bounds.push_back(p.start);
      bounds.push_back(p.end());
    }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  image_walker walker(images, m);
  reporter report(images, all, m);
  uint64_t same_bytes = 0;
  std::vector<uint8_t> x, y;
  constexpr uint64_t CHUNK = 64 * 1024;
  size_t ka = 0, kb = 0;
  // Written as i + 1 because size() - 1 would wrap when neither image holds data and bounds is
  // empty.
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    const uint64_t first = bounds[i], end = bounds[i + 1];
    const piece* in_a = covering(pa, ka, first);
    const piece* in_b = covering(pb, kb, first);
    if (in_a == nullptr && in_b == nullptr) continue;
    if (in_a == nullptr || in_b == nullptr) {
      report.note(in_a ? difference::ONLY_A : difference::ONLY_B, first, end);
      continue;
    }
    // Both pieces reach at least to end, since their own ends are in bounds, so one piece of each
    // serves every chunk.
    for (uint64_t at = first; at < end; at += CHUNK) {
      const uint64_t n = std::min(CHUNK, end - at);
      x.clear();
      y.clear();
      bool ok = walker.read_piece(
                    *in_a, at - in_a->start, n,
                    [&](uint64_t, const uint8_t* d, size_t k) { x.insert(x.end(), d, d + k); }) &&
                walker.read_piece(
                    *in_b, at - in_b->start, n,
                    [&](uint64_t, const uint8_t* d, size_t k) { y.insert(y.end(), d, d + k); });
      if (!ok) return 2;
      for (size_t k = 0; k < x.size(); ++k) {
        if (x[k] != y[k])
          report.note(difference::DIFFERS, at + k, at + k + 1);
        else
          ++same_bytes;
      }
    }
  }
  report.close();
  if (report.count() == 0) {
    m.say(msg::DIFF_SAME, {images[0]->name(), images[1]->name(), decimal(same_bytes)});
    // A failed flush gives 2 instead of 0 here, and instead of 1 at the end.
    return m.flush() ? 0 : 2;
  }
  if (!all && report.count() > DIFF_SHOWN)
    m.say(msg::DIFF_MORE, {decimal(report.count() - DIFF_SHOWN)});
  const std::string bytes = decimal(report.bytes()) + (m.japanese()          ? " バイト"
                                                       : report.bytes() == 1 ? " byte"
                                                                             : " bytes");
  if (report.count() == 1)
    m.say(msg::DIFF_SUMMARY_ONE, {bytes});
  else
    m.say(msg::DIFF_SUMMARY, {decimal(report.count()), bytes});
  return m.flush() ? 1 : 2;
}

}  // namespace tessvar
