/*
 * Implements the golftextures drawing kit: a float RGBA canvas with "over" blending, deterministic
 * hashing and random numbers, tileable gradient and cellular noise, and anti-aliased discs,
 * strokes, ellipses, polygons and stroke-built glyphs. All shapes estimate a coverage per pixel
 * and pass it to Canvas::blend, which is the one place colours are composited. Noise and hashes
 * depend only on their arguments and seed, so repeated calls give identical pictures. Finished
 * canvases leave through bytes() and encode(), which clamp to 0..1 and quantise to 8 bits.
 */
#include "tools/golftextures/canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace golftextures {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Channels are divided by 255, so rgb(255, 128, 0) gives about (1, 0.502, 0).
Col rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
// Plain linear interpolation with t not clamped: t = 0 gives x, t = 1 gives y, and values outside
// 0..1 extrapolate.
Col mix(const Col& x, const Col& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Col shade(const Col& c, double s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Cubic Hermite ramp: smoothstep(0, 2, 1) gives t = 0.5 and returns 0.5, and x outside [e0, e1]
// gives 0 or 1.
double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Width is cast to size_t before the multiply so the pixel count is computed in the wider type.
Canvas::Canvas(int width, int height, Col fill) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

Col Canvas::get(int x, int y) const {
  x = std::clamp(x, 0, w_ - 1);
  y = std::clamp(y, 0, h_ - 1);
  return px_[static_cast<std::size_t>(y) * w_ + x];
}

Col Canvas::getWrapped(int x, int y) const {
  // The double modulo maps negatives into range: x = -1 with w_ = 8 gives -1 % 8 = -1, then 7 % 8
  // = 7.
  x = ((x % w_) + w_) % w_;
  y = ((y % h_) + h_) % h_;
  return px_[static_cast<std::size_t>(y) * w_ + x];
}

void Canvas::set(int x, int y, const Col& c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<std::size_t>(y) * w_ + x] = c;
}

// Non-premultiplied "over": source alpha is c.a times coverage; a transparent destination takes
// the source colour, and an opaque one gives d = a*c + (1-a)*d. With wrap set, out-of-range pixels
// land on the opposite edge instead of being dropped.
void Canvas::blend(int x, int y, const Col& c, double coverage, bool wrap) {
  if (wrap) {
    x = ((x % w_) + w_) % w_;
    y = ((y % h_) + h_) % h_;
  } else if (x < 0 || y < 0 || x >= w_ || y >= h_) {
    return;
  }
  Col& d = px_[static_cast<std::size_t>(y) * w_ + x];
  const double a = clamp01(c.a * coverage);
  if (a <= 0) return;
  const double outA = a + d.a * (1 - a);
  if (outA <= 1e-9) {
    d = Col{0, 0, 0, 0};
    return;
  }
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

// Pixels are written row by row with `channels` bytes each; with 3 channels alpha is dropped. Each
// value is clamped and rounded, so 0.5 becomes lround(127.5) = 128.
std::vector<uint8_t> Canvas::bytes(int channels) const {
  std::vector<uint8_t> out(static_cast<std::size_t>(w_) * h_ * channels);
  for (std::size_t i = 0; i < px_.size(); ++i) {
    const Col& c = px_[i];
    const double v[4] = {c.r, c.g, c.b, c.a};
    for (int k = 0; k < channels; ++k)
      out[i * channels + k] = static_cast<uint8_t>(std::lround(clamp01(v[k]) * 255.0));
  }
  return out;
}

namespace {
// stb_image_write callback that appends each chunk of the encoded stream to the std::vector passed
// as context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* b = static_cast<const uint8_t*>(data);
  out->insert(out->end(), b, b + size);
}
}  // namespace

// Any type other than "jpg" is written as PNG; a failed encode returns an empty vector rather than
// a partial file.
std::vector<uint8_t> Canvas::encode(const std::string& type, int channels) const {
  const std::vector<uint8_t> raw = bytes(channels);
  std::vector<uint8_t> out;
  bool ok = false;
  if (type == "jpg") ok = stbi_write_jpg_to_func(appendBytes, &out, w_, h_, channels, raw.data(), 93) != 0;
  else ok = stbi_write_png_to_func(appendBytes, &out, w_, h_, channels, raw.data(), w_ * channels) != 0;
  if (!ok) out.clear();
  return out;
}

// Nearest sampling: a source 4 wide pasted 8 wide reads column 5*4/8 = 2 for i = 5; the min keeps
// indices inside src. With overBackground false the source alpha is replaced by 1.
void Canvas::paste(const Canvas& src, int x, int y, int w, int h, bool overBackground) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int sx = std::min(src.width() - 1, i * src.width() / w);
      const int sy = std::min(src.height() - 1, j * src.height() / h);
      const Col c = src.get(sx, sy);
      if (overBackground) blend(x + i, y + j, c, 1.0);
      else set(x + i, y + j, Col{c.r, c.g, c.b, 1});
    }
  }
}

