// The sky's mirror image on the water bed, without GL: the dome's texture mapping, the cube
// map's faces and the coordinates that find the mirrored dome's point through the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "course/render/ObjectGeometry.h"
#include "course/render/SkyReflection.h"

using namespace courserender;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The distance between two values of s, which wraps round at 1.
float turnApart(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 1 - d);
}

// Column-major 4×4 matrices composed as glTranslatef, glRotatef (about y) and glScalef do.
struct Mat {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat operator*(const Mat& b) const {
    Mat r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
  void apply(const double in[3], double out[3]) const {
    for (int row = 0; row < 3; ++row) out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row];
  }
};
Mat translate(double x, double y, double z) {
  Mat t;
  t.m[12] = x, t.m[13] = y, t.m[14] = z;
  return t;
}
Mat rotateY(double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  Mat r;
  r.m[0] = c, r.m[2] = -s, r.m[8] = s, r.m[10] = c;
  return r;
}
Mat scale(double x, double y, double z) {
  Mat r;
  r.m[0] = x, r.m[5] = y, r.m[10] = z;
  return r;
}

class KeepVertices final : public VertexSink {
 public:
  std::vector<RenderVertex> v;
  void vertex(const RenderVertex& x) override { v.push_back(x); }
};

}  // namespace

TEST(SkyDomeTexel, DirectionsGiveTheDomesTextureCoordinates) {
  struct Case {
    float d[3];
    float s, t;
  } const cases[] = {
      // Round the horizon: the partial dome's row there.
      {{0, 0, 1}, 0, 0.4f},      {{1, 0, 0}, 0.25f, 0.4f},    {{0, 0, -1}, 0.5f, 0.4f},
      {{-1, 0, 0}, 0.75f, 0.4f},
      // Past the partial dome's ends the poles keep its first and last rows.
      {{0, 5, 0}, -1, 1.0875f},  {{0, -2, 0}, -1, -0.1f},
      // The dome is 1.2 times as high as wide: 1.2 up for 1 across is half way to the top (a
      // quarter of the way from the bottom is the partial dome's lowest row; 30 degrees down is a
      // third of the texture below the horizon's row).
      {{0, 1.2f, 1}, 0, 0.9f},   {{3, -3.6f, 0}, 0.25f, -0.1f}, {{0, -0.6f, 0.8660254f}, 0, 0.4f - 1.0f / 3},
  };
  for (const Case& k : cases) {
    float s = -1, t = -1;
    skyDomeTexel(k.d, s, t);
    EXPECT_NEAR(t, k.t, 1e-5f) << k.d[0] << " " << k.d[1] << " " << k.d[2];
    if (k.s >= 0) {
      EXPECT_NEAR(turnApart(s, k.s), 0, 1e-5f) << k.d[0] << " " << k.d[1] << " " << k.d[2];
    }
  }
}

// Each vertex of the mirrored dome, placed as the mirror path draws it (translate to the dome's
// place, turn, mirror, scale), is found again from any point on the way from the eye to it: the
// coordinates made for that point look up the vertex's own texture coordinates. Eyes well away
// from the dome's centre and high above the mirror plane, as on the holes.
TEST(MirroredSkyCoordinates, FindEachMirroredDomeVertexFromPointsOnTheWayToIt) {
  KeepVertices dome;
  emitSkyDome(true, dome);
  ASSERT_GT(dome.v.size(), 1000u);
  struct Case {
    float eye[3];
    float turn, radius;
  } const cases[] = {
      {{-133, 0.5f, 100}, 0, 800},     // at the centre: the plain mirrored ray
      {{-98, 78, 82}, 37.5f, 800},     // a tee, high over the mirror plane
      {{-217, 70, 463}, 200, 800},     // far off the centre, the sky turned round
      {{-400, 40, -300}, -725, 864},   // a larger dome, a turn of more than a circle
  };
  for (const Case& k : cases) {
    MirroredDome mirrored;
    mirrored.centre[0] = static_cast<float>(skyOffsetX(static_cast<int>(k.radius)));
    mirrored.centre[2] = 100;
    mirrored.radius = k.radius;
    mirrored.turnDegrees = k.turn;
    const Mat place = translate(mirrored.centre[0], 0, 100) * rotateY(k.turn) * scale(1, -1, 1) *
                      scale(k.radius, kSkyDomeHeight * k.radius, k.radius);
    const MirroredSkyCoordinates toSky(mirrored, k.eye);
    int checked = 0;
    for (size_t i = 0; i < dome.v.size(); i += 7) {
      const RenderVertex& u = dome.v[i];
      if (std::fabs(u.y) > 0.999f) continue;  // at the poles s is any
      const double unit[3] = {u.x, u.y, u.z};
      double q[3];
      place.apply(unit, q);
      for (double along : {0.05, 0.3, 0.9}) {
        const float p[3] = {static_cast<float>(k.eye[0] + along * (q[0] - k.eye[0])),
                            static_cast<float>(k.eye[1] + along * (q[1] - k.eye[1])),
                            static_cast<float>(k.eye[2] + along * (q[2] - k.eye[2]))};
        float v[3], s, t;
        toSky(p, v);
        skyDomeTexel(v, s, t);
        ASSERT_NEAR(t, u.t0, 2e-4f) << "eye " << k.eye[0] << "," << k.eye[1] << "," << k.eye[2] << " vertex " << i;
        ASSERT_NEAR(turnApart(s, u.s0), 0, 2e-4f) << "eye " << k.eye[0] << "," << k.eye[1] << "," << k.eye[2]
                                                  << " vertex " << i;
        ++checked;
      }
    }
    EXPECT_GT(checked, 300);
  }
}

