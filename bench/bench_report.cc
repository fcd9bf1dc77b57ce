// bench_report RESULTS: the table of a benchmark run from the lines that
// bench/run.sh collected, tab-separated:
//   R job tool wall rss_kib rc     one timed run
//   C job tool text                data check ("ok" or "BAD: ...")
//   B job tool bytes               size of the output (for cp: of the file copied)
//   T job min_speedup max_floor    a job's targets (default 15 and 1.5)
// The floor of a job is cp (copying the larger of input and output) or, for
// the small file, true (starting a program that does nothing). The project's
// own tools (morbel, and tessvar for the merge job) are measured against the
// targets; the others are peers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct cell {
  std::vector<double> wall;
  long rss_kib = 0;
  int rc = 0;
  std::string data = "unchecked";
  uint64_t bytes = 0;
};

struct targets {
  double speedup = 15.0, floor = 1.5;
};

struct results {
  std::vector<std::string> jobs;  // in the order they first appear
  std::map<std::string, std::vector<std::string>> tools;
  std::map<std::pair<std::string, std::string>, cell> cells;
  std::map<std::string, targets> job_targets;
};

// What a job's table row of our tool and its Markdown line need.
struct job_figures {
  double best_peer = 0, floor = 0, objcopy = 0, srec_cat = 0, ours = 0;
  long ours_rss_kib = 0;
  std::string floor_tool, ours_tool, met;
};

constexpr long RSS_TARGET_KIB = 8 * 1024;

bool is_floor(const std::string& tool) { return tool == "cp" || tool == "true"; }
bool is_ours(const std::string& tool) { return tool == "morbel" || tool == "tessvar"; }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> split_tabs(const std::string& s) {
  std::vector<std::string> f;
  for (size_t start = 0;;) {
    size_t t = s.find('\t', start);
    f.push_back(s.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) return f;
    start = t + 1;
  }
}

void add_line(results& r, const std::vector<std::string>& fl) {
  if (fl[0] == "T") {
    if (fl.size() >= 4) r.job_targets[fl[1]] = {std::atof(fl[2].c_str()), std::atof(fl[3].c_str())};
    return;
  }
  if (fl.size() < 4) return;
  const std::string &job = fl[1], &tool = fl[2];
  if (std::find(r.jobs.begin(), r.jobs.end(), job) == r.jobs.end()) r.jobs.push_back(job);
  auto& tl = r.tools[job];
  if (std::find(tl.begin(), tl.end(), tool) == tl.end()) tl.push_back(tool);
  cell& c = r.cells[{job, tool}];
  if (fl[0] == "R" && fl.size() >= 6) {
    c.wall.push_back(std::atof(fl[3].c_str()));
    c.rss_kib = std::max(c.rss_kib, std::atol(fl[4].c_str()));
    if (int rc = std::atoi(fl[5].c_str())) c.rc = rc;
  } else if (fl[0] == "C") {
    c.data = fl[3];
  } else if (fl[0] == "B") {
    c.bytes = std::strtoull(fl[3].c_str(), nullptr, 10);
  }
}

bool read_results(const char* path, results& r) {
  std::ifstream f(path);
  if (!f) return false;
  for (std::string s; std::getline(f, s);) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    std::vector<std::string> fl = split_tabs(s);
    if (fl.size() >= 3) add_line(r, fl);
  }
  return true;
}

bool correct(const cell& c) { return c.rc == 0 && c.data == "ok"; }

// The floor and the fastest correct peer of a job.
job_figures figures_of(const results& r, const std::string& job) {
  job_figures f;
  for (const std::string& tool : r.tools.at(job)) {
    const cell& c = r.cells.at({job, tool});
    double m = median(c.wall);
    if (is_floor(tool)) {
      f.floor = m;
      f.floor_tool = tool;
    } else if (!is_ours(tool) && correct(c) && m > 0 && (f.best_peer == 0 || m < f.best_peer)) {
      f.best_peer = m;
    }
    if (tool == "objcopy" && correct(c)) f.objcopy = m;
    if (tool == "srec_cat" && correct(c)) f.srec_cat = m;
  }
  return f;
}

// "met", or "MISS" and the targets our tool missed.
std::string our_targets(const cell& c, double m, const job_figures& f, const targets& t,
                        bool peers_ran) {
  std::vector<std::string> miss;
  char text[64];
  if (!correct(c)) miss.push_back("data");
  if (f.best_peer <= 0) {
    if (peers_ran) miss.push_back("speed(no correct peer)");  // ours alone: no speed target
  } else if (f.best_peer / m < t.speedup) {
    std::snprintf(text, sizeof text, "speed(<%gx)", t.speedup);
    miss.push_back(text);
  }
  if (f.floor <= 0 || m / f.floor > t.floor) {
    std::snprintf(text, sizeof text, "floor(>%gx)", t.floor);
    miss.push_back(text);
  }
  if (c.rss_kib > RSS_TARGET_KIB) miss.push_back("rss(>8MiB)");
  if (miss.empty()) return "met";
  std::string s = "MISS";
  for (const std::string& x : miss) s += " " + x;
  return s;
}