// Advances the state by a fixed odd step and scrambles it with xor-shift and multiply rounds, so
// the sequence depends only on the seed.
uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
// Keeps the top 53 bits and scales them so the result is always below 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
int Rng::below(int n) { return static_cast<int>(uniform() * n); }

uint32_t hash3(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU;
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// The low 24 bits divided by 2^24 give a value in [0, 1).
double hashUnit(int x, int y, uint32_t seed) { return (hash3(x, y, seed) & 0xFFFFFF) / 16777216.0; }

namespace {
// Modulo that is non-negative for negative i; p must be positive.
int wrapIndex(int i, int p) { return ((i % p) + p) % p; }

// Sixteen gradient directions evenly round the circle.
struct GradientTable {
  double x[16], y[16];
  GradientTable() {
    for (int i = 0; i < 16; ++i) {
      // Half-step offsets place the directions at 11.25, 33.75, ... degrees, so none lies on an
      // axis.
      x[i] = std::cos((i + 0.5) * kPi / 8);
      y[i] = std::sin((i + 0.5) * kPi / 8);
    }
  }
};
const GradientTable kGradients;

double gradDot(int ix, int iy, double dx, double dy, uint32_t seed) {
  // The low four hash bits select one of the 16 directions for this lattice corner.
  const uint32_t h = hash3(ix, iy, seed) & 15u;
  return kGradients.x[h] * dx + kGradients.y[h] * dy;
}

// Quintic 6t^5 - 15t^4 + 10t^3, whose first and second derivatives are zero at 0 and 1, so cells
// join without creases.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
}  // namespace

// Corner indices are wrapped by px and py while the offsets dx, dy come from the unwrapped
// position, so noise(x + px, y) equals noise(x, y) and the pattern tiles. px and py must be
// positive.
double noise(double x, double y, int px, int py, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double dx = x - fx, dy = y - fy;
  const int x0 = wrapIndex(ix, px), x1 = wrapIndex(ix + 1, px);
  const int y0 = wrapIndex(iy, py), y1 = wrapIndex(iy + 1, py);
  const double n00 = gradDot(x0, y0, dx, dy, seed);
  const double n10 = gradDot(x1, y0, dx - 1, dy, seed);
  const double n01 = gradDot(x0, y1, dx, dy - 1, seed);
  const double n11 = gradDot(x1, y1, dx - 1, dy - 1, seed);
  const double u = fade(dx), v = fade(dy);
  return 1.41 * ((n00 + (n10 - n00) * u) + ((n01 + (n11 - n01) * u) - (n00 + (n10 - n00) * u)) * v);
}

double fbm(double u, double v, int f, int octaves, uint32_t seed, double gain) { return fbm2(u, v, f, f, octaves, seed, gain); }

// Each octave doubles the integer frequencies, so every octave still tiles, and shifts the seed by
// 101 so octaves differ. The sum is divided by the total amplitude: 3 octaves at gain 0.5 give 1 +
// 0.5 + 0.25 = 1.75.
double fbm2(double u, double v, int fu, int fv, int octaves, uint32_t seed, double gain) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise(u * fu, v * fv, fu, fv, seed + 101u * o);
    norm += amp;
    amp *= gain;
    fu *= 2;
    fv *= 2;
  }
  return sum / norm * 1.6;
}

// Searches the 3x3 block of cells around the sample. Each feature point comes from the wrapped
// cell index but sits at the unwrapped cell position, so distances stay continuous across the tile
// seam.
Cell cellular(double u, double v, int n, uint32_t seed) {
  const double x = u * n, y = v * n;
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Cell best{1e9, 1e9, 0};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const int wx = wrapIndex(gx, n), wy = wrapIndex(gy, n);
      const double px = gx + hashUnit(wx, wy, seed), py = gy + hashUnit(wx, wy, seed + 7);
      const double d = std::hypot(px - x, py - y);
      // A new nearest point pushes the old nearest down to second place, keeping f1 <= f2.
      if (d < best.f1) {
        best.f2 = best.f1;
        best.f1 = d;
        best.id = hash3(wx, wy, seed + 13);
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  }
  return best;
}

