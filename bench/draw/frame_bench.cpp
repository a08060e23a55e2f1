// The whole frame of a hole in play (course, golfer, balls, heads-up display) at quality 1 with
// reflections, 1280 x 800, in a window: the camera walks the hole from the tee to the green, one
// frame per step, each finished with glFinish. Reports the median and 99th percentile of the
// frame time, and the share of the course's passes against the rest of the frame.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/FontAtlas.h"
#include "bench/support/bench_view_services.h"
#include "course/render/CoursePasses.h"
#include "platform/media/alerts.h"
#include "platform/media/clock.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "tests/support/longest_names.h"
#include "view/draw/hud_text.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"

namespace {

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// A course's first hole walked from the tee to the green in `frames` steps.
void BM_WholeFrameAlongAHole(benchmark::State& state) {
  view::GameOptions options;  // quality 1, reflections on, every heads-up part shown
  options.course = static_cast<int>(state.range(0));
  BenchViewRig rig("tw-draw-bench.json", options);
  if (!rig.window) {
    state.SkipWithError(("no window: " + rig.error).c_str());
    return;
  }
  BenchViewServices& services = *rig.services;
  auto v = view::glView::create(services.s, options);
  if (!v || !v->levelLoaded) {
    state.SkipWithError("no view");
    return;
  }
  v->flyByOn = false;
  // Second argument 1: no course (the scene's own parts alone).
  if (state.range(1) == 1) v->quality = 2;
  // Third argument, parts left out to see their cost: 1 the panel and its text, 2 the model
  // shadows, 4 the mini-map, 8 the golfer.
  const int64_t without = state.range(2);
  if (without & 1) v->showCard = false;
  if (without & 2) v->shadowAnimated = v->shadowStatic = false;
  if (without & 4) v->showMinimap = false;
  const VECTOR tee = v->ball[0], hole = ZvVector(v->holex, v->holey, v->holez);
  const int frames = 240;
  std::vector<double> times, course;
  for (auto _ : state) {
    times.clear();
    course.clear();
    for (int pass = 0; pass < 2; ++pass) {
      courserender::PassTimes& pt = courserender::passTimes();
      pt = courserender::PassTimes{};
      pt.enabled = pass == 1;
      for (int k = 0; k < frames; ++k) {
        const float t = static_cast<float>(k) / frames * 0.95f;
        v->ball[0] = ZvVector(tee.x + (hole.x - tee.x) * t, tee.y + (hole.y - tee.y) * t, tee.z + (hole.z - tee.z) * t);
        v->club[0] = v->ball[0];
        v->positionBehindBall();
        services.clock.advance(1.0 / 63);
        if (without & 8) v->waitingForKey = 0, v->ballGoingIn = true;
        const double start = seconds();
        v->drawRect();
        glFinish();
        const double took = seconds() - start;
        if (pass == 0) times.push_back(took);
        rig.window->swap();
      }
      if (pass == 1) {
        const courserender::PassTimes& p = courserender::passTimes();
        course.push_back(p.waterBedMark + p.waterBed + p.mirror + p.shore + p.waterAnimate + p.waterSurface +
                         p.terrain + p.details + p.sky + p.trees + p.green + p.rough);
      }
    }
    courserender::passTimes().enabled = false;
  }
  double total = 0;
  for (double t : times) total += t;
  state.counters["median_ms"] = percentile(times, 0.5) * 1000;
  state.counters["p99_ms"] = percentile(times, 0.99) * 1000;
  state.counters["mean_ms"] = total / static_cast<double>(times.size()) * 1000;
  // With the pass timer on (a glFinish at each of its boundaries): the course's share.
  const double coursePerFrame = course.empty() ? 0 : course.back() / frames;
  state.counters["course_ms"] = coursePerFrame * 1000;
  state.counters["rest_ms"] = std::max(0.0, total / static_cast<double>(times.size()) - coursePerFrame) * 1000;
}
BENCHMARK(BM_WholeFrameAlongAHole)->Args({1, 0, 0})->Args({1, 1, 0})->Args({1, 1, 1})->Args({1, 1, 2})->Args({1, 1, 4})->Args({1, 1, 8})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The heads-up text alone: the panel's lines printed with the view's bitmap fonts.
void BM_HeadsUpTextLines(benchmark::State& state) {
  view::GameOptions options;
  BenchViewRig rig("tw-draw-bench.json", options);
  if (!rig.window) {
    state.SkipWithError(("no window: " + rig.error).c_str());
    return;
  }
  BenchViewServices& services = *rig.services;
  auto v = view::glView::create(services.s, options);
  if (!v) {
    state.SkipWithError("no view");
    return;
  }
  v->flyByOn = false;
  v->advanceScene();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -4);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  int chars = 0;
  for (auto _ : state) {
    chars = 0;
    for (const view::draw::HudLine& l : v->hud) {
      glRasterPos2f(l.x, l.y);
      v->glPrint("%s", l.text.c_str());
      chars += static_cast<int>(l.text.size());
    }
    glFinish();
  }
  state.counters["chars"] = chars;
}
BENCHMARK(BM_HeadsUpTextLines)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The standings' lines with the longest names the rule takes fitted to the panel, as every frame
// fits them: each line fitted once is kept, each frame a look-up per line. The first frame (the
// glyphs made, every cut measured) is timed apart.
void BM_HeadsUpNamesFittedToThePanel(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  std::unique_ptr<ZvFont> font = ZvFont::fontWithName("Courier-Bold", view::draw::hudFontPoints(15, height));
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  ZvFontAtlas atlas;
  atlas.lay(*font, 32, 95);
  atlas.keepFont(std::move(font));
  const view::draw::TextWidth width = [&atlas](std::string_view t) { return atlas.lineWidth(t); };
  std::vector<view::draw::HudLine> lines;
  const std::vector<std::string> names = longestnames::all();
  for (size_t i = 0; i < names.size(); ++i) {
    view::draw::HudLine l;
    l.x = -2.1f;
    l.y = -1.18f - 0.09f * static_cast<float>(i);
    const std::string head = i == 0 ? "*** " : "";
    l.text = head + names[i] + " 12, Overall 123 + 51" + (i == 0 ? " ***" : "");
    l.nameAt = head.size();
    l.nameBytes = names[i].size();
    lines.push_back(l);
  }
  view::draw::PanelNameFitter fitter;
  const auto first = std::chrono::steady_clock::now();
  std::vector<view::draw::HudLine> fitted = lines;
  fitter.fit(fitted, height, width);
  state.counters["first_frame_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  for (auto _ : state) {
    fitted = lines;
    fitter.fit(fitted, height, width);
    benchmark::DoNotOptimize(fitted.data());
  }
  int cut = 0;
  for (const view::draw::HudLine& l : fitted) cut += l.text.find("\u2026") != std::string::npos;
  state.counters["names_cut"] = cut;
}
BENCHMARK(BM_HeadsUpNamesFittedToThePanel)->Arg(480)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
