// The game's whole frame (course, golfer, shadows, balls, heads-up display) as a round draws it,
// 1280 × 800 in a window, on holes of different styles: a few frames on the tee, then a full
// drive followed by the game's own flight camera until the ball first lands. Every frame ends
// with glFinish; the clock steps 1/30 s a frame.
//
// Configurations (first argument):
//   0  the new-game defaults of a fresh profile (water drawn with the mirror images and the
//      plainer water texture)
//   1  the other state of the Water Reflections switch (no mirror images)
//   2  the mirror images with the strong water (what course_render_bench draws)
// Second argument: the scene (see kScenes).
//
// Reported per scene: median and 99th percentile frame time on the tee and in flight, the median
// processor time of the thread that submits the frame and of the rasteriser's threads, and the
// fragments the GL shaded and passed per frame (counted with pipeline-statistics queries: the
// same counters as GALLIUM_HUD=ps-invocations,samples-passed on Mesa's llvmpipe), largest and
// mean over the frames. Run under Xvfb:
//   taskset -c 0,1 env LP_NUM_THREADS=2 whole_frame_bench
//   TW_BENCH_PICTURES=<dir> whole_frame_bench   also saves each scene's tee and flight frame
//   TW_BENCH_SEASON=0-3, TW_BENCH_TIME=0-2      draw every scene in that season / time of day
//   TW_BENCH_FAR_TREES=<pixels>                 far trees' plane form below that height (0: none)
//   TW_BENCH_MIRROR_FAR_TREES=<pixels>          the same for the trees mirrored in the water
//   TW_BENCH_SKY_IN_BED=0                       the mirrored sky dome drawn over the water bed
//                                               instead of the bed carrying the sky's image
//   TW_BENCH_COARSE=<cells>,<error>,<pixels>[,<nearest>]  the far terrain's coarse form (see
//                                               setCoarseTerrain; 0: the terrain in full)
//   TW_BENCH_NEAR_TREE=<units>                  the eye beside the tree nearest the tee, that far
//                                               from its trunk
//   TW_BENCH_KEYS=<letters>                     keys pressed on the tee before its frames (b: the
//                                               view from above; the fly-by is then left running)
//   TW_BENCH_FLIGHT_PARTS=<n>                   the f_ figures count a frame drawn after the n-th
//                                               flight frame (from 0) instead of the tee frame
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include "bench/support/bench_view_services.h"
#include "course/catalogue/catalogue.h"
#include "course/render/CoursePasses.h"
#include "view/gl/GLRenderer.h"
#include "view/glView.h"