// Coverage ramps linearly over `soft` pixels centred on the rim: with r = 3 and soft = 1, a pixel
// centre at distance 2.5 is fully covered and one at 3.5 is skipped. The skip test matches where
// coverage reaches zero.
void disc(Canvas& c, double cx, double cy, double r, const Col& col, bool wrap, double soft) {
  const int x0 = static_cast<int>(std::floor(cx - r - soft)), x1 = static_cast<int>(std::ceil(cx + r + soft));
  const int y0 = static_cast<int>(std::floor(cy - r - soft)), y1 = static_cast<int>(std::ceil(cy + r + soft));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double ex = x + 0.5 - cx, ey = y + 0.5 - cy;
      const double d2 = ex * ex + ey * ey;
      if (d2 >= (r + soft / 2) * (r + soft / 2)) continue;
      const double cov = clamp01((r - std::sqrt(d2)) / soft + 0.5);
      if (cov > 0) c.blend(x, y, col, cov, wrap);
    }
  }
}

// Distance is measured to the nearest point of the segment, with t clamped to 0..1, which gives
// round caps. The len2 floor stops a zero-length segment dividing by zero; it then draws a disc.
void stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, const Col& col, bool wrap, double soft) {
  const double r = width / 2;
  const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r - soft));
  const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r + soft));
  const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r - soft));
  const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r + soft));
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = std::max(dx * dx + dy * dy, 1e-12);
  const double reach2 = (r + soft / 2) * (r + soft / 2);
  for (int y = by0; y <= by1; ++y) {
    for (int x = bx0; x <= bx1; ++x) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      const double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
      const double ex = px - t * dx, ey = py - t * dy;
      const double d2 = ex * ex + ey * ey;
      if (d2 >= reach2) continue;
      const double cov = clamp01((r - std::sqrt(d2)) / soft + 0.5);
      if (cov > 0) c.blend(x, y, col, cov, wrap);
    }
  }
}

// Each pixel centre is rotated by -angle into the ellipse's frame. q is its normalised radius (1
// on the rim), and multiplying 1 - q by the smaller radius turns it into roughly a pixel distance
// for the anti-aliasing ramp.
void ellipse(Canvas& c, double cx, double cy, double rx, double ry, double angle, const Col& col, bool wrap) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double r = std::max(rx, ry) + 1;
  for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
      const double px = x + 0.5 - cx, py = y + 0.5 - cy;
      const double lx = px * ca + py * sa, ly = -px * sa + py * ca;
      const double q = std::sqrt((lx * lx) / (rx * rx) + (ly * ly) / (ry * ry));
      const double cov = clamp01((1 - q) * std::min(rx, ry) + 0.5);
      if (cov > 0) c.blend(x, y, col, cov, wrap);
    }
  }
}

// xy holds interleaved x, y vertex pairs; fewer than three vertices draw nothing, and drawing
// never wraps.
void polygon(Canvas& c, const std::vector<double>& xy, const Col& col) {
  const std::size_t n = xy.size() / 2;
  if (n < 3) return;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (std::size_t i = 0; i < n; ++i) {
    minX = std::min(minX, xy[2 * i]);
    maxX = std::max(maxX, xy[2 * i]);
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  auto inside = [&](double px, double py) {
    bool in = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // Crossing test: the first condition ensures yi != yj, so the division that follows never
      // divides by zero.
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
    for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
      // Coverage is the fraction of the 16 subsamples inside, so 4 hits blend at 0.25.
      if (hits) c.blend(x, y, col, hits / 16.0);
    }
  }
}

