// The frame step's cost: one full driver shot, strike to rest, on a flat fixture course, and one
// pass of a ball at rest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "tests/course/course_fixture.h"
#include "view/glView.h"

namespace {

// Builds a view on fakes, a single driver and a flat fixture course; the view is declared last, so
// it is destroyed before the services it was given.
struct BenchRound {
  BenchRound()
      : defaults(std::filesystem::temp_directory_path() / "tw-round-bench" / "UserDefaults.json"), panels(alerts) {
    controller.clubGolferOn = true;
    view::GameOptions o;
    o.type = 3;
    v = std::make_unique<view::glView>(
        view::ViewServices{clock, sounds, music, defaults, controller, panels, renderer, nullptr}, o);
    tagCLUB driver;
    driver.name = "Driver";
    driver.power = 94.43f;
    driver.loft = 33.02f;
    driver.kind = 1;
    driver.yards = 315;
    v->clubs = {driver};
    v->numberOfClubs = 1;
    // All three entries of the timeframe and step arrays get the same values.
    for (int k = 0; k < 3; ++k) {
      v->TIMEFRAME[k] = 0.32f;
      v->steps[k] = 3.125f;
    }
    // A course 14 by 100 cells, height 0 and ground kind 1 in every cell, so the shot rolls on
    // flat ground.
    coursefixture::CourseSpec spec;
    spec.cellsX = 14;
    spec.cellsZ = 100;
    spec.height = [](int, int) { return 0; };
    spec.ground = [](int, int, int) { return 1; };
    const std::string bytes = coursefixture::courseBytes(spec);
    LevelLoadRequest request;
    request.sender = v.get();
    const std::filesystem::path trees = std::filesystem::temp_directory_path() / "tw-round-bench" / "trees";
    std::filesystem::create_directories(trees);
    coursefixture::writeTreeModels(trees);
    // Each tree model name resolves to that name plus ".txt" in the folder just written.
    request.treeModelPath = [trees](std::string_view name) { return trees / (std::string(name) + ".txt"); };
    v->currentLevel = std::make_unique<level>();
    // A course that fails to load leaves nothing to time, so the run stops at once.
    if (!v->currentLevel->loadLevelData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "bench.bin",
                                        request))
      std::abort();
    v->holex = 5000;
    v->time1 = clock.seconds();
  }
  void tee() {
    // Ball and club start at the same point with a velocity near zero, the state every shot begins
    // from.
    v->ball[0] = v->club[0] = ZvVector(32.5f, -52.5f, -17.5f);
    v->ballVect[0] = ZvVector(0.001f, 0.001f, 0.001f);
    v->yrot[0] = 0;
    v->drawFlag = false;
  }
  bool tick() {
    // Each pass moves the fixed clock on by 1/60 s, then runs one frame of the view.
    clock.advance(1.0 / 60);
    return v->drawRect();
  }
  platform::FixedClock clock{1700000000, 0.0};
  platform::RecordingSoundBank sounds;
  platform::FakeMusicPlayer music;
  platform::UserDefaults defaults;
  view::BasicControllerServices controller;
  platform::ScriptedAlerts alerts;
  view::AlertPanels panels;
  view::NullRenderer renderer;
  std::unique_ptr<view::glView> v;
};

void BM_DriverShotStrikeToRest(benchmark::State& state) {
  BenchRound r;
  int64_t passes = 0;
  for (auto _ : state) {
    r.tee();
    r.tick();
    r.v->inSwing = true;
    r.v->swingPhase = 2;
    r.v->timeInSwing = 0.001f;
    // About 1.267.
    r.v->shotPower = 0.925f / 0.73f;
    r.v->averagedMagnitude = 0;
    r.v->lastcollided = false;
    // A shot gets at most 6000 passes, 100 seconds of frames; it ends early once the swing phase
    // is back to 0.
    for (int i = 0; i < 6000; ++i) {
      r.tick();
      ++passes;
      if (r.v->swingPhase == 0) break;
    }
    // Without this the recorded sound calls would pile up across iterations.
    r.sounds.calls.clear();
  }
  // As a rate, the pass count is divided by the elapsed time.
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriverShotStrikeToRest)->Unit(benchmark::kMillisecond);

void BM_PassAtRest(benchmark::State& state) {
  // Teed once, so every timed pass runs with the ball at rest.
  BenchRound r;
  r.tee();
  for (auto _ : state) r.tick();
}
BENCHMARK(BM_PassAtRest);

}  // namespace
