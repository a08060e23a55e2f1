#include "tools/coursegen/trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace coursegen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- models: vertical planes crossing at the trunk, each cut to what its picture shows ----

struct Quad {
  double angle;  // direction of the plane's face normal about the vertical axis
  double width, height, lift;
};

// A plane is drawn as a few convex pieces, each the outline of one horizontal band of its
// picture (see pictureOutline), so the rasteriser is not sent the empty corners of the picture.
// The texture coordinates stay a linear function of the position in the plane, so the picture is
// not distorted.
std::string crossedQuads(const std::vector<Quad>& quads, const std::vector<OutlinePiece>& pieces) {
  std::string verts, tris;
  int n = 0, triangles = 0;
  char buf[160];
  for (Quad q : quads) {
    // Face normal (cos a, 0, sin a); the plane runs along (-sin a, 0, cos a). The static model
    // loader flips sideways face normals and draws the normal with its x and y exchanged, so a
    // face normal with a negative x lights the plane as if it faced up: turn every plane that way.
    if (std::cos(q.angle) > 0) q.angle += kPi;
    const double ax = -std::sin(q.angle) * q.width, az = std::cos(q.angle) * q.width;
    for (const OutlinePiece& piece : pieces) {
      // Counter-clockwise in the picture (v down) is clockwise on the plane (y up); the planes
      // are drawn from both sides, so only the fan matters.
      for (const auto& [u, v] : piece) {
        const double y = q.lift + (1.0 - v) * q.height;
        std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %.4f\n", ax * (u - 0.5), y, az * (u - 0.5), u, v);
        verts += buf;
      }
      for (size_t k = 1; k + 1 < piece.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%d %d %d 1\n", n, n + int(k), n + int(k) + 1);
        tris += buf;
        ++triangles;
      }
      n += int(piece.size());
    }
  }
  char head[96];
  std::snprintf(head, sizeof head, "%d %d %d %d\n", 1, n, 0, triangles);
  return std::string("/ low-detail tree: crossed picture planes, the trunk at the origin, y up\n") + head + verts + tris;
}

std::vector<Quad> fan(int count, double width, double height, double start) {
  std::vector<Quad> q;
  for (int i = 0; i < count; ++i) q.push_back({start + kPi * i / count, width, height, 0.0});
  return q;
}

// ---- outlines: convex pieces round the texels a picture shows ----

struct Pt {
  double x, y;
};

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull, counter-clockwise for x right and y up (Andrew's monotone chain); no three corners
// on a line.
std::vector<Pt> convexHull(std::vector<Pt> p) {
  std::sort(p.begin(), p.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](Pt a, Pt b) { return a.x == b.x && a.y == b.y; }), p.end());
  if (p.size() < 3) return p;
  std::vector<Pt> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// Cuts a convex polygon (counter-clockwise) down to at most `corners` corners without losing any
// of it: an edge goes by extending the edges either side of it until they meet, the edge whose
// removal adds the least area first. A meeting point outside the rectangle [x0, x1] × [y0, y1]
// is not taken.
std::vector<Pt> reduceCorners(std::vector<Pt> h, int corners, double x0, double y0, double x1, double y1) {
  while (h.size() > size_t(std::max(corners, 3))) {
    const size_t n = h.size();
    double best = -1;
    size_t at = 0;
    Pt meet{};
    for (size_t i = 0; i < n; ++i) {
      const Pt a = h[(i + n - 1) % n], b = h[i], c = h[(i + 1) % n], d = h[(i + 2) % n];
      const Pt d1{b.x - a.x, b.y - a.y}, d2{d.x - c.x, d.y - c.y};
      const double turn = d1.x * d2.y - d1.y * d2.x;
      if (turn <= 1e-12) continue;  // the neighbours never meet beyond the edge
      const double t = ((c.x - a.x) * d2.y - (c.y - a.y) * d2.x) / turn;
      const Pt q{a.x + t * d1.x, a.y + t * d1.y};
      if (q.x < x0 - 1e-9 || q.x > x1 + 1e-9 || q.y < y0 - 1e-9 || q.y > y1 + 1e-9) continue;
      const double added = std::fabs(cross(b, q, c)) / 2;
      if (best < 0 || added < best) {
        best = added;
        at = i;
        meet = q;
      }
    }
    if (best < 0) break;
    h[at] = meet;
    h.erase(h.begin() + std::ptrdiff_t((at + 1) % n));
  }
  return h;
}

