// The game step against a bare Chipmunk step of the same bodies and settings, and level loading.
//
//   BM_GameStep/N/I    one game step (three sub-steps, collision rules, updates) with N water drops
//                      settled in a bowl and 40 structures standing in the pool, the space finding
//                      contacts with set-up I of kIndexSetups (0 Chipmunk's bounding-box tree, then
//                      its spatial hash at several cell sizes and counts)
//   BM_BareStep/N/I    three sub-steps of the same bodies, shapes and space settings, no game rules
//   BM_GameAgainstBare/N  the game step and the bare step under every set-up, in turns (below);
//                      for the comparison run it alone on two quiet cores, e.g.
//                      --benchmark_filter=GameAgainst --benchmark_min_time=4 --benchmark_repetitions=5
//                      On a loaded machine ratio_median (the median of the iterations' ratios) is
//                      the steadiest figure; the means and least times move with the load.
//                      The bare copies are made from the settled drops, in fresh spaces; "aged" is
//                      a bare bounding-box tree copy made before Start and settled alongside the
//                      game, so that its space has been through the same settling (its tree,
//                      contact cache and pools grown and reshuffled as the game's were).
//   BM_LoadLevel       structure table, level book, image tracing, bodies of a generated level
// A water drop's radius is 1.6 to 2.0 level pixels: cells of 3.2, 4.8 and 6.4 pixels are its
// radius times two, three and four.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <chipmunk/chipmunk_structs.h>

#include "liquid/core/LiquidCore.h"

namespace {

namespace fs = std::filesystem;

// A resource folder with the game's tables and a deep bowl level (zone 2, level 1).
fs::path benchResources() {
  static fs::path dir;
  if (!dir.empty()) return dir;
  dir = fs::temp_directory_path() / "liquid-bench";
  fs::create_directories(dir);
  std::error_code error;
  for (const char* name : {"Particle.txt", "Structure.txt"})
    fs::copy_file(fs::path(LIQUID_DATA_DIR) / name, dir / name, fs::copy_options::overwrite_existing, error);
  std::ofstream(dir / "Level.txt") << "1\n2\t1\nBench\n3000\t1000\t-1\t20\t3000\t1.0\t2\t1.0\t0\t0\n"
                                      "2\n\t0\t0\n\t100000\t0\n";
  std::vector<unsigned char> img(kImageBytes, 255);
  auto set = [&](int x, int y, int c, int v) { img[3 * (kImageSide * y + x) + c] = static_cast<unsigned char>(v); };
  // Bowl: side walls up to row 10, floor from row 232.
  for (int y = 10; y < 240; ++y)
    for (int x = 0; x < 240; ++x)
      if (x < 8 || x >= 232 || y >= 232) set(x, y, 1, 0);
  // 40 girders standing in the pool, on a grid.
  for (int k = 0; k < 40; ++k) set(30 + (k % 8) * 25, 120 + (k / 8) * 22, 0, 30);
  std::ofstream(dir / "Level2-1.raw", std::ios::binary).write(reinterpret_cast<const char*>(img.data()), img.size());
  return dir;
}

struct IndexSetup {
  PhysicsIndex index;
  SpatialHashSize hash;
};
const IndexSetup kIndexSetups[] = {
    {PhysicsIndex::BoundingBoxTree, {0, 0}},      {PhysicsIndex::SpatialHash, {3.2, 6000}},
    {PhysicsIndex::SpatialHash, {4.8, 3000}},     {PhysicsIndex::SpatialHash, {4.8, 10000}},
    {PhysicsIndex::SpatialHash, {6.4, 1000}},     {PhysicsIndex::SpatialHash, {6.4, 3000}},
    {PhysicsIndex::SpatialHash, {6.4, 10000}},    {PhysicsIndex::SpatialHash, {8.0, 3000}},
    {PhysicsIndex::SpatialHash, {9.6, 3000}},
};
constexpr int kIndexSetupCount = static_cast<int>(sizeof kIndexSetups / sizeof kIndexSetups[0]);

IndexSetup setupOf(const benchmark::State& state) {
  return kIndexSetups[std::clamp(static_cast<int>(state.range(1)), 0, kIndexSetupCount - 1)];
}

void label(benchmark::State& state, const IndexSetup& s) {
  if (s.index == PhysicsIndex::BoundingBoxTree) {
    state.SetLabel("tree");
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "hash %.1f px x %d", s.hash.cellPixels, s.hash.cells);
    state.SetLabel(text);
  }
}

