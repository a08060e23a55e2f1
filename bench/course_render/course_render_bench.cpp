// A frame of the course alone at quality 1 with reflections on (the water mirror path with the
// rough overlays), 1280 × 800, along a scripted camera path from the tee to the pin of the
// largest catalogue hole. Run under Xvfb; LP_NUM_THREADS sets Mesa's rasteriser threads.
//   course_render_bench                       frame time (median over the path) and pass shares
//   course_render_bench --benchmark_filter=Quality0   the single-texture pass for comparison
#include <GL/gl.h>
#include <sys/resource.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "course/render/CoursePasses.h"
#include "tests/course_render/render_kit.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kCourse = 27, kHole = 18;  // the largest hole: 279 × 140 points, 1708 trees, water
constexpr int kPathSteps = 48;

struct Scene {
  testsupport::GlContext gl;
  renderkit::FakeRenderView view;
  level course;
  std::vector<courserender::PlayCamera> path;
  bool ok = false;
};

Scene* scene() {
  static Scene* s = [] {
    auto* sc = new Scene;
    if (!sc->gl.open(kWidth, kHeight)) return sc;
    sc->view.tev = 0;
    sc->view.tod = 0;
    sc->view.reflection2 = true;
    if (!renderkit::loadHole(sc->course, sc->view, kCourse, kHole)) return sc;
    sc->view.initGl();
    sc->view.loadSlotTextures();
    // From the tee towards the pin, the camera behind a point that walks the line.
    const VECTOR tee = sc->view.ball[0];
    const VECTOR pin = ZvVector(sc->view.holex, sc->view.holey, sc->view.holez);
    for (int k = 0; k < kPathSteps; ++k) {
      const float f = static_cast<float>(k) / kPathSteps;
      VECTOR at = ZvVector(tee.x + (pin.x - tee.x) * f, tee.y + (pin.y - tee.y) * f, tee.z + (pin.z - tee.z) * f);
      sc->path.push_back(renderkit::cameraLookingAt(at, pin));
    }
    sc->ok = true;
    return sc;
  }();
  return s;
}

double frame(Scene& s, int step, int quality) {
  s.view.quality = quality;
  s.view.reflection = quality == 1 ? false : true;
  s.view.roughShade = true;
  const auto start = std::chrono::steady_clock::now();
  renderkit::drawFrame(s.course, s.view, s.path[static_cast<size_t>(step) % s.path.size()], kWidth, kHeight, kCourse,
                       kHole, false);
  glFinish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds of the whole process so far (main thread and rasteriser threads).
double processCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void runPath(benchmark::State& state, int quality) {
  Scene* s = scene();
  if (!s->ok) {
    state.SkipWithError("no GL display or no course 27 hole 18 in the resources");
    return;
  }
  s->course.resetListMade();
  frame(*s, 0, quality);  // lists recorded
  frame(*s, 1, quality);
  std::vector<double> times;
  int step = 0;
  const double cpu0 = processCpu();
  for (auto _ : state) {
    const double t = frame(*s, step++, quality);
    state.SetIterationTime(t);
    times.push_back(t);
  }
  // CPU of all threads per frame: what the frame costs the machine whatever else runs on it.
  state.counters["all_threads_cpu_ms"] = times.empty() ? 0 : (processCpu() - cpu0) / times.size() * 1000;
  state.counters["median_ms"] = median(times) * 1000;
  if (const char* dir = std::getenv("TW_BENCH_PICTURES")) {
    for (int k : {0, kPathSteps / 2, kPathSteps - 1}) {
      frame(*s, k, quality);
      const std::string name = std::string(dir) + "/course_render_q" + std::to_string(quality) + "_" + std::to_string(k) + ".png";
      renderkit::savePng(name, renderkit::readPixels(kWidth, kHeight), kWidth, kHeight);
    }
  }
  state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end()) * 1000;

  // Shares of the passes over one walk of the path (a glFinish at every boundary, so the sum is a
  // little more than a frame).
  auto& pt = courserender::passTimes();
  pt = courserender::PassTimes();
  pt.enabled = true;
  double total = 0;
  for (int k = 0; k < kPathSteps; ++k) total += frame(*s, k, quality);
  pt.enabled = false;
  const std::pair<const char*, double> parts[] = {
      {"water_mark", pt.waterBedMark}, {"water_bed", pt.waterBed},   {"mirror", pt.mirror},
      {"shore", pt.shore},             {"ripples", pt.waterAnimate}, {"water_surface", pt.waterSurface},
      {"terrain", pt.terrain},         {"details", pt.details},      {"sky", pt.sky},
      {"trees", pt.trees},             {"green", pt.green},          {"rough", pt.rough}};
  for (const auto& [name, t] : parts)
    if (t > 0) state.counters[std::string("pct_") + name] = 100 * t / total;
}

void CourseFrameQuality1Reflections(benchmark::State& state) { runPath(state, 1); }
void CourseFrameQuality0(benchmark::State& state) { runPath(state, 0); }

}  // namespace

BENCHMARK(CourseFrameQuality1Reflections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPathSteps);
BENCHMARK(CourseFrameQuality0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPathSteps);
