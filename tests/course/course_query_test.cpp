// Terrain queries and the ground class at a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/course/course_helpers.h"

using coursefixture::CourseSpec;
using namespace coursetest;

namespace {

// A bare grid of the given size for the index arithmetic.
std::unique_ptr<level> gridOf(int lx, int ly) {
  auto c = std::make_unique<level>();
  c->levelx = lx;
  c->levely = ly;
  c->levelScale = 5;
  c->levelScaleZ = 5;
  c->boardx = 565;
  return c;
}

}  // namespace

TEST(CourseQuery, WhichTriaClampsLikeTheVertexSlots) {
  struct Case {
    int lx, ly, x, z, want;
  } cases[] = {{100, 100, 3, 7, 614}, {100, 100, 3, 0, 602}, {100, 100, -2, 7, 214},
               {100, 50, 90, 10, 8020}, {100, 50, 80, 10, 8020}, {100, 50, 5, 60, 600}};
  for (const Case& k : cases) {
    auto c = gridOf(k.lx, k.ly);
    EXPECT_EQ(c->whichTria(k.x, k.z), k.want) << k.x << "," << k.z;
    // The slot of a grid vertex is the same number.
    EXPECT_EQ(c->vertexSlot(-5.0f * k.x, 5.0f * k.z), k.want);
  }
}

// The whole mirrored board is in bounds, with 240 units of grace around it.
TEST(CourseQuery, OutOfBoundsLimits) {
  auto c = gridOf(100, 40);
  struct Case {
    float x, y;
    int want;
  } cases[] = {{240, 0, 1}, {-740, 0, 1}, {-740.01f, 0, -1}, {240.01f, 0, -1}, {-300, 200, 1},
               {0, 440, 1}, {0, 440.01f, -1}, {0, -240, 1}, {0, -241, -1}};
  for (const Case& k : cases) EXPECT_EQ(c->checkOutOfBounds(k.x, k.y), k.want) << k.x << "," << k.y;
}

TEST(CourseQuery, HeightsNormalsAndEdges) {
  RecordingView view;
  auto c = loaded(CourseSpec{}, &view);
  const int t = 2 * (5 * c->levely + 5) + 1;
  const tagTRIANGLE& tri = c->triangles[static_cast<size_t>(t)];
  for (const VERTEXTARNWICK& v : tri.vertex) EXPECT_NEAR(c->getY(ZvVector(v.x, 0, v.z), t), v.y, 1e-3);
  // findHeight: the foot of the perpendicular lies on the plane; t1 = -1 uses triangle 0.
  const VECTOR above = ZvVector(tri.vertex[0].x - 1, 300, tri.vertex[0].z + 1);
  const float h = c->findHeight(above, ZvVector(0, 0, 0), 0.001f, t, t, 0);
  EXPECT_LT(h, 300);
  EXPECT_EQ(c->findHeight(above, {}, 0, -1, 0, 0), c->findHeight(above, {}, 0, 0, 0, 0));
  EXPECT_EQ(c->getNormal(t).y, tri.normal.y);
  EXPECT_EQ(c->returnY(t), tri.vertex[0].y);
  EXPECT_TRUE(c->edge(2 * c->levely + 3));
  EXPECT_TRUE(c->edge(4 * c->levely));
  EXPECT_FALSE(c->edge(t));
  // Out-of-range triangles give neutral answers instead of reading past the array.
  EXPECT_EQ(c->getY(ZvVector(0, 7, 0), c->triangleCount()), 7);
  EXPECT_EQ(c->getNormal(-3).y, 0);
  EXPECT_FLOAT_EQ(c->dot(ZvVector(1, 2, 3), ZvVector(4, 5, 6)), 32);
  const VECTOR n = c->getNormalplus(ZvVector(1, 0, 0), ZvVector(0, 0, 1));
  EXPECT_FLOAT_EQ(n.y, 1);  // the unit normal of b x a = z x x
  EXPECT_FLOAT_EQ(c->normalize(ZvVector(0, 3, 4)).z, 0.8f);
}

