// Hole set-up, ground-class lookup, ball-terrain collision and the memory of a loaded hole.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "course/level.h"
#include "tests/course/course_fixture.h"

namespace {

class QuietView : public CourseView {
 public:
  QuietView() {
    for (auto& te : TE)
      for (int k = 0; k < 20; ++k) {
        te.bounce2[k] = 2.5f;
        te.roll[k] = 3;
        te.scale[k] = 12;
      }
    sizeBally = 0.25f;
  }
  void sPlaySound(CourseSound) override {}
  void makeAutolook() override {}
};

const std::filesystem::path& modelDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-course-bench-XXXXXX").string();
    std::filesystem::path d = mkdtemp(pattern.data());
    coursefixture::writeTreeModels(d);
    return d;
  }();
  return dir;
}

coursefixture::CourseSpec hole(int cells) {
  coursefixture::CourseSpec s;
  s.cellsX = s.cellsZ = cells;
  s.height = [](int gx, int gz) { return (gx * 3 + gz * 2) % 200; };
  s.ground = [](int c, int r, int h) { return (c / 7 + r / 5 + h) % 5; };
  for (int l = 0; l < 3; ++l)
    for (int i = 0; i < 120; ++i) s.lists[l].push_back({40 + (i * 13 + l) % cells, 40 + (i * 29 + l * 7) % cells});
  return s;
}

LevelLoadRequest request(CourseView* view, int grass) {
  LevelLoadRequest r;
  r.sender = view;
  r.grass = grass;
  r.treeModelPath = [](std::string_view name) { return modelDir() / (std::string(name) + ".txt"); };
  return r;
}

std::string blend(int cells) {
  return coursefixture::blendBytes(cells, cells, [](int x, int z) {
    coursefixture::BlendPoint p;
    p.first = (x + z) % 3 == 0 ? 1 : 0;  // pure rough and fairway everywhere: the most tufts
    p.firstShare = 100;
    p.precise = static_cast<uint32_t>((x * 3 + z * 2) * 1000000u);
    return p;
  });
}

std::unique_ptr<level> loadHole(QuietView& view, int cells, int grass, const std::string& course, const std::string& mix) {
  auto c = std::make_unique<level>();
  if (!c->loadLevelData(reinterpret_cast<const uint8_t*>(course.data()), course.size(), "bench.bin", request(&view, grass)))
    std::abort();
  c->clearTreeCollisions();
  c->loadMixData(reinterpret_cast<const uint8_t*>(mix.data()), mix.size(), "bench-mix.bin");
  (void)cells;
  return c;
}

// A hole without trees or blend maps, for the query benchmarks.
std::unique_ptr<level> bareHole(QuietView& view, int cells, bool allFairway) {
  coursefixture::CourseSpec spec = hole(cells);
  for (auto& l : spec.lists) l.clear();
  if (allFairway) spec.ground = [](int, int, int) { return 1; };
  const std::string course = coursefixture::courseBytes(spec);
  auto c = std::make_unique<level>();
  if (!c->loadLevelData(reinterpret_cast<const uint8_t*>(course.data()), course.size(), "bench.bin", request(&view, 1)))
    std::abort();
  return c;
}

long heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>(m.uordblks + m.hblkhd);
}

long residentBytes() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Course file, trees, detail layers and blend maps with tufts, as the game view sets up a hole.
void BM_HoleSetup(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0)), grass = static_cast<int>(state.range(1));
  QuietView view;
  const std::string course = coursefixture::courseBytes(hole(cells)), mix = blend(cells);
  int tufts = 0;
  for (auto _ : state) {
    auto c = loadHole(view, cells, grass, course, mix);
    tufts = c->grasspp->numDetails + c->fgrasspp->numDetails;
    benchmark::DoNotOptimize(c.get());
  }
  state.counters["tufts"] = tufts;
}
BENCHMARK(BM_HoleSetup)->Args({200, 1})->Args({200, 4})->Unit(benchmark::kMillisecond);

// Resident memory a loaded 200 x 200 hole adds (grass level 4).
void BM_HoleMemory(benchmark::State& state) {
  QuietView view;
  const std::string course = coursefixture::courseBytes(hole(200)), mix = blend(200);
  double heap = 0, resident = 0;
  modelDir();  // the tree model files are written once, outside the measurement
  for (auto _ : state) {
    const long heapBefore = heapBytes(), residentBefore = residentBytes();
    auto c = loadHole(view, 200, 4, course, mix);
    heap = (heapBytes() - heapBefore) / 1048576.0;
    resident = (residentBytes() - residentBefore) / 1048576.0;
    benchmark::DoNotOptimize(c.get());
  }
  // Heap in use by the hole; the resident growth reads low when earlier runs left freed pages.
  state.counters["heap_MB"] = heap;
  state.counters["resident_growth_MB"] = resident;
}
BENCHMARK(BM_HoleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// One ground-class lookup at random points of the board; the cost must not grow with the grid.
void BM_GroundClassLookup(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  QuietView view;
  auto owned = bareHole(view, cells, false);
  level& c = *owned;
  srand(1);
  std::vector<std::pair<float, float>> points(4096);
  for (auto& p : points) {
    p.first = -static_cast<float>(rand() % (cells * 500)) / 100.0f;
    p.second = static_cast<float>(rand() % (cells * 500)) / 100.0f;
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = points[i++ & 4095];
    benchmark::DoNotOptimize(c.textureOn(p.first, p.second));
  }
}
BENCHMARK(BM_GroundClassLookup)->Arg(32)->Arg(256);

// The plain scan, for comparison.
void BM_GroundClassScan(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  QuietView view;
  auto owned = bareHole(view, cells, false);
  level& c = *owned;
  srand(1);
  size_t i = 0;
  for (auto _ : state) {
    const float x = -static_cast<float>((i * 7919) % (cells * 500)) / 100.0f;
    const float z = static_cast<float>((i * 104729) % (cells * 500)) / 100.0f;
    ++i;
    benchmark::DoNotOptimize(c.textureOnScan(x, z));
  }
}
BENCHMARK(BM_GroundClassScan)->Arg(32)->Arg(256);

// One ball-terrain collision query around the ball's triangle, as the frame step sends it.
void BM_BallTerrainCollision(benchmark::State& state) {
  QuietView view;
  auto owned = bareHole(view, 200, true);
  level& c = *owned;
  const int k = c.textureOn(-502.5f, 497.5f);
  const float y = c.getY(ZvVector(-502.5f, 0, 497.5f), k);
  VECTOR normal{};
  const bool touches = [&] {
    c.checkCollisions(ZvVector(-502.5f, y + 0.05f, 497.5f), ZvVector(2, -6, 1), 0.016f, k - 2, k + 2, 0, &normal);
    return c.lastCollidedMethod();
  }();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        c.checkCollisions(ZvVector(-502.5f, y + 0.05f, 497.5f), ZvVector(2, -6, 1), 0.016f, k - 2, k + 2, 0, &normal));
  }
  state.counters["contact"] = touches;
}
BENCHMARK(BM_BallTerrainCollision);

}  // namespace