// The same bodies in a space of their own, with the same settings and no rules.
struct BareSpace {
  cpSpace* space = nullptr;
  std::vector<cpBody*> bodies;
  std::vector<cpShape*> shapes;
  BareSpace(Gameplay& g, const IndexSetup& setup) {
    space = cpSpaceNew();
    cpSpaceSetGravity(space, cpSpaceGetGravity(g.space));
    cpSpaceSetIterations(space, cpSpaceGetIterations(g.space));
    cpSpaceSetCollisionSlop(space, cpSpaceGetCollisionSlop(g.space));
    cpSpaceSetCollisionBias(space, cpSpaceGetCollisionBias(g.space));
    cpSpaceSetCollisionPersistence(space, cpSpaceGetCollisionPersistence(g.space));
    if (setup.index == PhysicsIndex::SpatialHash)
      cpSpaceUseSpatialHash(space, setup.hash.cellPixels * std::fabs(g.pixelSize.x), setup.hash.cells);
    for (int i = 0; i < kParticleSlots; ++i) {
      Particle& p = *g.particles[i];
      if (!p.alive || !p.body) continue;
      cpBody* b = cpSpaceAddBody(space, cpBodyNew(cpBodyGetMass(p.body), cpBodyGetMoment(p.body)));
      cpBodySetPosition(b, cpBodyGetPosition(p.body));
      cpBodySetVelocity(b, cpBodyGetVelocity(p.body));
      cpShape* s = cpSpaceAddShape(space, cpCircleShapeNew(b, cpCircleShapeGetRadius(p.shape), cpvzero));
      cpShapeSetElasticity(s, cpShapeGetElasticity(p.shape));
      cpShapeSetFriction(s, cpShapeGetFriction(p.shape));
      bodies.push_back(b);
      shapes.push_back(s);
    }
    for (int i = 0; i < kStructureSlots; ++i) {
      Structure& st = *g.structures[i];
      if (!st.active || !st.body) continue;
      cpBody* b = cpSpaceAddBody(space, cpBodyNewKinematic());
      cpBodySetPosition(b, cpBodyGetPosition(st.body));
      cpBodySetAngle(b, cpBodyGetAngle(st.body));
      bodies.push_back(b);
      cpShape* list[1 + kMaxExtraShapes] = {st.shape};
      for (int k = 0; k < st.extraShapeCount; ++k) list[k + 1] = st.extraShapes[k];
      for (int k = 0; k <= st.extraShapeCount; ++k) {
        std::vector<cpVect> v(cpPolyShapeGetCount(list[k]));
        for (size_t j = 0; j < v.size(); ++j) v[j] = cpPolyShapeGetVert(list[k], static_cast<int>(j));
        shapes.push_back(cpSpaceAddShape(space, cpPolyShapeNewRaw(b, static_cast<int>(v.size()), v.data(), 0)));
      }
    }
    cpBody* ground = cpSpaceAddBody(space, cpBodyNewStatic());
    bodies.push_back(ground);
    for (int r = 0; r < kMaxRegions; ++r) {
      Region& reg = g.level->regions[r];
      for (int k = 0; k < reg.edgeCount; ++k) {
        cpShape* s = cpSpaceAddShape(space, cpSegmentShapeNew(ground, cpSegmentShapeGetA(reg.edges[k]),
                                                              cpSegmentShapeGetB(reg.edges[k]), 0));
        cpShapeSetElasticity(s, 0.3);
        cpShapeSetFriction(s, 0.4);
        shapes.push_back(s);
      }
    }
  }
  ~BareSpace() {
    for (cpShape* s : shapes) cpSpaceRemoveShape(space, s), cpShapeFree(s);
    for (cpBody* b : bodies) cpSpaceRemoveBody(space, b), cpBodyFree(b);
    cpSpaceFree(space);
  }
};

// A started level with n drops, settled for a while, its space indexed the given way. With aged,
// a bare copy of the drops as they were placed, before Start, settled alongside them step for step.
std::unique_ptr<Gameplay> settledWorld(int n, const IndexSetup& setup, std::unique_ptr<BareSpace>* aged = nullptr) {
  const PhysicsIndex chosen = physicsIndex;
  const SpatialHashSize chosenHash = spatialHashSize;
  physicsIndex = setup.index;
  if (setup.index == PhysicsIndex::SpatialHash) spatialHashSize = setup.hash;
  struct Restore {
    PhysicsIndex value;
    SpatialHashSize hash;
    ~Restore() { physicsIndex = value, spatialHashSize = hash; }
  } restore{chosen, chosenHash};
  std::srand(1);
  auto g = std::make_unique<Gameplay>(benchResources());
  g->zone = 2;
  g->levelNumber = 1;
  if (!prepareLevelObjects(*g)) return nullptr;
  int placed = 0;
  n = std::min(n, kParticleSlots - 1);  // slot 0 is never used
  for (int row = 0; placed < n && row < 200; ++row)
    for (int col = 0; col < 60 && placed < n; ++col) {
      double x = 10 + col * 3.7 + (row % 2) * 1.2, y = 230 - row * 3.7;
      cpVect at = cpv(x * g->pixelSize.x + g->worldOrigin.x, y * g->pixelSize.y + g->worldOrigin.y);
      if (spawnParticle(*g, 0, 1, at, cpvzero) > 0) ++placed;
    }
  if (aged) *aged = std::make_unique<BareSpace>(*g, IndexSetup{PhysicsIndex::BoundingBoxTree, {0, 0}});
  startPlay(*g);
  if (aged) cpSpaceSetGravity((*aged)->space, cpSpaceGetGravity(g->space));
  for (int i = 0; i < 90; ++i) {
    advanceFrame(*g);
    for (int k = 0; aged && k < 3; ++k) cpSpaceStep((*aged)->space, (1.0 / 60) / 3);
  }
  return g;
}

