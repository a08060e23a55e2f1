// Frame-time measurement of the liquid game: plays every level with its scripted defence in a
// real 1280 x 800 window (shadows on) and reports the work of a frame (game step plus drawing,
// finished on the GPU, without the wait), median and 99th percentile, over the level and over
// its busiest moments (frames with at least 90 % of the level's largest particle count). It also
// gives the processor time a frame took over all the program's threads (rasteriser threads
// included), which other programs on a busy machine do not inflate as they do the wall-clock
// figures.
// With --live the frames go through the game's own display callback instead, on the real clock:
// the simulation steps as often as real time asks, frames are paced and swapped as the game
// does it, and the figures are the intervals from one shown frame to the next. Its CSV lines
// also give where each frame's time went (see FramePhases): handing the drawing over, the
// simulation steps, the wait before the swap and the swap, in ms, the number of steps, the
// processor time of the frame over all threads and the game time after it.
//   varnolt_frametime [--seconds S] [--levels Z-L,Z-L...] [--descriptions DIR] [--csv FILE]
//                     [--shots DIR]   (a picture of each level at its busiest, as PPM)
//                     [--live]
//                     [--hide LAYERS]  (leaves layers out: s structure shadows, t terrain shadows,
//                                       p particles, r terrain, b structures)
//                     [--whole-shadows]  (the structures' shadow regions drawn whole, not only
//                                       where they can darken something: the same picture,
//                                       more work; the terrain's is always drawn whole)
//                     [--draw-all]  (the background and terrain drawn every frame instead of
//                                 shown from the copy kept of them: the same picture)
//                     [--parts]  (not with --live: each part of the scene finished on its own,
//                                 its fragment shader runs counted and its time taken, wall
//                                 clock and processor time over all threads; medians over the
//                                 busiest frames after each level's line)
//                     [--reference S]  (first, S seconds of a bare frame loop: 2 ms of computing
//                                       and a sleep to each 1/60 s deadline, no drawing; what the
//                                       machine alone does to the intervals, for the same cores)
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "liquid/game/Font.h"
#include "liquid/game/Graphics.h"
#include "liquid/game/Program.h"
#include "platform/resources.h"
#include "tools/liquid_runner/runner.h"

namespace {

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - (p > 0 ? 1 : 0));
  return v[i];
}

// The frame just drawn (before it is shown) as a PPM picture.
void savePicture(const std::string& path) {
  std::vector<unsigned char> rgb(1280 * 800 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1280, 800, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6 1280 800 255\n");
  for (int y = 799; y >= 0; --y) std::fwrite(&rgb[static_cast<size_t>(y) * 1280 * 3], 1, 1280 * 3, f);
  std::fclose(f);
}

// One part of a frame's scene under --parts: fragment shader runs, wall-clock and processor ms.
struct PartCost {
  const char* name;
  double fragments, ms, cpuMs;
};

struct Sample {
  double ms;
  int particles;
  double cpuMs;
  FramePhases phases{};
  std::vector<PartCost> parts{};
  float gameTime = 0;
};

// The parts of the frame being drawn: each is finished before the next begins.
struct PartClock {
  std::vector<PartCost> parts;
  std::vector<unsigned> queries;
  const char* current = nullptr;
  double t = 0, c = 0;
  void close() {
    if (current == nullptr) return;
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glFinish();
    parts.push_back({current, 0, (now() - t) * 1000, (cpuNow() - c) * 1000});
    current = nullptr;
  }
  void begin(const char* name) {
    close();
    if (name == nullptr) return;
    if (queries.size() <= parts.size()) {
      queries.resize(parts.size() + 1);
      glGenQueries(1, &queries.back());
    }
    glFinish();
    current = name;
    t = now(), c = cpuNow();
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[parts.size()]);
  }
  // The frame's parts with their counts, and a fresh start for the next frame.
  std::vector<PartCost> take() {
    close();
    for (size_t i = 0; i < parts.size(); ++i) {
      GLuint64 n = 0;
      glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &n);
      parts[i].fragments = static_cast<double>(n);
    }
    return std::exchange(parts, {});
  }
} partClock;

void partBegins(const char* name) { partClock.begin(name); }

// One frame as the display callback runs it in a level, timed to the end of the drawing.
Sample frame(Gameplay& g, const std::string& picture = {}) {
  if (g.messageShown && (g.paused || !g.started)) dismissMessage(g);
  const double t0 = now(), c0 = cpuNow();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  setLevelView(g);
  advanceFrame(g);
  glFinish();
  const double t1 = now(), c1 = cpuNow();
  if (!picture.empty()) savePicture(picture);
  glutSwapBuffers();
  glutMainLoopEvent();
  return {(t1 - t0) * 1000.0, g.particleCount, (c1 - c0) * 1000.0, {}, partClock.take()};
}