// A convex polygon cut to the rectangle [x0, x1] × [y0, y1] (Sutherland-Hodgman), corners on
// a line dropped.
std::vector<Pt> clipToBox(const std::vector<Pt>& poly, double x0, double y0, double x1, double y1) {
  std::vector<Pt> out = poly;
  auto clip = [&out](auto inside, auto meet) {
    std::vector<Pt> in;
    in.swap(out);
    for (size_t i = 0; i < in.size(); ++i) {
      const Pt a = in[i], b = in[(i + 1) % in.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(meet(a, b));
    }
  };
  auto atX = [](double x) { return [x](Pt a, Pt b) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; }; };
  auto atY = [](double y) { return [y](Pt a, Pt b) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; }; };
  // Corners on an edge of the rectangle (or a rounding error off it) count as inside, and are
  // then put exactly inside.
  constexpr double e = 1e-9;
  clip([x0](Pt p) { return p.x >= x0 - e; }, atX(x0));
  clip([x1](Pt p) { return p.x <= x1 + e; }, atX(x1));
  clip([y0](Pt p) { return p.y >= y0 - e; }, atY(y0));
  clip([y1](Pt p) { return p.y <= y1 + e; }, atY(y1));
  for (Pt& p : out) p = {std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)};
  std::vector<Pt> clean;
  for (size_t i = 0; i < out.size(); ++i) {
    const Pt a = clean.empty() ? out.back() : clean.back(), b = out[i], c = out[(i + 1) % out.size()];
    if (std::fabs(cross(a, b, c)) > 1e-9) clean.push_back(b);
  }
  return clean;
}

// How many 4 × 4 pixel blocks hold a pixel centre of the triangle (a, b, c), given in pixels:
// a software rasteriser shades each such block whole, once per triangle. Row by row of pixel
// centres: the centres a row holds, then the blocks of the four rows of a block row together.
int blocksShaded(Pt a, Pt b, Pt c) {
  const Pt v[3] = {a, b, c};
  const double lo = std::min({a.y, b.y, c.y}), hi = std::max({a.y, b.y, c.y});
  int n = 0;
  for (int blockRow = int(std::floor(lo / 4)); blockRow <= int(std::floor(hi / 4)); ++blockRow) {
    std::array<std::pair<int, int>, 4> spans{};  // block columns each pixel row reaches
    int count = 0;
    for (int r = 0; r < 4; ++r) {
      const double y = blockRow * 4 + r + 0.5;
      double left = 1e300, right = -1e300;
      for (int k = 0; k < 3; ++k) {
        const Pt p = v[k], q = v[(k + 1) % 3];
        if (y < std::min(p.y, q.y) || y > std::max(p.y, q.y)) continue;
        const double x = p.y == q.y ? p.x : p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
        const double x2 = p.y == q.y ? q.x : x;
        left = std::min({left, x, x2});
        right = std::max({right, x, x2});
      }
      if (left > right) continue;  // the row misses the triangle
      const int first = int(std::ceil(left - 0.5)), last = int(std::floor(right - 0.5));
      if (first > last) continue;
      spans[size_t(count++)] = {int(std::floor(first / 4.0)), int(std::floor(last / 4.0))};
    }
    for (int i = 1; i < count; ++i)  // by first column (four at most)
      for (int j = i; j > 0 && spans[size_t(j)] < spans[size_t(j - 1)]; --j) std::swap(spans[size_t(j)], spans[size_t(j - 1)]);
    int end = std::numeric_limits<int>::min();
    for (int i = 0; i < count; ++i) {
      const int from = std::max(spans[size_t(i)].first, end + 1);
      if (spans[size_t(i)].second >= from) n += spans[size_t(i)].second - from + 1;
      end = std::max(end, spans[size_t(i)].second);
    }
  }
  return n;
}

// What a convex piece (a triangle fan from its first corner) costs a software rasteriser that
// shades the screen in blocks of 4 × 4 pixels, each triangle on its own: the blocks it shades
// with the picture seen at each of the given sizes on the screen (pixels across), at a few
// positions against the block grid. `size` is the picture's edge in texels.
double fanCost(const std::vector<Pt>& h, int size, const std::vector<double>& seenAt) {
  if (h.size() < 3) return 0;
  double cost = 0;
  for (double pixels : seenAt) {
    const double k = pixels / size;
    for (double shift : {0.3, 2.1}) {
      auto at = [&](Pt p) { return Pt{p.x * k + shift, p.y * k + shift * 0.7}; };
      for (size_t i = 1; i + 1 < h.size(); ++i) cost += blocksShaded(at(h[0]), at(h[i]), at(h[i + 1]));
    }
  }
  return cost;
}

}  // namespace

