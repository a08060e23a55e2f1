/*
 * Paints the club textures procedurally and deterministically. Each pixel's centre is mapped to u,
 * v in 0..1 within its part. A per-part function then builds its colour from the Finish colours,
 * pattern terms, the tubeLight shading and per-pixel grain taken from an integer hash. paintPart
 * clamps the result to bytes and writes it into a strided RGB buffer. atlas puts the four parts
 * side by side, and partPicture fills a whole picture with one part. Because nothing holds state,
 * the same inputs always give the same bytes.
 */
#include "tools/modelgen/club_pictures.h"

#include <algorithm>
#include <cmath>

namespace clubpics {
namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Grain in -1..1 for pixel (x, y) of a part.
double grain(int x, int y, uint32_t seed) {
  // Taking the hash modulo 2001 gives 0..2000, which maps to -1..1 in steps of 0.001; for example,
  // 1500 gives 0.5. Each part passes its own seed, so their grains do not line up.
  return (hash(static_cast<uint32_t>(y) * 7919u + static_cast<uint32_t>(x) * 104729u + seed) % 2001) / 1000.0 - 1.0;
}

double smooth(double e0, double e1, double x) {
  // The Hermite smoothstep: 0 up to e0, 1 from e1 on, and 0.5 halfway between. e0 and e1 must
  // differ.
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

struct Col {
  double r, g, b;
};

Col col(Rgb c) { return {double(c.r), double(c.g), double(c.b)}; }
Col mix(Col a, Col b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Col scale(Col a, double s) { return {a.r * s, a.g * s, a.b * s}; }

// Light across a tube: bright stripe a little left of the middle, dark at the sides.
double tubeLight(double u) {
  const double a = (u - 0.42) * 2.2;
  // About 1.2 at u 0.42, where both the peak and the cosine are near their highest, and about 0.55
  // at u 0 and u 1.
  return 0.55 + 0.5 * std::exp(-a * a * 6.0) + 0.15 * std::cos((u - 0.5) * kPi);
}

Col gripAt(const Finish& f, double u, double v, int x, int y) {
  Col c = col(f.grip);
  // Wrap pattern: fine diagonal ridges around the grip.
  const double ridge = 0.5 + 0.5 * std::sin(2 * kPi * (u * 6 + v * 22));
  // ridge runs 0..1, so the grip is scaled by 0.82..1.12.
  c = scale(c, 0.82 + 0.3 * ridge);
  // Accent band next to the butt, a thin line at the grip's lower end.
  if (v > 0.6 && v < 0.68) c = mix(c, col(f.accent), smooth(0.6, 0.61, v) * (1 - smooth(0.67, 0.68, v)));
  if (v > 0.33 && v < 0.345) c = mix(c, col(f.accent), 0.7);
  // Butt cap.
  if (v > 0.72) c = scale(col(f.grip), 0.7);
  c = scale(c, 0.8 + 0.35 * tubeLight(u));
  const double g = grain(x, y, 11) * 6;
  return {c.r + g, c.g + g, c.b + g};
}

Col shaftAt(const Finish& f, double u, double v, int x, int y) {
  Col c = scale(col(f.shaft), 0.55 + 0.55 * tubeLight(u));
  // Ferrule at the hosel end and a thin band under the grip.
  if (v < 0.335) c = {28, 28, 30};
  if (v > 0.655 && v < 0.67) c = scale(c, 0.6);
  const double g = grain(x, y, 23) * 3;
  return {c.r + g, c.g + g, c.b + g};
}

Col headAt(const Finish& f, double u, double v, int x, int y) {
  Col c = col(f.head);
  if (f.woodGrain) {
    // Laminated wood: wavy rings along the head.
    const double ring = std::sin(2 * kPi * (v * 9 + 0.35 * std::sin(u * 2 * kPi * 2) + 0.1 * std::sin(v * 31)));
    c = scale(c, 0.9 + 0.12 * ring);
  } else {
    // Brushed metal: streaks across u, a soft cavity shadow in the middle.
    const double brush = grain(0, y, 37) * 0.06 + grain(x / 4, y, 41) * 0.03;
    // The cavity darkens most at the centre: u = v = 0.5 gives a factor of 0.88.
    const double cavity = 1 - 0.12 * std::exp(-std::pow((v - 0.5) / 0.18, 2) - std::pow((u - 0.5) / 0.25, 2));
    c = scale(c, (0.92 + brush) * cavity);
  }
  c = scale(c, 0.85 + 0.25 * tubeLight(u));
  // A thin sole line near each end.
  if (std::fabs(v - 0.78) < 0.012 || std::fabs(v - 0.22) < 0.012) c = scale(c, 0.75);
  const double g = grain(x, y, 53) * 4;
  return {c.r + g, c.g + g, c.b + g};
}

Col faceAt(const Finish& f, double u, double v, int x, int y) {
  Col c = col(f.face);
  // Soft windows over u 0.24..0.76 and v 0.22..0.78 that mark the insert.
  const double inU = smooth(0.24, 0.28, u) * (1 - smooth(0.72, 0.76, u));
  const double inV = smooth(0.22, 0.26, v) * (1 - smooth(0.74, 0.78, v));
  switch (f.faceStyle) {
    case FaceStyle::IronGrooves: {
      // Milled face with horizontal score lines in the hitting area.
      const double mill = 0.5 + 0.5 * std::sin(2 * kPi * (u * 40 + v * 3));
      c = scale(c, 0.94 + 0.06 * mill);
      // 18 score lines across v; a pixel is on a line when its position within the line period
      // lies within 0.09 of the middle.
      const double lines = std::fabs(std::fmod(v * 18.0, 1.0) - 0.5) < 0.09 ? 1.0 : 0.0;
      const double area = smooth(0.3, 0.33, u) * (1 - smooth(0.67, 0.7, u)) * smooth(0.3, 0.32, v) * (1 - smooth(0.7, 0.72, v));
      c = scale(c, 1 - 0.45 * lines * area);
      break;
    }
    case FaceStyle::WoodInsert:
    case FaceStyle::DriverFace: {
      const bool driver = f.faceStyle == FaceStyle::DriverFace;
      // Face plate with an insert and fine horizontal lines; a sweet-spot mark.
      const double insert = inU * inV;
      const Col plate = driver ? Col{70, 74, 84} : Col{40, 34, 30};
      c = mix(c, plate, insert * 0.7);
      const double lines = std::fabs(std::fmod(v * 26.0, 1.0) - 0.5) < 0.08 ? 1.0 : 0.0;
      c = scale(c, 1 - 0.3 * lines * insert);
      const double du = (u - 0.5) / 0.05, dv = (v - 0.5) / 0.05;
      // A circle of radius 0.05 in u and v at the face centre.
      if (du * du + dv * dv < 1) c = mix(c, driver ? Col{200, 40, 40} : Col{220, 200, 150}, 0.6);
      break;
    }
    case FaceStyle::PutterInsert: {
      // Dark insert with fine milled lines, a white sight line above it.
      const double insert = inU * inV;
      c = mix(c, Col{30, 30, 36}, insert * 0.85);
      const double mill = std::fabs(std::fmod(v * 40.0, 1.0) - 0.5) < 0.2 ? 1.0 : 0.0;
      c = scale(c, 1 - 0.2 * mill * insert);
      // The sight line overwrites the colour completely, but only for v below 0.3.
      if (std::fabs(u - 0.5) < 0.012 && v < 0.3) c = {235, 235, 235};
      break;
    }
  }
  const double g = grain(x, y, 71) * 4;
  return {c.r + g, c.g + g, c.b + g};
}

}  // namespace

Finish driverFinish() {
  // Fields in declaration order: grip, accent, shaft, head, face, wood grain, face style.
  return {{28, 28, 30}, {200, 40, 40}, {60, 62, 70}, {30, 32, 40}, {60, 62, 70}, false, FaceStyle::DriverFace};
}
Finish woodFinish() {
  return {{28, 28, 30}, {200, 40, 40}, {60, 62, 70}, {130, 80, 40}, {150, 100, 55}, true, FaceStyle::WoodInsert};
}
Finish ironFinish() {
  return {{28, 28, 30}, {140, 140, 150}, {185, 190, 200}, {200, 204, 210}, {170, 174, 180}, false, FaceStyle::IronGrooves};
}
Finish wedgeFinish() {
  return {{28, 28, 30}, {60, 110, 200}, {185, 190, 200}, {190, 170, 130}, {165, 150, 120}, false, FaceStyle::IronGrooves};
}
Finish putterFinish() {
  return {{40, 40, 44}, {230, 230, 230}, {185, 190, 200}, {110, 112, 118}, {215, 215, 220}, false, FaceStyle::PutterInsert};
}

// x and y passed to the part functions are local to the part, so its grain does not depend on x0.
// The caller must make sure x0 + width fits within stride and that the buffer holds height rows.
void paintPart(Part part, const Finish& finish, uint8_t* rgb, int stride, int x0, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const double v = (y + 0.5) / height;
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      Col c{};
      switch (part) {
        case Part::Grip: c = gripAt(finish, u, v, x, y); break;
        case Part::Shaft: c = shaftAt(finish, u, v, x, y); break;
        case Part::Head: c = headAt(finish, u, v, x, y); break;
        case Part::Face: c = faceAt(finish, u, v, x, y); break;
      }
      uint8_t* p = rgb + (static_cast<std::size_t>(y) * stride + x0 + x) * 3;
      // Rounded and clamped, because scaling and grain can push a channel outside 0..255.
      p[0] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
      p[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
      p[2] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
    }
  }
}

std::vector<uint8_t> atlas(const Finish& finish, int size) {
  std::vector<uint8_t> px(static_cast<std::size_t>(size) * size * 3);
  const Part parts[4] = {Part::Grip, Part::Shaft, Part::Head, Part::Face};
  for (int b = 0; b < 4; ++b) {
    // Integer band edges cover every column. For example, size 510 gives edges 0, 127, 255, 382,
    // 510.
    const int x0 = b * size / 4, x1 = (b + 1) * size / 4;
    paintPart(parts[b], finish, px.data(), size, x0, x1 - x0, size);
  }
  return px;
}

std::vector<uint8_t> partPicture(Part part, const Finish& finish, int size) {
  std::vector<uint8_t> px(static_cast<std::size_t>(size) * size * 3);
  paintPart(part, finish, px.data(), size, 0, size, size);
  return px;
}

}  // namespace clubpics