namespace {

struct SceneSpec {
  const char* name;
  int course, hole, time;  // time of day: 0 day, 1 evening, 2 morning
};

const SceneSpec kScenes[] = {
    {"coast (Breaker's Coast 1)", 2, 1, 0},
    {"links (St. Andrew's New 1)", 14, 1, 0},
    {"desert (Rattlesnake 1)", 3, 1, 0},
    {"dense woods (Ravenswood 4)", 20, 4, 0},
    {"water carry (Grand Lake 1)", 22, 1, 0},
    {"island green (Isle South 1)", 15, 1, 0},
    {"evening (Tarnwick Classic 2)", 1, 2, 1},
};
constexpr int kSceneCount = static_cast<int>(sizeof(kScenes) / sizeof(kScenes[0]));
bool gSmoke = false;

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time used so far by this thread, or by every thread of the process, in seconds: a
// frame's cost that does not count the time the machine gave to others.
double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Counts {
  // submitMs: the drawing thread's processor time to hand the frame to the GL; rasterMs: every
  // other thread's processor time until the frame is finished (the rasteriser's threads).
  std::vector<double> ms, shaded, passed, submitMs, rasterMs;
  void addTo(benchmark::State& state, const std::string& prefix) const {
    state.counters[prefix + "_median_ms"] = percentile(ms, 0.5);
    state.counters[prefix + "_submit_cpu_ms"] = percentile(submitMs, 0.5);
    state.counters[prefix + "_raster_cpu_ms"] = percentile(rasterMs, 0.5);
    state.counters[prefix + "_p99_ms"] = percentile(ms, 0.99);
    state.counters[prefix + "_shaded_max_M"] = shaded.empty() ? 0 : *std::max_element(shaded.begin(), shaded.end()) / 1e6;
    double sum = 0;
    for (double s : shaded) sum += s;
    state.counters[prefix + "_shaded_mean_M"] = shaded.empty() ? 0 : sum / static_cast<double>(shaded.size()) / 1e6;
    sum = 0;
    for (double s : passed) sum += s;
    state.counters[prefix + "_passed_mean_M"] = passed.empty() ? 0 : sum / static_cast<double>(passed.size()) / 1e6;
  }
};

class FrameCounter {
 public:
  FrameCounter() { glGenQueries(2, q_); }
  ~FrameCounter() { glDeleteQueries(2, q_); }
  FrameCounter(const FrameCounter&) = delete;
  FrameCounter& operator=(const FrameCounter&) = delete;
  void begin() {
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q_[0]);
    glBeginQuery(GL_SAMPLES_PASSED, q_[1]);
  }
  void end(Counts& c) {
    glEndQuery(GL_SAMPLES_PASSED);
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 shaded = 0, passed = 0;
    glGetQueryObjectui64v(q_[0], GL_QUERY_RESULT, &shaded);
    glGetQueryObjectui64v(q_[1], GL_QUERY_RESULT, &passed);
    c.shaded.push_back(static_cast<double>(shaded));
    c.passed.push_back(static_cast<double>(passed));
  }

 private:
  GLuint q_[2] = {};
};

void savePicture(const std::string& path, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int y = h - 1; y >= 0; --y) std::fwrite(px.data() + static_cast<size_t>(y) * w * 3, 1, static_cast<size_t>(w) * 3, f);
  std::fclose(f);
}