std::vector<OutlinePiece> pictureOutline(const std::vector<uint8_t>& rgba, int size, const std::vector<double>& seenAt,
                                         int margin, int maxCorners) {
  if (size <= 0 || rgba.size() < size_t(size) * size_t(size) * 4) return {};
  // Each row's first texel with any alpha and the end of its last (-1 when the row is empty).
  std::vector<std::pair<int, int>> span(size_t(size), {-1, -1});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] != 0) {
        auto& s = span[size_t(y)];
        if (s.first < 0) s.first = x;
        s.second = x + 1;
      }
  // The piece of the rows [r0, r1): the hull of the widened texels that reach those rows, cut to
  // them, with the number of corners that costs least (fewer corners, more area).
  auto piece = [&](int r0, int r1) {
    std::vector<Pt> pts;
    for (int y = std::max(0, r0 - margin); y < std::min(size, r1 + margin); ++y) {
      const auto [first, end] = span[size_t(y)];
      if (first < 0) continue;
      const double top = std::max(r0, y - margin), bottom = std::min(r1, y + 1 + margin);
      if (top >= bottom) continue;
      const double left = std::max(0, first - margin), right = std::min(size, end + margin);
      pts.insert(pts.end(), {{left, top}, {right, top}, {left, bottom}, {right, bottom}});
    }
    const std::vector<Pt> hull = convexHull(pts);
    if (hull.size() < 3) return std::pair<std::vector<Pt>, double>{{}, 0.0};
    double left = hull[0].x, right = hull[0].x, top = hull[0].y, bottom = hull[0].y;
    for (const Pt& q : hull) {
      left = std::min(left, q.x), right = std::max(right, q.x);
      top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    }
    const std::vector<Pt> box = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    std::pair<std::vector<Pt>, double> best{box, fanCost(box, size, seenAt)};
    auto consider = [&](const std::vector<Pt>& cut) {
      if (cut.size() < 3 || cut.size() > size_t(maxCorners)) return;
      const double c = fanCost(cut, size, seenAt);
      if (c < best.second) best = {cut, c};
    };
    // The trapezoid of least area with a flat top and bottom: its sides are the hull's edges at
    // half height (a line through a hull edge has the whole hull on one side).
    {
      const double mid = (top + bottom) / 2;
      double xl = 0, sl = 0, xr = 0, sr = 0;
      bool haveL = false, haveR = false;
      for (size_t i = 0; i < hull.size(); ++i) {
        const Pt p = hull[i], q = hull[(i + 1) % hull.size()];
        if (p.y == q.y || mid < std::min(p.y, q.y) || mid > std::max(p.y, q.y)) continue;
        const double slope = (q.x - p.x) / (q.y - p.y), x = p.x + slope * (mid - p.y);
        if (!haveL || x < xl) xl = x, sl = slope, haveL = true;
        if (!haveR || x > xr) xr = x, sr = slope, haveR = true;
      }
      if (haveL && haveR)
        consider(clipToBox({{xl + sl * (top - mid), top}, {xr + sr * (top - mid), top}, {xr + sr * (bottom - mid), bottom},
                            {xl + sl * (bottom - mid), bottom}},
                           0, top, size, bottom));
    }
    // Fewer corners by extending edges; what then sticks out of the band's rows or the picture is
    // cut off again (a dome keeps its flat top).
    std::vector<Pt> h = hull;
    for (int k = int(hull.size()); k >= 3; --k) {
      h = reduceCorners(h, k, -size, top - size, 2.0 * size, bottom + size);
      consider(clipToBox(h, 0, top, size, bottom));
      if (int(h.size()) > k) break;  // no edge can go
    }
    return best;
  };
  // Band edges on a grid of 1/32 of the picture.
  const int step = std::max(1, size / 32);
  std::vector<int> edges;
  for (int r = 0; r < size; r += step) edges.push_back(r);
  edges.push_back(size);
  const size_t E = edges.size();
  std::vector<double> best(E, 0);
  std::vector<size_t> from(E, 0);
  for (size_t j = 1; j < E; ++j) {
    best[j] = -1;
    for (size_t i = 0; i < j; ++i) {
      const double cost = best[i] + piece(edges[i], edges[j]).second;
      if (best[j] < 0 || cost < best[j]) {
        best[j] = cost;
        from[j] = i;
      }
    }
  }
  std::vector<OutlinePiece> out;
  for (size_t j = E - 1; j > 0; j = from[j]) {
    const std::vector<Pt> h = piece(edges[from[j]], edges[j]).first;
    if (h.size() < 3) continue;
    // Counter-clockwise with y down is clockwise upright: reverse.
    OutlinePiece p;
    for (auto it = h.rbegin(); it != h.rend(); ++it) p.emplace_back(it->x / size, it->y / size);
    out.insert(out.begin(), std::move(p));
  }
  return out;
}

