/*
 * Decides which input supplies each output address and cuts the result to the wanted ranges,
 * moving only addresses and offsets. resolve_overlaps() sweeps over the starts and ends of all
 * runs and emits pieces in address order; crop() and exclude() take such a list and return a new
 * one in the same order. Whenever a piece is cut, its run_offset moves along with its start, so it
 * still points at the right bytes of its run. Ends are exclusive and 64 bits wide, since the end
 * of the address space is 0x100000000.
 */
#include "piece_map.h"

#include <algorithm>
#include <set>

namespace tessvar {
namespace {

struct source {
  int input;
  size_t run;
  uint64_t start;
  uint64_t end;
};

// A run starting or ending at an address. Between two neighbouring event addresses the set of runs
// that cover the space does not change.
struct event {
  uint64_t at;
  bool opens;
  uint32_t seq;  // the source's index: inputs in order, each input's runs in file order
};

piece piece_of(const source& s, uint64_t at, uint64_t length) {
  return {at, length, s.input, s.run, at - s.start};
}

// Appends p, joined to the last piece when it goes on from it in the same run.
void append(std::vector<piece>* out, const piece& p) {
  // The sweep cuts a run wherever another one starts or ends, even if the same run wins on both
  // sides. With FIRST, a run at 0x00-0xFF and a later one at 0x40-0x7F give three stretches of the
  // first run, joined here into one piece.
  if (!out->empty()) {
    piece& last = out->back();
    if (last.input == p.input && last.run == p.run && last.end() == p.start &&
        last.run_offset + last.length == p.run_offset) {
      last.length += p.length;
      return;
    }
  }
  out->push_back(p);
}

// The part of p from first to end (both inside it).
piece part(const piece& p, uint64_t first, uint64_t end) {
  return {first, end - first, p.input, p.run, p.run_offset + (first - p.start)};
}

}  // namespace

std::vector<const std::vector<data_run>*> runs_of(const image_list& inputs) {
  std::vector<const std::vector<data_run>*> runs;
  for (const auto& in : inputs) runs.push_back(&in->runs());
  return runs;
}

bool resolve_overlaps(const std::vector<const std::vector<data_run>*>& inputs, overlap_rule rule,
                      std::vector<piece>* pieces, std::vector<overlap_check>* checks,
                      overlap* clash) {
  std::vector<source> sources;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::vector<data_run>& runs = *inputs[i];
    for (size_t r = 0; r < runs.size(); ++r)
      sources.push_back({static_cast<int>(i), r, runs[r].start, runs[r].start + runs[r].length});
  }
  std::vector<event> events;
  events.reserve(2 * sources.size());
  for (uint32_t s = 0; s < sources.size(); ++s) {
    events.push_back({sources[s].start, true, s});
    events.push_back({sources[s].end, false, s});
  }
  // Sorting by address is enough for runs that touch: if one ends at 0x10 and another starts
  // there, the loop below handles both events before it picks a winner, so they do not count as an
  // overlap.
  std::sort(events.begin(), events.end(),
            [](const event& a, const event& b) { return a.at < b.at; });
  // The runs that cover the current address, by index. Indexes follow the order of the inputs, so
  // the smallest belongs to the input named first and the largest to the one named last.
  std::set<uint32_t> active;
  for (size_t k = 0; k < events.size();) {
    const uint64_t at = events[k].at;
    for (; k < events.size() && events[k].at == at; ++k) {
      if (events[k].opens)
        active.insert(events[k].seq);
      else
        active.erase(events[k].seq);
    }
    // No run covers this stretch, so it stays a gap between pieces; after the last event there is
    // no next address to measure a length to.
    if (active.empty() || k == events.size()) continue;
    const uint64_t length = events[k].at - at;
    const uint32_t winner = rule == overlap_rule::LAST ? *active.rbegin() : *active.begin();
    if (active.size() > 1) {
      if (rule == overlap_rule::ERROR) {
        const source& a = sources[*active.begin()];
        const source& b = sources[*std::next(active.begin())];
        *clash = {a.input, b.input, std::max(a.start, b.start), std::min(a.end, b.end) - 1};
        return false;
      }
      // Each other run is paired with the winner alone. If all of them equal the winner they equal
      // one another, so three runs need two checks, not three.
      if (rule == overlap_rule::SAME)
        for (uint32_t other : active)
          if (other != winner)
            checks->push_back(
                {piece_of(sources[winner], at, length), piece_of(sources[other], at, length)});
    }
    append(pieces, piece_of(sources[winner], at, length));
  }
  return true;
}

std::vector<piece> crop(const std::vector<piece>& pieces, std::vector<address_range> keep) {
  // The ranges to keep, joined where they overlap or touch, in order.
  std::sort(keep.begin(), keep.end(),
            [](const address_range& a, const address_range& b) { return a.first < b.first; });
  // Joining matters: a byte inside two overlapping ranges would otherwise be written out twice.
  // Ranges that only touch, as 0x00-0x0F and 0x10-0x1F do, are joined as well, so that no piece is
  // split at 0x10.
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // [first, end)
  for (const address_range& r : keep) {
    if (!spans.empty() && r.first <= spans.back().second)
      spans.back().second = std::max<uint64_t>(spans.back().second, uint64_t{r.last} + 1);
    else
      spans.push_back({r.first, uint64_t{r.last} + 1});
  }
  std::vector<piece> out;
  // Spans that end at or before the current piece are passed for good, which relies on the pieces
  // being in address order.
  size_t s = 0;
  for (const piece& p : pieces) {
    while (s < spans.size() && spans[s].second <= p.start) ++s;
    // Starts at s without moving it, because a span that reaches beyond this piece may cover the
    // next one too.
    for (size_t t = s; t < spans.size() && spans[t].first < p.end(); ++t) {
      const uint64_t first = std::max(p.start, spans[t].first);
      const uint64_t end = std::min(p.end(), spans[t].second);
      if (first < end) out.push_back(part(p, first, end));
    }
  }
  return out;
}

std::vector<piece> exclude(const std::vector<piece>& pieces,
                           const std::vector<address_range>& drop) {
  std::vector<piece> out = pieces;
  // Each range cuts what the ones before it left, so the ranges may overlap and come in any order.
  for (const address_range& r : drop) {
    std::vector<piece> kept;
    const uint64_t cut_first = r.first, cut_end = uint64_t{r.last} + 1;
    for (const piece& p : out) {
      if (p.end() <= cut_first || p.start >= cut_end) {
        kept.push_back(p);
        continue;
      }
      // Both tests can hold, and then one piece becomes two: 0x00-0xFF without 0x40-0x4F leaves
      // 0x00-0x3F and 0x50-0xFF, the second with its run_offset 0x50 further on.
      if (p.start < cut_first) kept.push_back(part(p, p.start, cut_first));
      if (p.end() > cut_end) kept.push_back(part(p, cut_end, p.end()));
    }
    out = std::move(kept);
  }
  return out;
}

}  // namespace tessvar