void BM_GameStep(benchmark::State& state) {
  auto g = settledWorld(static_cast<int>(state.range(0)), setupOf(state));
  label(state, setupOf(state));
  if (!g) {
    state.SkipWithError("world did not load");
    return;
  }
  for (auto _ : state) advanceFrame(*g);
  state.counters["drops"] = g->particleCount - 1;
}

void BM_BareStep(benchmark::State& state) {
  auto g = settledWorld(static_cast<int>(state.range(0)), setupOf(state));
  label(state, setupOf(state));
  if (!g) {
    state.SkipWithError("world did not load");
    return;
  }
  BareSpace bare(*g, setupOf(state));
  for (int i = 0; i < 30 * 3; ++i) cpSpaceStep(bare.space, (1.0 / 60) / 3);  // warm the contact caches
  for (auto _ : state)
    for (int i = 0; i < 3; ++i) cpSpaceStep(bare.space, (1.0 / 60) / 3);
}

// The game's step (with the game's own index set-up) and the bare step of the same bodies under
// every set-up, taken in turns within each iteration: a load that comes and goes on the machine
// weighs on all of them alike, which separate benchmarks minutes apart cannot promise.
// Counters: the mean, the least and the median time of each, the best bare set-up, and the game's
// ratio to it (of the means, of the least times, and the median of the iterations' ratios).
void BM_GameAgainstBare(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<BareSpace> aged;
  auto g = settledWorld(n, IndexSetup{physicsIndex, spatialHashSize}, &aged);
  if (!g) {
    state.SkipWithError("world did not load");
    return;
  }
  std::vector<std::unique_ptr<BareSpace>> bare;
  for (const IndexSetup& setup : kIndexSetups) {
    bare.push_back(std::make_unique<BareSpace>(*g, setup));
    for (int i = 0; i < 30 * 3; ++i) cpSpaceStep(bare.back()->space, (1.0 / 60) / 3);
  }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  double gameSum = 0, gameMin = 1e9, agedSum = 0, agedMin = 1e9;
  std::vector<double> bareSum(bare.size(), 0), bareMin(bare.size(), 1e9);
  // Every iteration's times, for medians: a burst of load on the machine lands on one iteration's
  // game step or bare step and moves their means and least times, while the median of each
  // iteration's ratio (its pieces taken one right after the other) hardly moves.
  std::vector<double> gameTimes, agedTimes;
  std::vector<std::vector<double>> bareTimes(bare.size());
  for (auto _ : state) {
    const auto t0 = Clock::now();
    advanceFrame(*g);
    const double t = seconds(t0, Clock::now());
    gameSum += t, gameMin = std::min(gameMin, t);
    gameTimes.push_back(t);
    for (size_t k = 0; k < bare.size(); ++k) {
      const auto b0 = Clock::now();
      for (int i = 0; i < 3; ++i) cpSpaceStep(bare[k]->space, (1.0 / 60) / 3);
      const double b = seconds(b0, Clock::now());
      bareSum[k] += b, bareMin[k] = std::min(bareMin[k], b);
      bareTimes[k].push_back(b);
    }
    const auto a0 = Clock::now();
    for (int i = 0; i < 3; ++i) cpSpaceStep(aged->space, (1.0 / 60) / 3);
    const double a = seconds(a0, Clock::now());
    agedSum += a, agedMin = std::min(agedMin, a);
    agedTimes.push_back(a);
  }
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  size_t best = 0;
  for (size_t k = 0; k < bare.size(); ++k) {
    char name[48];
    const IndexSetup& s = kIndexSetups[k];
    if (s.index == PhysicsIndex::BoundingBoxTree) std::snprintf(name, sizeof name, "bare_tree_ms");
    else std::snprintf(name, sizeof name, "bare_hash_%.1fx%d_ms", s.hash.cellPixels, s.hash.cells);
    state.counters[name] = bareSum[k] / runs * 1e3;
    if (bareSum[k] < bareSum[best]) best = k;
  }
  size_t bestMin = 0;
  for (size_t k = 0; k < bare.size(); ++k)
    if (bareMin[k] < bareMin[bestMin]) bestMin = k;
  state.counters["game_ms"] = gameSum / runs * 1e3;
  state.counters["game_least_ms"] = gameMin * 1e3;
  state.counters["best_bare_ms"] = bareSum[best] / runs * 1e3;
  state.counters["best_bare_least_ms"] = bareMin[bestMin] * 1e3;
  state.counters["ratio"] = gameSum / bareSum[best];
  state.counters["ratio_least"] = gameMin / bareMin[bestMin];
  state.counters["bare_aged_tree_ms"] = agedSum / runs * 1e3;
  state.counters["bare_aged_tree_least_ms"] = agedMin * 1e3;
  state.counters["ratio_aged"] = gameSum / agedSum;
  state.counters["ratio_aged_least"] = gameMin / agedMin;
  // Medians: of each one's times (the best bare set-up is the one of least median), and of the
  // iterations' ratios of the game to it and to the aged copy.
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  size_t bestMedian = 0;
  std::vector<double> bareMedian(bare.size());
  for (size_t k = 0; k < bare.size(); ++k) bareMedian[k] = median(bareTimes[k]);
  for (size_t k = 0; k < bare.size(); ++k)
    if (bareMedian[k] < bareMedian[bestMedian]) bestMedian = k;
  std::vector<double> ratios(gameTimes.size()), agedRatios(gameTimes.size());
  for (size_t i = 0; i < gameTimes.size(); ++i) {
    ratios[i] = gameTimes[i] / bareTimes[bestMedian][i];
    agedRatios[i] = gameTimes[i] / agedTimes[i];
  }
  state.counters["game_median_ms"] = median(gameTimes) * 1e3;
  state.counters["best_bare_median_ms"] = bareMedian[bestMedian] * 1e3;
  state.counters["bare_aged_tree_median_ms"] = median(agedTimes) * 1e3;
  state.counters["ratio_median"] = median(ratios);
  state.counters["ratio_aged_median"] = median(agedRatios);
  state.counters["aged_pairs"] = aged->space->arbiters->num;
  // Touching pairs in each space: the same bodies should give about as many.
  state.counters["game_pairs"] = g->space->arbiters->num;
  state.counters["bare_pairs"] = bare[best]->space->arbiters->num;
  int bodies = 0;
  cpSpaceEachBody(g->space, [](cpBody*, void* n) { ++*static_cast<int*>(n); }, &bodies);
  state.counters["game_bodies"] = bodies;
  bodies = 0;
  cpSpaceEachBody(bare[best]->space, [](cpBody*, void* n) { ++*static_cast<int*>(n); }, &bodies);
  state.counters["bare_bodies"] = bodies;
  int shapes = 0;
  cpSpaceEachShape(g->space, [](cpShape*, void* n) { ++*static_cast<int*>(n); }, &shapes);
  state.counters["game_shapes"] = shapes;
  shapes = 0;
  cpSpaceEachShape(bare[best]->space, [](cpShape*, void* n) { ++*static_cast<int*>(n); }, &shapes);
  state.counters["bare_shapes"] = shapes;
  state.counters["game_iterations"] = cpSpaceGetIterations(g->space);
  state.counters["bare_iterations"] = cpSpaceGetIterations(bare[best]->space);
  label(state, kIndexSetups[best]);
}

void BM_LoadLevel(benchmark::State& state) {
  fs::path dir = TW_VARNOLT_RESOURCES;
  int zone = 3, level = 4;  // a slide, two regions, several structures
  if (!fs::exists(dir / "Level3-4.raw")) dir = benchResources(), zone = 2, level = 1;
  std::srand(1);
  Gameplay g(dir);
  if (!g.tablesLoaded) {
    state.SkipWithError("tables did not load");
    return;
  }
  for (auto _ : state) {
    loadStructureTable(*g.objectTemplates);
    if (!loadLevel(*g.level, zone, level)) state.SkipWithError("level did not load");
  }
}

void setups(benchmark::internal::Benchmark* b) {
  for (int n : {500, 1000, 2000, 3000})
    for (int i = 0; i < kIndexSetupCount; ++i) b->Args({n, i});
}

}  // namespace

BENCHMARK(BM_GameStep)->Apply(setups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStep)->Apply(setups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameAgainstBare)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);