// One frame as the game's loop runs it: the toolkit's events and timer post the redisplay, and
// the display callback steps, draws, paces and swaps; the time is from the end of the last
// frame's swap to the end of this one's.
int displayed = 0;
void countedDisplay() {
  display();
  ++displayed;
}

Sample liveFrame(Gameplay& g) {
  static double lastShown = now();
  if (g.messageShown && (g.paused || !g.started)) dismissMessage(g);
  const double c0 = cpuNow();
  for (const int before = displayed; displayed == before;) glutMainLoopEvent();
  const double t = now(), c1 = cpuNow();
  const Sample s{(t - lastShown) * 1000.0, g.particleCount, (c1 - c0) * 1000.0, lastFramePhases, {}, g.gameTime};
  lastShown = t;
  return s;
}

// The bare frame loop of --reference: intervals from one deadline met to the next, in ms. On a
// virtual machine whose processors are now and then taken away, these show the stalls that no
// program running there can avoid.
std::vector<double> referenceIntervals(float seconds) {
  constexpr double kFrame = 1.0 / 60, kWork = 0.002;
  std::vector<double> intervals;
  volatile double sink = 0;
  double deadline = now(), last = now();
  while (intervals.size() < static_cast<size_t>(seconds * 60)) {
    for (const double t0 = now(); now() - t0 < kWork;) sink = sink + 1;
    deadline += kFrame;
    const double t = now();
    if (deadline > t) {
      waitSeconds(static_cast<float>(deadline - t));
    } else {
      deadline = t;
    }
    const double shown = now();
    intervals.push_back((shown - last) * 1000.0);
    last = shown;
  }
  return intervals;
}

}  // namespace

