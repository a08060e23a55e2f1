// Model loading and per-frame animation. Figures asked for: the golfer with all its animations
// loads in under 50 ms, a 20,000-triangle model in under 100 ms, and one frame of animating and
// interpolating the golfer takes under 0.2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/ZvModelOBJ.h"
#include "platform/resources.h"

namespace {

// Points resource lookup at the build's content only when the variable is unset or empty, so a
// path set by the caller wins.
void useBuildResources() {
  const char* set = std::getenv("TARNWICK_RESOURCES");
  if (!set || !*set) setenv("TARNWICK_RESOURCES", TW_TARNWICK_RESOURCES, 1);
}

void BM_LoadGolfer(benchmark::State& state) {
  useBuildResources();
  // Set before any load, so every timed load runs with it on.
  ZvModelOBJShadow = true;
  for (auto _ : state) {
    // Each iteration constructs and destroys a whole model, so the time covers both.
    ZvModelOBJ golfer("Golfer", 0, 0, false);
    if (!golfer.isLoaded()) {
      // A failed load marks the run as skipped and leaves the loop, instead of timing an empty
      // model.
      state.SkipWithError("Golfer did not load (content not generated?)");
      break;
    }
    benchmark::DoNotOptimize(golfer.vertices);
  }
}
BENCHMARK(BM_LoadGolfer)->Unit(benchmark::kMillisecond);

// A 100 x 100 grid of quads (20,000 triangles, 10,201 vertices) with shadow tables.
void BM_Load20kTriangles(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tw-assets-bench";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "Grid0.obj");
    const int n = 100;
    for (int z = 0; z <= n; ++z) {
      // Writes (n + 1)^2 = 10,201 vertex lines, with heights varied between 0 and 0.04.
      for (int x = 0; x <= n; ++x) out << "v " << x * 0.1 << ' ' << ((x * 7 + z * 13) % 5) * 0.01 << ' ' << z * 0.1 << '\n';
    }
    for (int z = 0; z <= n; ++z) {
      for (int x = 0; x <= n; ++x) out << "vt " << x / 100.0 << ' ' << z / 100.0 << '\n';
    }
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        // OBJ indices are 1-based, hence the + 1; a and b are neighbours along x, and c and d are
        // the same pair one row on, so for x = z = 0 the face is 1 102 103 2.
        const int a = z * (n + 1) + x + 1, b = a + 1, c = a + n + 1, d = c + 1;
        out << "f " << a << '/' << a << ' ' << c << '/' << c << ' ' << d << '/' << d << ' ' << b << '/' << b << '\n';
      }
    }
  }
  const char* old = std::getenv("TARNWICK_RESOURCES");
  const std::string saved = old ? old : "";
  // The temporary directory becomes the resource root for the timed loads; afterwards the old
  // value is put back, and an unset variable comes back as empty, which useBuildResources treats
  // as unset.
  setenv("TARNWICK_RESOURCES", dir.c_str(), 1);
  ZvModelOBJShadow = true;
  for (auto _ : state) {
    ZvModelOBJ grid("Grid", 0, 0, false);
    // Only the full 20,000-triangle count counts as a successful load.
    if (grid.triangleCount != 20000) {
      state.SkipWithError("grid did not load");
      break;
    }
    benchmark::DoNotOptimize(grid.shadowNeighbours);
  }
  setenv("TARNWICK_RESOURCES", saved.c_str(), 1);
}
BENCHMARK(BM_Load20kTriangles)->Unit(benchmark::kMillisecond);

void BM_AnimateGolferFrame(benchmark::State& state) {
  useBuildResources();
  ZvModelOBJShadow = true;
  ZvModelOBJ golfer("Golfer", 0, 0, false);
  if (!golfer.isLoaded()) {
    state.SkipWithError("Golfer did not load (content not generated?)");
    return;
  }
  // Scale and animation are set once, outside the loop, so each iteration times a single 1/60 s
  // step.
  golfer.changeGlobalScale(ZvVector(3.25f, -3.25f, -3.25f), true, false);
  golfer.setAnimationTarget("GolferDriveFull", false);
  golfer.loops[golfer.currentAnimation] = 1;  // keep it moving for the whole run
  for (auto _ : state) {
    golfer.animateModel(1.0f / 60.0f);
    benchmark::DoNotOptimize(golfer.vertices[1]);
  }
}
BENCHMARK(BM_AnimateGolferFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
