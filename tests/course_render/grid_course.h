// A course built in memory for the geometry tests: a grid of levelx × levely points whose
// classes, shares, heights and normals the test chooses.
#pragma once

#include <functional>

#include "course/level.h"

namespace gridcourse {

struct Point {
  int first = 0;       // mTex[0]
  int second = 0;      // mTex[1]
  float share = 1.0f;  // mPer[0]
  int own = 0;         // mPer[3]
};

inline void build(level& c, int lx, int ly, const std::function<Point(int p, int q)>& at,
                  const std::function<float(int p, int q)>& height = [](int p, int q) { return 10.0f + p + 0.5f * q; }) {
  c.levelx = lx;
  c.levely = ly;
  c.levelScale = 5;
  c.levelScaleZ = 5;
  c.hheight = 84;
  for (int k = 0; k < 5; ++k) c.textureSizes[k] = 4.0f + k;
  for (auto& m : c.mTex) m.assign(lx, std::vector<int>(ly, 0));
  for (auto& m : c.mPer) m.assign(lx, std::vector<float>(ly, 0.0f));
  for (int p = 0; p < lx; ++p)
    for (int q = 0; q < ly; ++q) {
      const Point pt = at(p, q);
      c.mTex[0][p][q] = pt.first;
      c.mTex[1][p][q] = pt.second;
      c.mPer[0][p][q] = pt.share;
      c.mPer[1][p][q] = 1.0f - pt.share;
      c.mPer[2][p][q] = height(p, q);
      c.mPer[3][p][q] = static_cast<float>(pt.own);
    }
  // Normals: slot s holds (s, −1, −s) / 1000 so a test can tell which slot a vertex read.
  const size_t n = static_cast<size_t>(lx) * ly * 2 + 2 * ly + 2;
  c.vertexCount.resize(n);
  for (size_t s = 0; s < n; ++s) c.vertexCount[s] = ZvVector(s / 1000.0f, -1, -(s / 1000.0f));
  const int W = lx + 2 * level::outsideDetail, H = ly + 2 * level::outsideDetail;
  for (int k = 0; k < 2; ++k) {
    c.mRnd[k].assign(W, std::vector<float>(H, 0.0f));
    c.mRndT[k].assign(W, std::vector<float>(H, 0.0f));
    for (int p = 0; p < W; ++p)
      for (int q = 0; q < H; ++q) c.mRnd[k][p][q] = (k ? -1.0f : 1.0f) * (p * 0.01f + q * 0.001f);
  }
  c.skyScale = 800;
}

// Every point one class alone.
inline std::function<Point(int, int)> uniform(int cls) {
  return [cls](int, int) { return Point{cls, cls, 1.0f, cls}; };
}

}  // namespace gridcourse
