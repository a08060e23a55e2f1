// Speed of the vector operations and ray-triangle tests that the collision
// code runs many times per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "math/Zv.h"

namespace {

// Builds n points with x rising by 0.5 per index and y, z cycling through 1..7 and 3..-1, e.g.
// index 9 gives (4.5, 3, -1); y never drops below 1.
std::vector<VECTOR> makePoints(int n) {
    std::vector<VECTOR> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)] = ZvVector(i * 0.5f, 1.0f + i % 7, 3.0f - i % 5);
    return points;
}

// One step of ball arithmetic over many points: scale, add, normalise, dot.
void BM_VectorArithmetic(benchmark::State& state) {
    // The point count comes from the benchmark's argument, registered below as 1024.
    const auto points = makePoints(static_cast<int>(state.range(0)));
    const VECTOR wind{0.1f, 0.0f, -0.2f};
    for (auto _ : state) {
        float sum = 0;
        for (const VECTOR& p : points) {
            // The y component of the scaled point plus wind is at least 0.98, so the vector handed
            // to the normaliser never has zero length.
            const VECTOR v = ZvNormalize(p * 0.98f + wind);
            sum += ZvDot(v, wind);
        }
        // Keeping the sum alive stops the compiler from dropping the loop as unused work.
        benchmark::DoNotOptimize(sum);
    }
    // Items are iterations times points, so the reported rate is per vector.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorArithmetic)->Arg(1024);

void BM_TriangleNormal(benchmark::State& state) {
    // 1026 points give 1024 runs of three consecutive points (i from 0 to 1023), which matches the
    // 1024 items counted below.
    const auto points = makePoints(1026);
    for (auto _ : state) {
        VECTOR acc = ZvZeroVector();
        for (size_t i = 0; i + 2 < points.size(); ++i)
            acc += ZvGetNormalTriangle(points[i], points[i + 1], points[i + 2], -1);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_TriangleNormal);

void BM_Rotate(benchmark::State& state) {
    const auto points = makePoints(1024);
    const VECTOR angles{10.0f, 45.0f, -30.0f};
    for (auto _ : state) {
        VECTOR acc = ZvZeroVector();
        for (const VECTOR& p : points) acc += ZvRotate(p, angles);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Rotate);

// A right triangle lying in the y = 0 plane, shared by both ray benchmarks.
VECTOR triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// Arg 0: a hit, arg 1: a miss outside the triangle.
void BM_RayTriangleGolf(benchmark::State& state) {
    // (0.2, 5, 0.2) lies straight above the triangle's interior since 0.2 + 0.2 < 1; (2, 5, 2)
    // lies outside it; both rays point straight down.
    const VECTOR origin = state.range(0) == 0 ? ZvVector(0.2f, 5, 0.2f) : ZvVector(2, 5, 2);
    for (auto _ : state) {
        float t = 0;
        VECTOR point, normal;
        benchmark::DoNotOptimize(
            ZvCheckCollisionsRayTriangleGolf(triangle, origin, ZvVector(0, -1, 0), t, &point, &normal));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_RayTriangleGolf)->Arg(0)->Arg(1);

// Arg 0: unrotated placement, arg 1: rotated placement (three rotations per call).
void BM_RayTriangleBB(benchmark::State& state) {
    const VECTOR rotation = state.range(0) == 0 ? ZvZeroVector() : ZvVector(10, 30, 0);
    for (auto _ : state) {
        float t = 0;
        VECTOR hit;
        // The downward ray starts above the interior point (0.1, 0.1), so only the rotation
        // argument differs between the two cases.
        benchmark::DoNotOptimize(ZvCheckCollisionsRayTriangleBB(triangle, ZvVector(0.1f, 5, 0.1f), ZvVector(0, -1, 0),
                                                                ZvZeroVector(), 1.0f, rotation, t, &hit));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_RayTriangleBB)->Arg(0)->Arg(1);

}  // namespace