namespace {

// ---- pictures ----

uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double noise(double x, double y, uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  auto l = [&](int a, int b) { return (hash2(a, b, seed) & 0xFFFF) / 65535.0; };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = l(ix, iy) + (l(ix + 1, iy) - l(ix, iy)) * sx;
  const double b = l(ix, iy + 1) + (l(ix + 1, iy + 1) - l(ix, iy + 1)) * sx;
  return a + (b - a) * sy;
}

struct Circle {
  double x, y, r;
};

struct Style {
  double leafR, leafG, leafB;     // mid leaf colour
  double trunkR, trunkG, trunkB;
  double trunkWidth;               // fraction of the picture
  double trunkTop;                 // v where the trunk ends (0 top .. 1 bottom)
  double leafScale;                // clump size
  bool pine = false;
  bool flowers = false;
};

std::vector<uint8_t> paint(int size, const std::vector<Circle>& canopy, const Style& st, uint32_t seed) {
  std::vector<uint8_t> img(size_t(size * size * 4));
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      const double u = (px + 0.5) / size, v = (py + 0.5) / size;
      // canopy coverage
      double cover = -1.0, lightSide = 0.0;
      if (st.pine) {
        // stacked tiers narrowing towards the top
        const double top = 0.03, bottom = 0.86;
        if (v > top && v < bottom) {
          const double t = (v - top) / (bottom - top);
          const double tier = std::fmod(t * 6.0, 1.0);
          const double half = (0.005 + 0.42 * t) * (0.62 + 0.38 * tier);
          cover = 1.0 - std::abs(u - 0.5) / half;
          lightSide = (0.5 - u) / half;
        }
      } else {
        for (const Circle& c : canopy) {
          const double d = std::hypot(u - c.x, v - c.y) / c.r;
          if (1.0 - d > cover) {
            cover = 1.0 - d;
            lightSide = (c.x - u) / c.r * 0.6 + (c.y - v) / c.r * 0.6;
          }
        }
      }
      const double ragged = noise(u * size / (6.0 * st.leafScale), v * size / (6.0 * st.leafScale), seed) - 0.5;
      const bool leaf = cover + ragged * 0.35 > 0.0;
      const bool trunk = std::abs(u - 0.5) < st.trunkWidth * (1.0 + 0.6 * (v - st.trunkTop)) && v > st.trunkTop && v < 0.995;
      uint8_t* o = &img[size_t((py * size + px) * 4)];
      double r = st.leafR, g = st.leafG, b = st.leafB, a = 0.0;
      if (leaf) {
        const double clump = noise(u * size / (3.0 * st.leafScale), v * size / (3.0 * st.leafScale), seed + 9);
        const double shade = 0.62 + 0.45 * clump + 0.18 * std::clamp(lightSide, -1.0, 1.0) - 0.25 * v;
        r *= shade;
        g *= shade;
        b *= shade;
        if (st.flowers && (hash2(px / 3, py / 3, seed + 31) % 9) == 0) {
          // yellow blossom, as gorse and broom carry it
          r = 232;
          g = 190 + (hash2(px, py, seed) % 40);
          b = 48;
        }
        a = 255;
      } else if (trunk) {
        const double bark = 0.75 + 0.35 * noise(u * size / 2.0, v * size / 9.0, seed + 3);
        r = st.trunkR * bark;
        g = st.trunkG * bark;
        b = st.trunkB * bark;
        a = 255;
      }
      o[0] = uint8_t(std::clamp(r, 0.0, 255.0));
      o[1] = uint8_t(std::clamp(g, 0.0, 255.0));
      o[2] = uint8_t(std::clamp(b, 0.0, 255.0));
      o[3] = uint8_t(a);
    }
  return img;
}