void print_row(const std::string& job, const std::string& tool, const cell& c, double m,
               const job_figures& f, const std::string& met) {
  std::string data = is_floor(tool) ? "-" : c.rc != 0 ? "exit " + std::to_string(c.rc) : c.data;
  char speed[32] = "-", vs_floor[32] = "-";
  if (f.best_peer > 0 && m > 0 && !is_floor(tool))
    std::snprintf(speed, sizeof speed, "%.2f", f.best_peer / m);
  if (f.floor > 0 && !is_floor(tool)) std::snprintf(vs_floor, sizeof vs_floor, "%.2f", m / f.floor);
  if (data.size() > 60) {
    data.resize(60);
    data += "...";
  }
  std::printf("%-8s %-9s %4zu %9.1f %9.4f %9.1f %10s %9s  %-10s %s\n", job.c_str(), tool.c_str(),
              c.wall.size(), c.bytes / 1e6, m, is_floor(tool) ? 0.0 : c.rss_kib / 1024.0, speed,
              vs_floor, data.c_str(), met.c_str());
}

// The rows of a job; its figures for the Markdown table (ours 0 when our
// tool did not run).
job_figures print_job(const results& r, const std::string& job) {
  job_figures f = figures_of(r, job);
  auto t = r.job_targets.find(job);
  for (const std::string& tool : r.tools.at(job)) {
    const cell& c = r.cells.at({job, tool});
    double m = median(c.wall);
    std::string met;
    if (is_ours(tool)) {
      bool peers_ran = r.tools.at(job).size() > 2;  // more than ours and the floor
      met = our_targets(c, m, f, t == r.job_targets.end() ? targets{} : t->second, peers_ran);
      f.ours = m;
      f.ours_rss_kib = c.rss_kib;
      f.ours_tool = tool;
      f.met = met;
    }
    print_row(job, tool, c, m, f, met);
  }
  return f;
}

void print_legend() {
  std::printf(
      "best/this: median of the fastest peer with correct output divided by this tool's (>1 is "
      "faster);\n"
      "x floor: this tool's median over the floor's: cp copying the larger of input and output, "
      "or\n"
      "for the small file true (a program that does nothing); peak MiB: the largest maximum\n"
      "resident set over the runs. Targets for morbel: best/this >= 15 (>= 1 for sparse and "
      "small),\n"
      "x floor <= 1.5 (<= 2 for the two-pass F, <= 1.3 for small), peak <= 8 MiB, correct data;\n"
      "for tessvar's merge (two inputs, fill, CRC-32): best/this >= 10, x floor <= 3.\n");
}

// The same figures as Markdown tables, for the README: morbel against
// objcopy, tessvar against srec_cat.
void print_markdown(const std::vector<std::pair<std::string, job_figures>>& summary,
                    const char* tool, const char* peer, double job_figures::*peer_time) {
  bool any = false;
  for (const auto& [job, r] : summary) any = any || r.ours_tool == tool;
  if (!any) return;
  std::printf(
      "\n| job | %s s | %s s | x %s | floor s | %s / floor | peak MiB | targets |\n"
      "|---|---:|---:|---:|---:|---:|---:|---|\n",
      peer, tool, peer, tool);
  for (const auto& [job, r] : summary) {
    if (r.ours_tool != tool) continue;
    char pt[32] = "-", xp[32] = "-", fl[48] = "-", xf[32] = "-";
    if (r.*peer_time > 0) {
      std::snprintf(pt, sizeof pt, "%.4f", r.*peer_time);
      std::snprintf(xp, sizeof xp, "%.1f", r.*peer_time / r.ours);
    }
    if (r.floor > 0) {
      std::snprintf(fl, sizeof fl, "%.4f (%s)", r.floor, r.floor_tool.c_str());
      std::snprintf(xf, sizeof xf, "%.2f", r.ours / r.floor);
    }
    std::printf("| %s | %s | %.4f | %s | %s | %s | %.1f | %s |\n", job.c_str(), pt, r.ours, xp, fl,
                xf, r.ours_rss_kib / 1024.0, r.met.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  results r;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_report RESULTS\n");
    return 2;
  }
  if (!read_results(argv[1], r)) {
    std::perror(argv[1]);
    return 2;
  }
  std::printf("%-8s %-9s %4s %9s %9s %9s %10s %9s  %-10s %s\n", "job", "tool", "runs", "out MB",
              "median s", "peak MiB", "best/this", "x floor", "data", "targets (ours)");
  std::printf("%s\n", std::string(110, '-').c_str());
  std::vector<std::pair<std::string, job_figures>> summary;
  for (const std::string& job : r.jobs) {
    job_figures f = print_job(r, job);
    if (f.ours > 0) summary.emplace_back(job, f);
  }
  std::printf("%s\n", std::string(110, '-').c_str());
  print_legend();
  print_markdown(summary, "morbel", "objcopy", &job_figures::objcopy);
  print_markdown(summary, "tessvar", "srec_cat", &job_figures::srec_cat);
  return 0;
}
