#include "course/render/SkyReflection.h"

#include <algorithm>
#include <cmath>

namespace courserender {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void skyDomeTexel(const float d[3], float& s, float& t) {
  // The dome point in direction d lies where (x, y / height, z) is on the unit sphere.
  const double x = d[0], y = d[1] / static_cast<double>(kSkyDomeHeight), z = d[2];
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len <= 0) {
    s = 0;
    t = 0.5f;
    return;
  }
  double turn = std::atan2(x, z) / (2 * kPi);
  if (turn < 0) turn += 1;
  s = static_cast<float>(turn);
  t = static_cast<float>(std::asin(std::clamp(y / len, -1.0, 1.0)) / kPi + 0.5);
}

void cubeTexelDirection(int face, int i, int j, int n, float d[3]) {
  const float sc = 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 1;
  const float tc = 2 * (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - 1;
  // The inverse of the GL's face selection: on face f the major axis is ±1 and the face's
  // s and t come from the other two axes as the GL's table gives them.
  switch (face) {
    case 0: d[0] = 1, d[1] = -tc, d[2] = -sc; break;
    case 1: d[0] = -1, d[1] = -tc, d[2] = sc; break;
    case 2: d[0] = sc, d[1] = 1, d[2] = tc; break;
    case 3: d[0] = sc, d[1] = -1, d[2] = -tc; break;
    case 4: d[0] = sc, d[1] = -tc, d[2] = 1; break;
    default: d[0] = -sc, d[1] = -tc, d[2] = -1; break;
  }
}

std::vector<uint8_t> skyCubeFaces(const uint8_t* sky, int w, int h, int n) {
  std::vector<uint8_t> out(static_cast<size_t>(6) * n * n * 4);
  if (sky == nullptr || w <= 0 || h <= 0 || n <= 0) return out;
  auto texel = [&](int x, int y, int k) {
    return static_cast<float>(sky[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k)]);
  };
  uint8_t* o = out.data();
  for (int face = 0; face < 6; ++face)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i, o += 4) {
        float d[3], s, t;
        cubeTexelDirection(face, i, j, n, d);
        skyDomeTexel(d, s, t);
        // Texel centres at (k + ½) / size: s wraps round, t stops at the poles.
        const float fx = s * static_cast<float>(w) - 0.5f, fy = std::clamp(t * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
        const int x0f = static_cast<int>(std::floor(fx));
        const float ax = fx - static_cast<float>(x0f);
        const int x0 = ((x0f % w) + w) % w, x1 = (x0 + 1) % w;
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
        const float ay = fy - static_cast<float>(y0);
        for (int k = 0; k < 4; ++k) {
          const float top = texel(x0, y1, k) * (1 - ax) + texel(x1, y1, k) * ax;
          const float bottom = texel(x0, y0, k) * (1 - ax) + texel(x1, y0, k) * ax;
          o[k] = static_cast<uint8_t>(std::clamp(bottom * (1 - ay) + top * ay + 0.5f, 0.0f, 255.0f));
        }
      }
  return out;
}

void mirroredSkyCoordinates(const MirroredDome& dome, const float eye[3], const float p[3], float out[3]) {
  // Mirrored about y = 0 (the dome's centre lies on it), then the dome's turn undone: a vector
  // v goes to (c·vx − s·vz, −vy, s·vx + c·vz).
  const double a = static_cast<double>(dome.turnDegrees) * kPi / 180;
  const double c = std::cos(a), s = std::sin(a);
  auto toDome = [c, s](double x, double y, double z, double v[3]) {
    v[0] = c * x - s * z;
    v[1] = -y;
    v[2] = s * x + c * z;
  };
  // The mirrored eye's offset from the centre, and the mirrored ray.
  double o[3], d[3];
  toDome(static_cast<double>(eye[0]) - dome.centre[0], eye[1], static_cast<double>(eye[2]) - dome.centre[2], o);
  toDome(static_cast<double>(p[0]) - eye[0], static_cast<double>(p[1]) - eye[1], static_cast<double>(p[2]) - eye[2], d);
  // Where o + t·d meets the dome: |(x, y / height, z)| = radius.
  const double h = static_cast<double>(kSkyDomeHeight), r = dome.radius;
  const double os[3] = {o[0] / r, o[1] / (h * r), o[2] / r}, ds[3] = {d[0] / r, d[1] / (h * r), d[2] / r};
  const double qa = ds[0] * ds[0] + ds[1] * ds[1] + ds[2] * ds[2];
  const double qb = 2 * (os[0] * ds[0] + os[1] * ds[1] + os[2] * ds[2]);
  const double qc = os[0] * os[0] + os[1] * os[1] + os[2] * os[2] - 1;
  const double disc = qb * qb - 4 * qa * qc;
  double k = 0;  // no hit (the eye outside the dome, or p at the eye): the ray's own direction
  if (qa > 0 && disc >= 0) {
    const double t = (-qb + std::sqrt(disc)) / (2 * qa);
    if (t > 0) k = 1 / t;
  }
  // (o + t·d) / t.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(d[i] + o[i] * k);
}

}  // namespace courserender