std::vector<Circle> roundCanopy(uint32_t seed, double cx, double cy, double rx, double ry, int count, double clump) {
  std::vector<Circle> c;
  c.push_back({cx, cy, std::min(rx, ry) * 0.8});
  for (int i = 0; i < count; ++i) {
    const double a = (hash2(i, 1, seed) & 0xFFFF) / 65535.0 * 2 * kPi;
    const double d = std::sqrt((hash2(i, 2, seed) & 0xFFFF) / 65535.0);
    const double r = clump * (0.6 + 0.6 * (hash2(i, 3, seed) & 0xFFFF) / 65535.0);
    c.push_back({cx + std::cos(a) * d * (rx - r), cy + std::sin(a) * d * (ry - r), r});
  }
  return c;
}

}  // namespace

std::vector<TreeModelFile> treeModels() { return treeModels(treePictures()); }

std::vector<TreeModelFile> treeModels(const std::vector<TreePicture>& pictures) {
  // Each model is drawn with one picture only; its planes are cut to that picture.
  // Most of the trees on a round's screen are small: a model 15 units high is mostly seen some 20
  // to 80 pixels high (the sizes that gave the fewest shaded blocks over the course's views).
  auto cut = [&](const char* picture, double height) {
    for (const TreePicture& p : pictures)
      if (p.name == picture) return pictureOutline(p.rgba, p.size, {20 * height / 15, 80 * height / 15});
    return std::vector<OutlinePiece>{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  };
  return {
      {"Tree Old Rotated", crossedQuads(fan(4, 15.0, 17.0, kPi / 8), cut("Tree1-TE1", 17.0))},
      {"NewPine", crossedQuads(fan(3, 10.0, 22.0, 0.0), cut("Tree4-TE1", 22.0))},
      {"Tree New", crossedQuads(fan(3, 8.5, 12.5, 0.05), cut("Tree3-TE1", 12.5))},
      {"Tree New2", crossedQuads(fan(4, 11.0, 11.0, kPi / 8 + 0.05), cut("Tree5-TE1", 11.0))},
      {"Bush", crossedQuads(fan(3, 4.6, 3.1, 0.02), cut("Bush1-TE1", 3.1))},
      {"Bush2", crossedQuads(fan(3, 4.0, 2.6, 0.08), cut("Tree6-TE1", 2.6))},
  };
}

std::vector<TreePicture> treePictures() {
  std::vector<TreePicture> out;
  Style oak{70, 128, 46, 92, 70, 48, 0.035, 0.55, 1.6};
  Style pine{38, 92, 54, 84, 60, 42, 0.022, 0.80, 1.0};
  pine.pine = true;
  Style birch{104, 156, 60, 205, 200, 188, 0.018, 0.62, 1.1};
  Style maple{84, 140, 44, 96, 72, 50, 0.03, 0.62, 1.4};
  Style bush{60, 118, 44, 80, 62, 44, 0.02, 0.92, 0.9};
  Style flower{66, 126, 52, 80, 62, 44, 0.02, 0.92, 0.8};
  flower.flowers = true;
  auto add = [&](const char* name, const char* type, int size, const std::vector<Circle>& canopy, const Style& st,
                 uint32_t seed) { out.push_back({name, type, size, paint(size, canopy, st, seed)}); };
  add("Tree1-TE1", "png", 512, roundCanopy(11, 0.5, 0.36, 0.44, 0.33, 26, 0.13), oak, 11);
  add("Tree3-TE1", "png", 512, roundCanopy(12, 0.5, 0.38, 0.24, 0.36, 22, 0.09), birch, 12);
  add("Bush1-TE1", "png", 256, roundCanopy(13, 0.5, 0.55, 0.46, 0.42, 22, 0.14), bush, 13);
  add("Tree4-TE1", "png", 512, {}, pine, 14);
  add("Tree5-TE1", "png", 512, roundCanopy(15, 0.5, 0.42, 0.42, 0.40, 24, 0.12), maple, 15);
  add("Tree6-TE1", "png", 512, roundCanopy(16, 0.5, 0.58, 0.46, 0.40, 24, 0.12), flower, 16);
  add("Low Tree", "tif", 256, roundCanopy(11, 0.5, 0.36, 0.44, 0.33, 26, 0.13), oak, 11);
  add("Low Tree2", "tif", 256, {}, pine, 14);
  return out;
}

}  // namespace coursegen