void BM_WholeFrame(benchmark::State& state) {
  const int config = static_cast<int>(state.range(0));
  const SceneSpec& sc = kScenes[state.range(1)];
  state.SetLabel(sc.name);
  view::GameOptions options;
  options.course = sc.course;
  options.type = 3;  // one hole: the practice round of the hole
  options.hole = sc.hole;
  options.time = sc.time;
  const catalogue::CourseEntry* entry = catalogue::findCourse(sc.course);
  options.environment = entry && entry->season >= 0 && entry->season < 4 ? entry->season : 0;
  options.reflection = config == 0 ? 2 : config == 1 ? 1 : 0;
  // Other seasons (0-3) and times of day (0-2) of the same holes, for comparing pictures.
  if (const char* season = std::getenv("TW_BENCH_SEASON")) options.environment = std::clamp(std::atoi(season), 0, 3);
  if (const char* time = std::getenv("TW_BENCH_TIME")) options.time = std::clamp(std::atoi(time), 0, 2);
  // Far trees in their plane form under this height in pixels (0: every tree whole).
  if (const char* far = std::getenv("TW_BENCH_FAR_TREES")) courserender::setFarTreePixels(static_cast<float>(std::atof(far)));
  if (const char* far = std::getenv("TW_BENCH_MIRROR_FAR_TREES"))
    courserender::setMirroredFarTreePixels(static_cast<float>(std::atof(far)));
  if (const char* sky = std::getenv("TW_BENCH_SKY_IN_BED")) courserender::setSkyInWaterBed(std::atoi(sky) != 0);
  if (const char* coarse = std::getenv("TW_BENCH_COARSE")) {
    int cells = 4;
    float error = 0.12f, pixels = 1, nearest = 60;
    std::sscanf(coarse, "%d,%f,%f,%f", &cells, &error, &pixels, &nearest);
    courserender::setCoarseTerrain(cells, error, pixels, nearest);
  }
  BenchViewRig rig("tw-whole-frame-bench.json", options);
  if (!rig.window) {
    state.SkipWithError(("no window: " + rig.error).c_str());
    return;
  }
  const char* flightParts = std::getenv("TW_BENCH_FLIGHT_PARTS");
  const char* keys = std::getenv("TW_BENCH_KEYS");
  const int partsFrame = flightParts ? std::max(0, std::atoi(flightParts)) : -1;
  BenchViewServices& services = *rig.services;
  auto v = view::glView::create(services.s, options);
  if (!v || !v->levelLoaded) {
    state.SkipWithError("no view or no course");
    return;
  }
  // The ball moved so that the eye stands beside the tree nearest the tee, this far from its
  // trunk across the line to the hole: the view of a player next to a tree.
  if (const char* beside = std::getenv("TW_BENCH_NEAR_TREE")) {
    const level& L = *v->currentLevel;
    VECTOR& ball = v->ball[v->playerOn];
    const tagTREE* nearest = nullptr;
    float best = 1e30f;
    for (const auto* list : {&L.trees, &L.trees2, &L.trees3, &L.trees4, &L.trees5, &L.trees6})
      for (const tagTREE& t : *list) {
        const float d = std::hypot(-t.x - ball.x, -t.z - ball.z);
        if (d < best) best = d, nearest = &t;
      }
    if (nearest) {
      const float hx = v->holex - ball.x, hz = v->holez - ball.z, len = std::max(1e-3f, std::hypot(hx, hz));
      // The camera stands behind the ball, about this far back (see cameraBehindBall): the ball
      // goes that far on towards the hole, so that the eye is the one beside the tree.
      const float apart = static_cast<float>(std::atof(beside));
      const float back = std::hypot(v->holex + nearest->x, v->holez + nearest->z) * 8 / 372 + 12.65f;
      ball.x = -nearest->x - hz / len * apart + hx / len * back;
      ball.z = -nearest->z + hx / len * apart + hz / len * back;
      ball.y = -nearest->y;
    }
  }
  const int w = options.frameWidth, h = options.frameHeight;
  const char* pictures = std::getenv("TW_BENCH_PICTURES");
  const std::string stem = pictures ? std::string(pictures) + "/frame_c" + std::to_string(config) + "_s" +
                                          std::to_string(state.range(1)) : std::string();
  FrameCounter counter;
  Counts tee, flight;
  courserender::PassTimes passes;
  double frameTotal = 0;
  for (auto _ : state) {
    tee = Counts{};
    flight = Counts{};
    auto frame = [&](Counts* into) {
      services.clock.advance(1.0 / 30);
      if (!keys) v->flyByOn = false;
      const double start = seconds();
      const double thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      if (into) counter.begin();
      v->drawRect();
      const double thread1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      if (into) counter.end(*into);
      glFinish();
      const double took = seconds() - start;
      const double thread2 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), process2 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      if (into) {
        into->ms.push_back(took * 1000);
        into->submitMs.push_back((thread1 - thread0) * 1000);
        into->rasterMs.push_back(((process2 - process0) - (thread2 - thread0)) * 1000);
      }
      rig.window->swap();
    };
    // Settle: lists recorded, the golfer set up, the fly-by skipped.
    for (int k = 0; k < 15; ++k) frame(nullptr);
    // Keys pressed on the tee (one letter each, e.g. "b" for the view from above), a second
    // apart; the tee frames are then drawn in the view they leave.
    if (keys) {
      for (const char* k = keys; *k; ++k) {
        v->keyDown(static_cast<unsigned char>(*k));
        frame(nullptr);
        v->keyUp(static_cast<unsigned char>(*k));
        for (int f = 0; f < 30; ++f) frame(nullptr);
      }
    }
    for (int k = 0; k < (gSmoke ? 2 : 40); ++k) frame(&tee);
    if (pictures) savePicture(stem + "_tee.ppm", w, h);
    // One more tee frame with the course's passes counted one by one.
    courserender::PassTimes& pf = courserender::passFragments();
    pf = courserender::PassTimes{};
    pf.enabled = true;
    frame(nullptr);  // the same view as the tee frames: their count is this frame's total
    pf.enabled = false;
    passes = pf;
    frameTotal = tee.shaded.empty() ? 0 : tee.shaded.back();
    // A full drive from the tee, the ball launched at the next pass.
    const int p = v->playerOn;
    const float startY = v->ball[p].y;
    v->inSwing = true;
    v->swingPhase = 2;
    v->timeInSwing = 0.001f;
    v->shotPower = 0.925f / 0.73f;
    v->shotPowerTexture = 18;
    v->hook = v->bspin = v->loftpunch = 0;
    v->windm = 0;
    v->lastcollided = false;
    bool saved = false, launched = false, partsCounted = false;
    for (int k = 0; k < 900; ++k) {
      // The chosen flight frame is drawn once more with its parts counted, outside the flight's
      // figures: a part's query cannot run inside the whole frame's query of the same counter.
      // Its total is not known then, so f_rest reads 0.
      if (launched && !partsCounted && static_cast<int>(flight.ms.size()) == partsFrame) {
        partsCounted = true;
        pf = courserender::PassTimes{};
        pf.enabled = true;
        frame(nullptr);
        pf.enabled = false;
        passes = pf;
        frameTotal = 0;
      } else {
        frame(launched ? &flight : nullptr);
      }
      const float up = v->ball[p].y - startY;
      if (std::getenv("TW_BENCH_TRACE"))
        std::fprintf(stderr, "k %d phase %d inSwing %d collided %d up %.2f\n", k, v->swingPhase, v->inSwing,
                     v->lastcollided, up);
      if (!launched && up > 0.5f) launched = true;
      if (pictures && !saved && up > 20) {
        savePicture(stem + "_flight.ppm", w, h);
        saved = true;
      }
      // Until the ball comes down to its starting height (or lands).
      if (launched && (up < 0.5f || v->lastcollided)) break;
      if (flight.ms.size() >= (gSmoke ? 2u : 150u)) break;
    }
  }
  tee.addTo(state, "tee");
  flight.addTo(state, "flight");
  // Where the tee frame's (or the chosen flight frame's) shaded fragments go, in millions.
  const std::pair<const char*, double> parts[] = {
      {"water_mark", passes.waterBedMark}, {"water_bed", passes.waterBed},   {"mirror", passes.mirror},
      {"shore", passes.shore},             {"water_surface", passes.waterSurface},
      {"terrain", passes.terrain},         {"details", passes.details},      {"sky", passes.sky},
      {"trees", passes.trees},             {"green", passes.green},          {"rough", passes.rough},
      {"objects", passes.objects},         {"golfer", passes.golfer},        {"heads_up", passes.headsUp}};
  double course = 0;
  for (const auto& [name, n] : parts) {
    course += n;
    if (n > 0) state.counters[std::string("f_") + name] = n / 1e6;
  }
  state.counters["f_rest"] = std::max(0.0, frameTotal - course) / 1e6;
}

}  // namespace

// A smoke run (--benchmark_min_time=0.001, as the test suite runs every benchmark) draws one
// scene with a few frames only.
int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k)
    if (std::string(argv[k]) == "--benchmark_min_time=0.001") gSmoke = true;
  auto* b = benchmark::RegisterBenchmark("BM_WholeFrame", BM_WholeFrame);
  b->Iterations(1)->Unit(benchmark::kMillisecond);
  if (gSmoke) {
    b->Args({0, 0});
  } else {
    for (int config = 0; config < 3; ++config)
      for (int s = 0; s < kSceneCount; ++s) b->Args({config, s});
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