namespace {

using Path = std::vector<std::pair<double, double>>;

// 29 points whose first and last coincide, closing the loop; it starts at the top (cy - ry) and
// runs clockwise in y-down coordinates.
Path oval(double cx, double cy, double rx, double ry) {
  Path p;
  for (int i = 0; i <= 28; ++i) {
    const double a = 2 * kPi * i / 28;
    p.push_back({cx + rx * std::sin(a), cy - ry * std::cos(a)});
  }
  return p;
}

// Paths are polylines in a unit box with y pointing down; unsupported characters return no paths
// and draw nothing.
std::vector<Path> glyphPaths(char ch) {
  switch (ch) {
    case '0': return {oval(0.5, 0.5, 0.34, 0.46)};
    case '1': return {{{0.3, 0.22}, {0.56, 0.04}, {0.56, 0.96}}};
    case '2':
      return {{{0.16, 0.26}, {0.26, 0.1}, {0.5, 0.03}, {0.74, 0.1}, {0.84, 0.28}, {0.78, 0.46}, {0.16, 0.96}, {0.88, 0.96}}};
    case '3':
      return {{{0.15, 0.13}, {0.4, 0.03}, {0.68, 0.05}, {0.84, 0.22}, {0.76, 0.41}, {0.46, 0.48}, {0.8, 0.56}, {0.88, 0.76},
               {0.72, 0.93}, {0.45, 0.97}, {0.13, 0.87}}};
    case '4': return {{{0.68, 0.96}, {0.68, 0.04}, {0.1, 0.68}, {0.9, 0.68}}};
    case '5':
      return {{{0.82, 0.04}, {0.24, 0.04}, {0.18, 0.45}, {0.46, 0.38}, {0.76, 0.45}, {0.88, 0.68}, {0.76, 0.9}, {0.46, 0.97},
               {0.14, 0.88}}};
    case '6':
      return {{{0.78, 0.1}, {0.55, 0.03}, {0.3, 0.1}, {0.16, 0.38}, {0.15, 0.7}, {0.3, 0.93}, {0.55, 0.97}, {0.8, 0.86},
               {0.86, 0.66}, {0.76, 0.48}, {0.5, 0.42}, {0.26, 0.5}, {0.16, 0.66}}};
    case '7': return {{{0.12, 0.04}, {0.88, 0.04}, {0.4, 0.96}}};
    case '8': return {oval(0.5, 0.26, 0.28, 0.22), oval(0.5, 0.72, 0.35, 0.25)};
    case '9': {
      // '9' is '6' turned through 180 degrees by mirroring both coordinates.
      std::vector<Path> six = glyphPaths('6');
      for (auto& p : six)
        for (auto& q : p) q = {1 - q.first, 1 - q.second};
      return six;
    }
    case '?':
      return {{{0.16, 0.27}, {0.26, 0.1}, {0.5, 0.03}, {0.74, 0.1}, {0.84, 0.27}, {0.78, 0.44}, {0.5, 0.57}, {0.5, 0.72}},
              {{0.5, 0.93}, {0.5, 0.935}}};
    case '!': return {{{0.5, 0.04}, {0.5, 0.68}}, {{0.5, 0.92}, {0.5, 0.925}}};
    default: return {};
  }
}

}  // namespace

void glyph(Canvas& c, char ch, double x, double y, double w, double h, double strokeWidth, const Col& col) {
  // Strokes are drawn into a coverage mask first so that joints do not darken where they overlap.
  const int mx0 = static_cast<int>(std::floor(x - strokeWidth)), my0 = static_cast<int>(std::floor(y - strokeWidth));
  // The mask extends strokeWidth beyond the box on every side, plus two pixels, so round caps at
  // the box edge are not clipped.
  const int mw = static_cast<int>(std::ceil(w + 2 * strokeWidth)) + 2, mh = static_cast<int>(std::ceil(h + 2 * strokeWidth)) + 2;
  Canvas mask(mw, mh);
  const Col white{1, 1, 1, 1};
  for (const auto& path : glyphPaths(ch)) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      stroke(mask, x - mx0 + path[i].first * w, y - my0 + path[i].second * h, x - mx0 + path[i + 1].first * w,
             y - my0 + path[i + 1].second * h, strokeWidth, white);
    }
  }
  for (int j = 0; j < mh; ++j)
    for (int i = 0; i < mw; ++i) {
      // The mask's alpha becomes the coverage for blending col onto the target.
      const double a = mask.get(i, j).a;
      if (a > 0) c.blend(mx0 + i, my0 + j, col, a);
    }
}

void text(Canvas& c, const std::string& s, double x, double y, double charW, double charH, double strokeWidth,
          const Col& col) {
  // Each character advances 1.2 times charW; a character without paths leaves an empty gap.
  for (std::size_t i = 0; i < s.size(); ++i) glyph(c, s[i], x + i * charW * 1.2, y, charW, charH, strokeWidth, col);
}

}  // namespace golftextures
