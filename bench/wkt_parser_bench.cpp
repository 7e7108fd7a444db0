// Reading speed of the WKT reader: 100,000 mixed records (points, vectors,
// lines, rays, segments, polylines, triangles and polygons with and without
// a hole, half 2D and half 3D, numbers with three decimals) read
//   from_wkt     - one WktParser::FromWkt per record, from memory,
//   record_file  - the same records walked from a file with Open/Next,
//   two_groups   - 60,000 texts of lines, rays and segments (2D and 3D), each
//                  read by its own type's FromWkt: the two-group reader alone,
// beside the floor: every number of the same texts found and converted with
// std::from_chars alone (no keywords, brackets, checks or objects).
// Prints records per second for each and how many times the floor each takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kelvra/line2d.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray2d.h"
#include "kelvra/ray3d.h"
#include "kelvra/wkt_parser.h"

namespace {

constexpr int kRecords = 100'000;

struct Writer {
  std::mt19937_64 rng{20261215};
  std::uniform_real_distribution<double> coord{-1000.0, 1000.0};
  bool three_d = false;

  // Appends v with three decimals, after a blank unless `out` is empty.
  void put(std::string& out, double v) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.3f", v);
    if (!out.empty() && out.back() != '(') out += ' ';
    out.append(buffer, static_cast<std::size_t>(n));
  }
  // One coordinate group at (x, y), with a z in 3D.
  void group(std::string& out, double x, double y, double z) {
    put(out, x);
    put(out, y);
    if (three_d) put(out, z);
  }
  std::string groups(int n) {
    std::string out = "(";
    for (int k = 0; k < n; ++k) {
      if (k) out += ",";
      group(out, coord(rng), coord(rng), coord(rng));
    }
    return out + ")";
  }
  // A closed ring of n vertices on a circle, counter-clockwise (clockwise
  // for a hole), flat in 3D so that the polygon is planar.
  std::string ring(double cx, double cy, double r, int n, bool clockwise, double z) {
    std::string out = "(";
    for (int k = 0; k <= n; ++k) {
      const double a = 2 * M_PI * (k % n) / n * (clockwise ? -1 : 1);
      if (k) out += ",";
      group(out, cx + r * std::cos(a), cy + r * std::sin(a), z);
    }
    return out + ")";
  }

  std::string record(int i) {
    three_d = (i / 9) % 2 == 1;
    switch (i % 9) {
      case 0:
        return "POINT " + groups(1);
      case 1:
        return "VECTOR " + groups(1);
      case 2:
        return "LINE " + groups(2);
      case 3:
        return "RAY " + groups(2);
      case 4:
        return "LINESTRING " + groups(2);
      case 5:
        return "LINESTRING " + groups(6);
      case 6:
        return "TRIANGLE " + groups(3);
      case 7: {
        const double z = coord(rng);
        return "POLYGON (" + ring(coord(rng), coord(rng), 50, 6, false, z) + ")";
      }
      default: {
        const double cx = coord(rng), cy = coord(rng), z = coord(rng);
        return "POLYGON (" + ring(cx, cy, 50, 8, false, z) + ", " + ring(cx, cy, 10, 4, true, z) +
               ")";
      }
    }
  }
};

const std::vector<std::string>& records() {
  static const std::vector<std::string> all = [] {
    Writer w;
    std::vector<std::string> r;
    r.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) r.push_back(w.record(i));
    return r;
  }();
  return all;
}

// Texts of the six two-group types, kTwoGroupTexts of each, as the writer
// writes them; the order is kept by kind so that each loop calls one reader.
constexpr int kTwoGroupTexts = 10'000;

struct TwoGroupTexts {
  std::vector<std::string> lines2, rays2, segments2, lines3, rays3, segments3;
};

const TwoGroupTexts& two_group_texts() {
  static const TwoGroupTexts all = [] {
    Writer w;
    TwoGroupTexts t;
    const auto fill = [&](std::vector<std::string>& out, const char* keyword, bool three_d) {
      w.three_d = three_d;
      for (int i = 0; i < kTwoGroupTexts; ++i) out.push_back(keyword + w.groups(2));
    };
    fill(t.lines2, "LINE ", false);
    fill(t.rays2, "RAY ", false);
    fill(t.segments2, "LINESTRING ", false);
    fill(t.lines3, "LINE ", true);
    fill(t.rays3, "RAY ", true);
    fill(t.segments3, "LINESTRING ", true);
    return t;
  }();
  return all;
}