TEST(CourseQuery, GroundClassOnBothHalvesOfEveryCell) {
  RecordingView view;
  CourseSpec spec;
  spec.ground = [](int c, int r, int half) { return (c + r + half) % 5; };
  auto c = loaded(spec, &view);
  const int lx = c->levelx, ly = c->levely;
  // Inner cells, away from the moved strips: the point's half decides the triangle.
  for (int col = 2; col < lx - 3; ++col) {
    for (int row = 2; row < ly; ++row) {
      const float x0 = -5.0f * (col + 1), z0 = 5.0f * row;  // the cell's (minX, minZ) corner
      const int first = 2 * (col * ly + row);
      struct P {
        float dx, dz;
        int half;
      } points[] = {{4, 1, 0}, {2.5f, 2.5f, 0}, {1, 4, 1}, {0, 0, 0}, {0.1f, 4.9f, 1}, {4.9f, 0, 0}};
      for (const P& p : points) {
        const int t = c->textureOn(x0 + p.dx, z0 + p.dz);
        EXPECT_EQ(t, first + p.half) << col << "," << row << " " << p.dx << "," << p.dz;
        EXPECT_EQ(c->textureOn2(), (col + row + p.half) % 5);
        // The triangle found holds the point: barycentric coordinates in the ground plane.
        const tagTRIANGLE& tri = c->triangles[static_cast<size_t>(t)];
        const float px = x0 + p.dx, pz = z0 + p.dz;
        const float ax = tri.vertex[0].x, az = tri.vertex[0].z, bx = tri.vertex[1].x, bz = tri.vertex[1].z,
                    cx = tri.vertex[2].x, cz = tri.vertex[2].z;
        const float det = (bz - cz) * (ax - cx) + (cx - bx) * (az - cz);
        const float l0 = ((bz - cz) * (px - cx) + (cx - bx) * (pz - cz)) / det;
        const float l1 = ((cz - az) * (px - cx) + (ax - cx) * (pz - cz)) / det;
        EXPECT_GE(l0, -1e-4f);
        EXPECT_GE(l1, -1e-4f);
        EXPECT_GE(1 - l0 - l1, -1e-4f);
      }
    }
  }
  // A point off the board fails and keeps the previous class.
  c->textureOn(-5.0f * 5 - 1, 5.0f * 4 + 1);
  const int before = c->textureOn2();
  EXPECT_EQ(c->textureOn(-5.0f * lx - 700, 20), -1);
  EXPECT_EQ(c->textureOn(-20, 5.0f * ly + 600), -1);
  EXPECT_EQ(c->textureOn2(), before);
  EXPECT_EQ(c->textureOn(NAN, 20), -1);
  // At x >= 0 the stretched column 1 answers.
  const int t = c->textureOn(100, 5.0f * 4 + 1);
  EXPECT_GE(t, 2 * ly);
  EXPECT_LT(t, 4 * ly);
}

// The index must give exactly the scan's answer: at every triangle's centre, corners, edge
// midpoints, and on random points over and around the board.
TEST(CourseQuery, IndexedLookupEqualsTheScan) {
  RecordingView view;
  for (int variant = 0; variant < 3; ++variant) {
    CourseSpec spec;
    spec.cellsX = variant == 0 ? 32 : (variant == 1 ? 7 : 40);
    spec.cellsZ = variant == 0 ? 32 : (variant == 1 ? 3 : 25);
    spec.ground = [](int c, int r, int h) { return (c * 3 + r + h) % 5; };
    spec.height = [](int gx, int gz) { return (gx * 37 + gz * 11) % 256; };
    auto c = loaded(spec, &view);
    int checked = 0;
    auto same = [&](float x, float z) {
      const int a = c->textureOnNew(x, z);
      const int ca = c->textureOn2();
      const int b = c->textureOnScan(x, z);
      const int cb = c->textureOn2();
      ASSERT_EQ(a, b) << "at " << x << ", " << z;
      ASSERT_EQ(ca, cb);
      ++checked;
    };
    for (const tagTRIANGLE& t : c->triangles) {
      const VECTOR m = centroid(t);
      same(m.x, m.z);
      for (int k = 0; k < 3; ++k) {
        const VERTEXTARNWICK& p = t.vertex[k];
        const VERTEXTARNWICK& q = t.vertex[(k + 1) % 3];
        same(p.x, p.z);
        same((p.x + q.x) / 2, (p.z + q.z) / 2);
      }
    }
    srand(7);
    for (int i = 0; i < 20000; ++i) {
      const float x = (rand() % 100000) / 100000.0f * (5.0f * spec.cellsX + 1400) - 5.0f * spec.cellsX - 700;
      const float z = (rand() % 100000) / 100000.0f * (5.0f * spec.cellsZ + 1400) - 700;
      same(x, z);
      same(std::round(x), std::round(z));
    }
    EXPECT_GT(checked, 40000);
  }
}
