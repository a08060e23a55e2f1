// The outlines the tree planes are cut to: whatever the picture, no texel it shows may fall
// outside them (the alpha test would show it, the cut-off plane does not).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/coursegen/trees.h"

using namespace coursegen;

namespace {

constexpr double kEps = 1e-7;

// Signed area of a piece, positive when counter-clockwise as the picture is seen upright
// (x = u, y = −v).
double uprightArea(const OutlinePiece& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto [u1, v1] = p[i];
    const auto [u2, v2] = p[(i + 1) % p.size()];
    a += u1 * -v2 - u2 * -v1;
  }
  return a / 2;
}

bool inside(const OutlinePiece& p, double u, double v) {
  for (size_t i = 0; i < p.size(); ++i) {
    const auto [u1, v1] = p[i];
    const auto [u2, v2] = p[(i + 1) % p.size()];
    // Left of each edge, counter-clockwise upright.
    if ((u2 - u1) * (-v - -v1) - (-v2 - -v1) * (u - u1) < -kEps) return false;
  }
  return true;
}

bool covered(const std::vector<OutlinePiece>& pieces, double u, double v) {
  for (const OutlinePiece& p : pieces)
    if (inside(p, u, v)) return true;
  return false;
}

struct Picture {
  std::string name;
  int size;
  std::vector<uint8_t> rgba;
};

Picture paint(const std::string& name, int size, const std::function<bool(int, int)>& shows) {
  Picture p{name, size, std::vector<uint8_t>(size_t(size) * size_t(size) * 4, 0)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (shows(x, y)) p.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(1 + (x * 7 + y) % 255);
  return p;
}

// Every texel with any alpha, widened by the margin and cut to the picture, lies inside the
// outline (sampled every half texel); the pieces are convex, counter-clockwise, within the
// picture and no larger than asked. Only the first and last texel of each row are sampled when
// `rowEndsOnly`: the pieces are convex within their bands, so what lies between is inside too.
void expectOutlineHolds(const Picture& pic, const std::vector<double>& seenAt, int margin, int maxCorners,
                        bool rowEndsOnly) {
  SCOPED_TRACE(pic.name);
  const std::vector<OutlinePiece> pieces = pictureOutline(pic.rgba, pic.size, seenAt, margin, maxCorners);
  for (const OutlinePiece& p : pieces) {
    ASSERT_GE(p.size(), 3u);
    EXPECT_LE(p.size(), size_t(maxCorners));
    EXPECT_GT(uprightArea(p), 0);
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_GE(p[i].first, -kEps);
      EXPECT_LE(p[i].first, 1 + kEps);
      EXPECT_GE(p[i].second, -kEps);
      EXPECT_LE(p[i].second, 1 + kEps);
      // Convex: every corner turns left.
      const auto [u0, v0] = p[(i + p.size() - 1) % p.size()];
      const auto [u1, v1] = p[i];
      const auto [u2, v2] = p[(i + 1) % p.size()];
      EXPECT_GE((u1 - u0) * (-v2 + v1) - (-v1 + v0) * (u2 - u1), -kEps);
    }
  }
  const double n = pic.size;
  int missed = 0;
  for (int y = 0; y < pic.size; ++y) {
    std::vector<int> xs;
    for (int x = 0; x < pic.size; ++x)
      if (pic.rgba[(size_t(y) * size_t(pic.size) + size_t(x)) * 4 + 3] != 0) xs.push_back(x);
    if (rowEndsOnly && xs.size() > 2) xs = {xs.front(), xs.back()};
    for (int x : xs) {
      const double x0 = std::max(0, x - margin), x1 = std::min(pic.size, x + 1 + margin);
      const double y0 = std::max(0, y - margin), y1 = std::min(pic.size, y + 1 + margin);
      for (double sy = y0; sy <= y1; sy += 0.5)
        for (double sx = x0; sx <= x1; sx += 0.5)
          if (!covered(pieces, sx / n, sy / n) && ++missed <= 5)
            ADD_FAILURE() << "texel (" << x << ", " << y << ") not covered at (" << sx << ", " << sy << ")";
    }
  }
  EXPECT_EQ(missed, 0);
}

}  // namespace

TEST(TreeOutline, EveryShownTexelLiesInsideForShapesOfAllKinds) {
  const int S = 48;
  const std::vector<Picture> table = {
      paint("disc", S, [](int x, int y) { return std::hypot(x - 23.5, y - 20.5) < 15; }),
      paint("crown on a trunk", S,
            [](int x, int y) { return std::hypot(x - 24.0, y - 14.0) < 12 || (std::abs(x - 24) <= 1 && y >= 14); }),
      paint("tiers", S, [](int x, int y) { return y > 2 && std::abs(x - 24) < (y % 12 + 2) * (y + 4) / 24; }),
      paint("two crowns apart", S, [](int x, int y) { return std::hypot(x - 10, y - 24) < 7 || std::hypot(x - 38, y - 16) < 6; }),
      paint("thin diagonal", S, [](int x, int y) { return x == y; }),
      paint("ring", S, [](int x, int y) { return std::abs(std::hypot(x - 24, y - 24) - 16) < 2; }),
      paint("touches every edge", S, [](int x, int y) { return x == 0 || y == 0 || x == S - 1 || y == S - 1; }),
      paint("one texel", S, [](int x, int y) { return x == 30 && y == 5; }),
      paint("scattered texels", S, [](int x, int y) { return (x * 31 + y * 17) % 97 == 0; }),
      paint("all shown", S, [](int, int) { return true; }),
  };
  for (const Picture& p : table)
    for (int margin : {0, 3})
      for (int corners : {4, 8}) expectOutlineHolds(p, {12, 48}, margin, corners, false);
}

TEST(TreeOutline, NothingShownNeedsNoPiece) {
  const Picture empty = paint("empty", 32, [](int, int) { return false; });
  EXPECT_TRUE(pictureOutline(empty.rgba, 32).empty());
  EXPECT_TRUE(pictureOutline({}, 32).empty());  // too short for its size
}

TEST(TreeOutline, TreePicturesLieInsideTheirOutlinesAndTheOutlinesSaveArea) {
  for (const TreePicture& t : treePictures()) {
    if (t.type != "png") continue;  // the two pictures no model is cut to
    const Picture p{t.name, t.size, t.rgba};
    expectOutlineHolds(p, {40, 160}, 3, 8, true);
    double area = 0;
    for (const OutlinePiece& piece : pictureOutline(t.rgba, t.size)) area += uprightArea(piece);
    EXPECT_LT(area, 0.75) << t.name;  // of the whole picture's 1
  }
}