template <class T>
void read_all(const std::vector<std::string>& texts) {
  for (const auto& text : texts) benchmark::DoNotOptimize(T::FromWkt(text));
}

// The record file, once written: a file of this process's own, so that two
// runs at once neither read nor remove each other's records.
std::string& record_path() {
  static std::string path;
  return path;
}

// Written at the first use, so that a run without BM_RecordFile writes none.
const std::string& record_file() {
  static const std::string path = [] {
    std::string name =
        (std::filesystem::temp_directory_path() / "kelvra_wkt_parser_bench_XXXXXX.lsv").string();
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) throw std::runtime_error("cannot create the record file " + name);
    ::close(fd);
    record_path() = name;
    std::ofstream out(name);
    for (const auto& r : records()) out << r << '\n';
    return name;
  }();
  return path;
}

// The floor: each number of the text converted, everything else skipped.
double numbers_only(const std::string& text) {
  double sum = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if ((*p >= '0' && *p <= '9') || *p == '-') {
      double v;
      const auto r = std::from_chars(p, end, v);
      sum += v;
      p = r.ptr;
    } else {
      ++p;
    }
  }
  return sum;
}

void BM_FromWkt(benchmark::State& state) {
  const auto& all = records();
  for (auto _ : state) {
    for (const auto& r : all) {
      auto shape = kelvra::WktParser::FromWkt(r);
      if (!shape) state.SkipWithError("a record did not read");
      benchmark::DoNotOptimize(shape);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RecordFile(benchmark::State& state) {
  const std::string& path = record_file();
  for (auto _ : state) {
    auto parser = kelvra::WktParser::Open(path);
    int read = 0;
    while (parser.HasNext()) read += parser.Next().has_value();
    if (read != kRecords) state.SkipWithError("the walk missed records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_TwoGroups(benchmark::State& state) {
  const auto& t = two_group_texts();
  for (auto _ : state) {
    read_all<kelvra::Line2D>(t.lines2);
    read_all<kelvra::Ray2D>(t.rays2);
    read_all<kelvra::LineSegment2D>(t.segments2);
    read_all<kelvra::Line3D>(t.lines3);
    read_all<kelvra::Ray3D>(t.rays3);
    read_all<kelvra::LineSegment3D>(t.segments3);
  }
  state.SetItemsProcessed(state.iterations() * 6 * kTwoGroupTexts);
}

void BM_FromCharsFloor(benchmark::State& state) {
  const auto& all = records();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& r : all) sum += numbers_only(r);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_FromWkt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoGroups)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromCharsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kelvra::bench::TimeCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (!record_path().empty()) std::filesystem::remove(record_path());
  const double floor = collector.time("BM_FromCharsFloor");
  if (floor <= 0) return 0;
  std::FILE* out = collector.summary();
  std::fprintf(out, "\n%d mixed records (half 2D, half 3D):\n", kRecords);
  std::fprintf(out, "%-34s %10s %14s %10s\n", "", "ms", "records/s", "x floor");
  const std::pair<const char*, const char*> rows[] = {
      {"BM_FromWkt", "WktParser::FromWkt, from memory"},
      {"BM_RecordFile", "WktParser Open/Next, from a file"},
      {"BM_FromCharsFloor", "numbers alone, std::from_chars"},
  };
  for (const auto& [key, label] : rows) {
    const double ms = collector.time(key);
    if (ms <= 0) continue;
    std::fprintf(out, "%-34s %10.1f %14.0f %10.1f\n", label, ms, kRecords / (ms / 1000),
                 ms / floor);
  }
  if (const double ms = collector.time("BM_TwoGroups"); ms > 0) {
    std::fprintf(out, "\n%d two-group texts (lines, rays, segments; 2D and 3D):\n",
                 6 * kTwoGroupTexts);
    std::fprintf(out, "%-34s %10.1f %14.0f\n", "each type's FromWkt", ms,
                 6 * kTwoGroupTexts / (ms / 1000));
  }
  return 0;
}
