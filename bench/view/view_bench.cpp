// The game view's set-up costs: a new hole through newLevel on the largest catalogue hole (the
// view's textures already loaded), and the view's first GL set-up in a window (every texture,
// sound and font, the first hole).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "bench/support/bench_view_services.h"
#include "bench/support/resident.h"
#include "course/catalogue/catalogue.h"
#include "course/level.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/user_defaults.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"

namespace {

using benchsupport::residentMB;

// The hole with the most terrain: the largest course file, counting course 27's two-byte values
// as one.
void largestHole(int& course, int& hole) {
  std::uintmax_t best = 0;
  course = 1;
  hole = 1;
  for (const catalogue::CourseEntry& e : catalogue::courses())
    for (int h = 1; h <= 18; ++h) {
      const auto p = platform::resourceDir(platform::Game::Tarnwick) / (level::courseFileName(e.number, h) + ".bin");
      std::error_code ec;
      const auto size = std::filesystem::file_size(p, ec) / (e.number == 27 ? 2 : 1);
      if (!ec && size > best) {
        best = size;
        course = e.number;
        hole = h;
      }
    }
}

void BM_NewLevelLargestHole(benchmark::State& state) {
  platform::RecordingSoundBank bank;
  bank.failMissingFiles = false;
  view::NullRenderer renderer;
  BenchViewServices services("tw-view-bench.json", renderer, nullptr, bank);
  auto v = view::glView::create(services.s, view::GameOptions{});
  if (!v) {
    state.SkipWithError("no view");
    return;
  }
  int course = 1, hole = 1;
  largestHole(course, hole);
  for (auto _ : state) {
    v->course = course;
    v->levelNumber = hole;
    if (!v->newLevel()) state.SkipWithError("hole did not load");
  }
  state.SetLabel("course " + std::to_string(course) + " hole " + std::to_string(hole) + ", " +
                 std::to_string(v->currentLevel ? v->currentLevel->triangleCount() : 0) + " triangles");
  state.counters["resident_MB"] = residentMB();
}
BENCHMARK(BM_NewLevelLargestHole)->Unit(benchmark::kMillisecond);

// The same in a window: the view's textures uploaded to GL (held in this process's memory by a
// software renderer), the hole map uploaded for each hole.
void BM_NewLevelLargestHoleInWindow(benchmark::State& state) {
  std::string error;
  auto window = platform::GameWindow::open(view::glView::createPixelFormat(view::GameOptions{}), nullptr, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  platform::RecordingSoundBank bank;
  bank.failMissingFiles = false;
  {
    view::GLRenderer renderer;
    BenchViewServices services("tw-view-bench.json", renderer, window.get(), bank);
    auto v = view::glView::create(services.s, view::GameOptions{});
    if (!v) {
      state.SkipWithError("no view");
      return;
    }
    int course = 1, hole = 1;
    largestHole(course, hole);
    for (auto _ : state) {
      v->course = course;
      v->levelNumber = hole;
      if (!v->newLevel()) state.SkipWithError("hole did not load");
    }
    state.counters["resident_MB"] = residentMB();
  }
}
BENCHMARK(BM_NewLevelLargestHoleInWindow)->Unit(benchmark::kMillisecond);

void BM_FirstInitGL(benchmark::State& state) {
  std::unique_ptr<platform::SoundBank> bank = platform::openSoundBank();
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    auto window = platform::GameWindow::open(view::glView::createPixelFormat(view::GameOptions{}), nullptr, &error);
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    {
      view::GLRenderer renderer;
      BenchViewServices services("tw-view-bench.json", renderer, window.get(), *bank);
      state.ResumeTiming();
      auto v = view::glView::create(services.s, view::GameOptions{});
      state.PauseTiming();
      if (!v) state.SkipWithError("no view");
    }
    window.reset();
    state.ResumeTiming();
  }
  state.counters["resident_MB"] = residentMB();
}
BENCHMARK(BM_FirstInitGL)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
