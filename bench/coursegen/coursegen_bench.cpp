// Course generation speed. The whole catalogue (613 course files) must be written in well under
// a minute on two cores: about 50 ms of work per hole at most, including its files.
#include <benchmark/benchmark.h>

#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/hole.h"
#include "tools/coursegen/writers.h"

using namespace coursegen;

static void BM_GenerateHole(benchmark::State& state, int course, int hole) {
  const CatalogueHole entry{course, hole, parOf(course, hole)};
  for (auto _ : state) benchmark::DoNotOptimize(generateHole(entry));
}
BENCHMARK_CAPTURE(BM_GenerateHole, par3, 9, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateHole, par4_water, 22, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateHole, par8_wide, 27, 18)->Unit(benchmark::kMillisecond);

static void BM_EncodeHoleFiles(benchmark::State& state) {
  const Hole h = generateHole({22, 6, parOf(22, 6)});
  for (auto _ : state) {
    benchmark::DoNotOptimize(encodeCourseFile(h));
    benchmark::DoNotOptimize(encodeBlendFile(h));
    benchmark::DoNotOptimize(renderMap(h));
  }
}
BENCHMARK(BM_EncodeHoleFiles)->Unit(benchmark::kMillisecond);
