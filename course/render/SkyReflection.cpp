#include "course/render/SkyReflection.h"

#include <algorithm>
#include <cmath>

#include "course/render/ObjectGeometry.h"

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
  t = static_cast<float>(skyDomeT(std::asin(std::clamp(y / len, -1.0, 1.0)) / kPi + 0.5, true));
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
        // Texel centres at (k + ½) / size; both s and t wrap round, as the dome's texture
        // repeats (its t runs past 0 and 1 at the partial dome's ends).
        const float fx = s * static_cast<float>(w) - 0.5f, fy = t * static_cast<float>(h) - 0.5f;
        const int x0f = static_cast<int>(std::floor(fx)), y0f = static_cast<int>(std::floor(fy));
        const float ax = fx - static_cast<float>(x0f), ay = fy - static_cast<float>(y0f);
        const int x0 = ((x0f % w) + w) % w, x1 = (x0 + 1) % w;
        const int y0 = ((y0f % h) + h) % h, y1 = (y0 + 1) % h;
        for (int k = 0; k < 4; ++k) {
          const float top = texel(x0, y1, k) * (1 - ax) + texel(x1, y1, k) * ax;
          const float bottom = texel(x0, y0, k) * (1 - ax) + texel(x1, y0, k) * ax;
          o[k] = static_cast<uint8_t>(std::clamp(bottom * (1 - ay) + top * ay + 0.5f, 0.0f, 255.0f));
        }
      }
  return out;
}

MirroredSkyCoordinates::MirroredSkyCoordinates(const MirroredDome& dome, const float eye[3]) {
  const double a = static_cast<double>(dome.turnDegrees) * kPi / 180;
  cos_ = std::cos(a);
  sin_ = std::sin(a);
  for (int k = 0; k < 3; ++k) eye_[k] = eye[k];
  // Mirrored about y = 0 (the dome's centre lies on it), then the dome's turn undone: a vector
  // v goes to (c·vx − s·vz, −vy, s·vx + c·vz).
  const double x = eye_[0] - dome.centre[0], z = eye_[2] - dome.centre[2];
  o_[0] = cos_ * x - sin_ * z;
  o_[1] = -eye_[1];
  o_[2] = sin_ * x + cos_ * z;
  // Where o + t·d meets the dome: |(x, y / height, z)| = radius.
  const double r = dome.radius;
  scale_[0] = scale_[2] = 1 / r;
  scale_[1] = 1 / (static_cast<double>(kSkyDomeHeight) * r);
  for (int k = 0; k < 3; ++k) os_[k] = o_[k] * scale_[k];
  oc_ = os_[0] * os_[0] + os_[1] * os_[1] + os_[2] * os_[2] - 1;
}

void MirroredSkyCoordinates::operator()(const float p[3], float out[3]) const {
  const double x = p[0] - eye_[0], y = p[1] - eye_[1], z = p[2] - eye_[2];
  const double d[3] = {cos_ * x - sin_ * z, -y, sin_ * x + cos_ * z};
  const double ds[3] = {d[0] * scale_[0], d[1] * scale_[1], d[2] * scale_[2]};
  const double qa = ds[0] * ds[0] + ds[1] * ds[1] + ds[2] * ds[2];
  const double qb = 2 * (os_[0] * ds[0] + os_[1] * ds[1] + os_[2] * ds[2]);
  const double disc = qb * qb - 4 * qa * oc_;
  double k = 0;  // no hit (the eye outside the dome, or p at the eye): the ray's own direction
  if (qa > 0 && disc >= 0) {
    const double t = (-qb + std::sqrt(disc)) / (2 * qa);
    if (t > 0) k = 1 / t;
  }
  // (o + t·d) / t.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(d[i] + o_[i] * k);
}

}  // namespace courserender