int main(int argc, char** argv) {
  float seconds = 60;
  std::string only;
  std::string descriptions = "data/Varnolt/levels";
  std::string csv;
  std::string shots;
  bool live = false;
  std::string hide;
  float reference = 0;
  bool wholeShadows = false;
  bool parts = false;
  bool drawAll = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::strtof(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) only = argv[++i];
    else if (!std::strcmp(argv[i], "--descriptions") && i + 1 < argc) descriptions = argv[++i];
    else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc) csv = argv[++i];
    else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) shots = argv[++i];
    else if (!std::strcmp(argv[i], "--live")) live = true;
    else if (!std::strcmp(argv[i], "--whole-shadows")) wholeShadows = true;
    else if (!std::strcmp(argv[i], "--parts")) parts = true;
    else if (!std::strcmp(argv[i], "--draw-all")) drawAll = true;
    else if (!std::strcmp(argv[i], "--hide") && i + 1 < argc) hide = argv[++i];
    else if (!std::strcmp(argv[i], "--reference") && i + 1 < argc) reference = std::strtof(argv[++i], nullptr);
  }
  if (reference > 0) {
    const std::vector<double> v = referenceIntervals(reference);
    const auto over = std::count_if(v.begin(), v.end(), [](double ms) { return ms > 25; });
    std::printf("reference loop: %zu frames, median %.2f ms, p99 %.2f ms, max %.1f ms, %.1f %% over 25 ms\n",
                v.size(), percentile(v, 0.5), percentile(v, 0.99), percentile(v, 1.0),
                100.0 * static_cast<double>(over) / static_cast<double>(v.size()));
    std::fflush(stdout);
  }
  // The scripted defence wins levels, and the game records wins in the player's preferences:
  // keep those in a folder of the tool's own so that measuring never changes a player's progress.
  static std::string scratchConfig = (std::filesystem::temp_directory_path() / "varnolt_frametime.XXXXXX").string();
  if (mkdtemp(scratchConfig.data())) {
    setenv("XDG_CONFIG_HOME", scratchConfig.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchConfig, ignored);
    });
  } else {
    std::fprintf(stderr, "varnolt_frametime: no scratch folder for the preferences; not measuring\n");
    return 1;
  }
  initWindow(argc, argv);
  graphics = new Graphics();
  buildDisplayLists(*graphics);
  gameplay = new Gameplay({}, programHooks());
  Gameplay& g = *gameplay;
  if (!g.tablesLoaded) {
    std::fprintf(stderr, "varnolt_frametime: the game's tables could not be read\n");
    return 1;
  }
  g.graphics = graphics;
  g.windowSize = cpv(1280, 800);
  loadTextures(g);
  const std::filesystem::path font = platform::resourcePath(platform::Game::Varnolt, "DejaVuSans-Bold", "ttf");
  if (font.empty() || !initFont(g.font, font.string().c_str(), 12)) return 1;
  setupGraphics(*graphics, gameplay, "");
  graphics->trimShadows = !wholeShadows;
  if (parts && !live) graphics->scenePart = partBegins;
  graphics->keepStillLayer = !drawAll;
  g.structureShadows = g.terrainShadows = true;
  // Layers left out, to see what each costs.
  if (hide.find('s') != std::string::npos) g.structureShadows = false;
  if (hide.find('t') != std::string::npos) g.terrainShadows = false;
  if (hide.find('p') != std::string::npos) g.drawParticles = false;
  if (hide.find('r') != std::string::npos) g.drawTerrain = false;
  if (hide.find('b') != std::string::npos) g.drawStructures = false;
  FILE* out = csv.empty() ? nullptr : std::fopen(csv.c_str(), "w");
  std::printf("level  frames  peak  median_ms  p99_ms  busy_median_ms  busy_p99_ms  verdict  busy_cpu_median_ms\n");
  for (int z = 0; z < 6; ++z) {
    for (int l = 1; l <= (z < 2 ? 4 : 5); ++l) {
      const std::string name = std::to_string(z) + "-" + std::to_string(l);
      if (!only.empty() && ("," + only + ",").find("," + name + ",") == std::string::npos) continue;
      std::vector<runner::PlanStep> plan;
      std::string error;
      if (!runner::readPlan(descriptions + "/L" + name + ".txt", plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
      }
      g.zone = z;
      g.levelNumber = l;
      if (!g.gameMenuReady) {
        if (!prepareLevelObjects(g)) continue;
      } else {
        restartLevel(g);
      }
      size_t next = 0;
      while (next < plan.size() && plan[next].time <= 0) {
        runner::applyStep(g, plan[next++]);
        frame(g);
      }
      startPlay(g);
      std::vector<Sample> samples;
      int shotAt = 0;
      if (live) {
        // The game's loop from here: its clock starts now, and the view has swung back.
        running = true;
        inMenu = false;
        glutDisplayFunc(countedDisplay);
        g.tilt = cpvzero;
        g.wallClock = static_cast<float>(elapsedSeconds() - g.clockBase);
        g.tickDebt = 0;
        liveFrame(g);
      }
      while (g.gameTime < seconds && !g.levelOver) {
        if (next < plan.size() && plan[next].time <= g.gameTime) runner::applyStep(g, plan[next++]);
        const bool busier = !shots.empty() && g.particleCount >= shotAt + 20;
        if (busier) shotAt = g.particleCount;
        samples.push_back(live ? liveFrame(g) : frame(g, busier ? shots + "/L" + name + ".ppm" : std::string()));
      }
      for (int i = 0; i < 30; ++i) samples.push_back(live ? liveFrame(g) : frame(g));  // the end message and fade
      running = false;
      int peak = 0;
      for (const Sample& s : samples) peak = std::max(peak, s.particles);
      std::vector<double> all, busy, busyCpu;
      for (const Sample& s : samples) {
        all.push_back(s.ms);
        if (s.particles >= 0.9 * peak) busy.push_back(s.ms), busyCpu.push_back(s.cpuMs);
        if (out == nullptr) continue;
        std::fprintf(out, "%s,%d,%.3f", name.c_str(), s.particles, s.ms);
        if (live) {
          // Where the frame's time went: drawing handed over, steps, wait, swap (ms); the steps;
          // the processor time over all threads (ms) and the game time after the frame (s).
          const FramePhases& f = s.phases;
          std::fprintf(out, ",%.3f,%.3f,%.3f,%.3f,%d,%.3f,%.3f", (f.drawn - f.start) * 1000, (f.stepped - f.drawn) * 1000,
                       (f.woke - f.stepped) * 1000, (f.swapped - f.woke) * 1000, f.ticks, s.cpuMs, s.gameTime);
        }
        std::fputc('\n', out);
      }
      std::printf("%-5s  %6zu  %4d  %9.2f  %6.2f  %14.2f  %11.2f  %7d  %18.2f\n", name.c_str(), samples.size(), peak,
                  percentile(all, 0.5), percentile(all, 0.99), percentile(busy, 0.5), percentile(busy, 0.99),
                  g.levelOver ? g.lastVerdict : 0, percentile(busyCpu, 0.5));
      if (graphics->scenePart != nullptr) {
        // Each part's medians over the busiest frames, in the order drawn.
        std::vector<const char*> order;
        std::map<std::string, std::vector<PartCost>> byName;
        for (const Sample& s : samples) {
          if (s.particles < 0.9 * peak) continue;
          for (const PartCost& p : s.parts) {
            if (byName.find(p.name) == byName.end()) order.push_back(p.name);
            byName[p.name].push_back(p);
          }
        }
        for (const char* name : order) {
          std::vector<double> f, ms, cpu;
          for (const PartCost& p : byName[name]) f.push_back(p.fragments), ms.push_back(p.ms), cpu.push_back(p.cpuMs);
          std::printf("  %-22s %8.0f k fragments  %6.2f ms  %6.2f ms processor\n", name, percentile(f, 0.5) / 1000,
                      percentile(ms, 0.5), percentile(cpu, 0.5));
        }
      }
      std::fflush(stdout);
    }
  }
  if (out != nullptr) std::fclose(out);
  return 0;
}
