// Drawing surface and procedural helpers of golftextures: a float RGBA canvas, tileable noise,
// anti-aliased strokes and discs (optionally wrapping around the edges), stroke glyphs, and
// PNG/JPEG encoding. Everything is a pure function of its arguments, so pictures come out the
// same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golftextures {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};

Col rgb(int r, int g, int b, double a = 1.0);
Col mix(const Col& x, const Col& y, double t);
Col shade(const Col& c, double s);  // rgb times s, alpha kept
double clamp01(double v);
double smoothstep(double e0, double e1, double x);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Col fill = Col{0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }
  Col get(int x, int y) const;               // clamped to the edges
  Col getWrapped(int x, int y) const;        // wraps around
  void set(int x, int y, const Col& c);      // ignores pixels outside
  void blend(int x, int y, const Col& c, double coverage, bool wrap = false);  // "over"
  // Calls f(u, v) for every pixel centre, u and v in [0, 1), and stores its colour.
  template <class F>
  void fill(F&& f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) set(x, y, f((x + 0.5) / w_, (y + 0.5) / h_));
  }
  // Encoded file in the given channels (3 or 4); "png" or "jpg".
  std::vector<uint8_t> encode(const std::string& type, int channels) const;
  std::vector<uint8_t> bytes(int channels) const;
  // Copies another canvas scaled (nearest sample) into the rectangle at (x, y) of size (w, h).
  void paste(const Canvas& src, int x, int y, int w, int h, bool overBackground = true);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Col> px_;
};

// Random numbers from a seed, the same on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  uint64_t next();
  double uniform();                      // [0, 1)
  double range(double lo, double hi);    // [lo, hi)
  int below(int n);                      // 0 .. n-1

 private:
  uint64_t s_;
};

uint32_t hash3(int x, int y, uint32_t seed);
double hashUnit(int x, int y, uint32_t seed);  // [0, 1)

// Gradient noise in about -1..1 that repeats every px along x and py along y (lattice units).
double noise(double x, double y, int px, int py, uint32_t seed);
// Fractal sum of noise over [0,1)^2, tileable: base frequency f (an integer), `octaves` octaves
// doubling the frequency; result roughly in -1..1.
double fbm(double u, double v, int f, int octaves, uint32_t seed, double gain = 0.5);
// Same with separate integer frequencies along u and v (stretched features, still tileable).
double fbm2(double u, double v, int fu, int fv, int octaves, uint32_t seed, double gain = 0.5);
// Cellular noise over [0,1)^2 with n x n cells, tileable: distances (in cell units) to the
// nearest and second nearest feature point, and the nearest point's id.
struct Cell {
  double f1, f2;
  uint32_t id;
};
Cell cellular(double u, double v, int n, uint32_t seed);

// A tileable scalar field sampled at the pixel centres of a size x size picture, and the light
// on it as a height field lit from the upper left (a brightness factor around 1).
class Field {
 public:
  template <class F>
  Field(int size, F&& f) : n_(size), v_(static_cast<std::size_t>(size) * size) {
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) v_[static_cast<std::size_t>(y) * n_ + x] = f((x + 0.5) / n_, (y + 0.5) / n_);
  }
  double at(int x, int y) const {
    x = ((x % n_) + n_) % n_;
    y = ((y % n_) + n_) % n_;
    return v_[static_cast<std::size_t>(y) * n_ + x];
  }
  // Slope along x and y per unit of u and v.
  double dx(int x, int y) const { return (at(x + 1, y) - at(x - 1, y)) * n_ / 2; }
  double dy(int x, int y) const { return (at(x, y + 1) - at(x, y - 1)) * n_ / 2; }
  double light(int x, int y, double strength) const { return 1 + strength * (-dx(x, y) - dy(x, y)) * 0.156; }

 private:
  int n_;
  std::vector<double> v_;
};

// Anti-aliased shapes in pixel coordinates.
void disc(Canvas& c, double cx, double cy, double r, const Col& col, bool wrap = false, double soft = 1.0);
void stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, const Col& col, bool wrap = false,
            double soft = 1.0);
void ellipse(Canvas& c, double cx, double cy, double rx, double ry, double angle, const Col& col, bool wrap = false);
// A polygon (convex or not) filled with the even-odd rule, anti-aliased by 4x4 supersampling.
void polygon(Canvas& c, const std::vector<double>& xy, const Col& col);

// A character drawn with rounded strokes in the box (x, y, w, h), pixel coordinates; supports
// the digits, '?', '!' and a few capitals.
void glyph(Canvas& c, char ch, double x, double y, double w, double h, double strokeWidth, const Col& col);
void text(Canvas& c, const std::string& s, double x, double y, double charW, double charH, double strokeWidth,
          const Col& col);

}  // namespace golftextures