// Across a polygon the GL interpolates the coordinates between its corners. Along a skirt that
// runs from under a hundred units of the eye out past the dome, the interpolated coordinates
// stay within half a degree of the ones made for each point (unit vectors towards the dome's
// point, interpolated so, would stray by 13 degrees here).
TEST(MirroredSkyCoordinates, InterpolatedAlongALongSkirtTheyStayCloseToEachPointsOwn) {
  MirroredDome mirrored;
  mirrored.centre[0] = -133;
  mirrored.centre[2] = 100;
  mirrored.radius = 800;
  mirrored.turnDegrees = 20;
  const float eye[3] = {-217, 70, 463};
  const float nearEnd[3] = {-150, 20, 550}, farEnd[3] = {-150, 20, 1500};
  const MirroredSkyCoordinates toSky(mirrored, eye);
  float a[3], b[3];
  toSky(nearEnd, a);
  toSky(farEnd, b);
  double worst = 0;
  for (int k = 1; k < 50; ++k) {
    const float f = static_cast<float>(k) / 50;
    const float p[3] = {nearEnd[0] + f * (farEnd[0] - nearEnd[0]), nearEnd[1] + f * (farEnd[1] - nearEnd[1]),
                        nearEnd[2] + f * (farEnd[2] - nearEnd[2])};
    float own[3];
    toSky(p, own);
    const float lerp[3] = {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
    const double dot = static_cast<double>(own[0]) * lerp[0] + static_cast<double>(own[1]) * lerp[1] +
                       static_cast<double>(own[2]) * lerp[2];
    const double na = std::sqrt(static_cast<double>(own[0]) * own[0] + static_cast<double>(own[1]) * own[1] +
                                static_cast<double>(own[2]) * own[2]);
    const double nb = std::sqrt(static_cast<double>(lerp[0]) * lerp[0] + static_cast<double>(lerp[1]) * lerp[1] +
                                static_cast<double>(lerp[2]) * lerp[2]);
    worst = std::max(worst, std::acos(std::clamp(dot / (na * nb), -1.0, 1.0)) * 180 / kPi);
  }
  EXPECT_LT(worst, 0.5);
}

// The faces hold, at the texel the GL picks for a direction (its face selection table, written
// out here), the sky texel the dome shows in that direction. The sky is a smooth pattern that
// tells s and t apart, so a face turned or flipped shows.
TEST(SkyCubeFaces, TheTexelTheGlPicksForADirectionHoldsTheSkyThere) {
  constexpr int W = 128, H = 64, N = 64;
  auto pattern = [](double s, double t, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(std::lround(127.5 + 120 * std::sin(2 * kPi * s)));
    out[1] = static_cast<uint8_t>(std::lround(127.5 + 120 * std::cos(2 * kPi * s)));
    out[2] = static_cast<uint8_t>(std::lround(10 + 235 * t));
    out[3] = t > 0.6 ? 191 : 255;
  };
  std::vector<uint8_t> sky(W * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) pattern((x + 0.5) / W, (y + 0.5) / H, &sky[(static_cast<size_t>(y) * W + x) * 4]);
  const std::vector<uint8_t> faces = skyCubeFaces(sky.data(), W, H, N);
  ASSERT_EQ(faces.size(), static_cast<size_t>(6 * N * N * 4));
  int checked = 0;
  for (int a = 0; a < 40; ++a)
    for (int b = 3; b < 18; ++b) {  // within 63° of the horizon: nearer the poles s turns fast across a texel
      const double lon = 2 * kPi * a / 40 + 0.01, lat = kPi * b / 20 - kPi / 2;
      const double r[3] = {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
      // The GL's table: the major axis picks the face; sc, tc over it give the face's s, t.
      const double ax = std::fabs(r[0]), ay = std::fabs(r[1]), az = std::fabs(r[2]);
      int face;
      double sc, tc, ma;
      if (ax >= ay && ax >= az) {
        face = r[0] > 0 ? 0 : 1, ma = ax, sc = r[0] > 0 ? -r[2] : r[2], tc = -r[1];
      } else if (ay >= az) {
        face = r[1] > 0 ? 2 : 3, ma = ay, sc = r[0], tc = r[1] > 0 ? r[2] : -r[2];
      } else {
        face = r[2] > 0 ? 4 : 5, ma = az, sc = r[2] > 0 ? r[0] : -r[0], tc = -r[1];
      }
      const int i = std::clamp(static_cast<int>((sc / ma + 1) / 2 * N), 0, N - 1);
      const int j = std::clamp(static_cast<int>((tc / ma + 1) / 2 * N), 0, N - 1);
      const uint8_t* got = &faces[((static_cast<size_t>(face) * N + j) * N + i) * 4];
      const float d[3] = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
      float s, t;
      skyDomeTexel(d, s, t);
      // The texture repeats: t past 0 or 1 shows the rows from the other end.
      const float row = t - std::floor(t);
      if (std::fabs(row - 0.6f) < 0.03f || row < 0.03f || row > 0.97f) continue;  // the alpha's step, the seam
      uint8_t want[4];
      pattern(s, row, want);
      for (int k = 0; k < 4; ++k)
        ASSERT_NEAR(got[k], want[k], 12) << "face " << face << " texel " << i << "," << j << " channel " << k;
      ++checked;
    }
  EXPECT_GT(checked, 500);
}
