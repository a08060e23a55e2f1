#include "tools/coursegen/trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace coursegen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- models: vertical planes crossing at the trunk, each cut to what its picture shows ----

struct Quad {
  double angle;  // direction of the plane's face normal about the vertical axis
  double width, height, lift;
};

// A horizontal band of a tree picture and the trapezoid that holds all of it that is not
// transparent, in texture coordinates (v 0 at the top): left and right edges at the band's top
// (v0) and bottom (v1). A plane is drawn as one trapezoid per band, so the rasteriser is not
// sent the empty corners of the picture. The texture coordinates stay a linear function of the
// position in the plane, so the picture is not distorted.
struct Band {
  double v0, v1;
  double left0, right0;  // u at v0
  double left1, right1;  // u at v1
};

std::string crossedQuads(const std::vector<Quad>& quads, const std::vector<Band>& bands) {
  std::string verts, tris;
  int n = 0;
  char buf[160];
  for (Quad q : quads) {
    // Face normal (cos a, 0, sin a); the plane runs along (-sin a, 0, cos a). The static model
    // loader flips sideways face normals and draws the normal with its x and y exchanged, so a
    // face normal with a negative x lights the plane as if it faced up: turn every plane that way.
    if (std::cos(q.angle) > 0) q.angle += kPi;
    const double ax = -std::sin(q.angle) * q.width, az = std::cos(q.angle) * q.width;
    for (const Band& b : bands) {
      const double y0 = q.lift + (1.0 - b.v1) * q.height, y1 = q.lift + (1.0 - b.v0) * q.height;
      const double p[4][5] = {{ax * (b.left1 - 0.5), y0, az * (b.left1 - 0.5), b.left1, b.v1},
                              {ax * (b.right1 - 0.5), y0, az * (b.right1 - 0.5), b.right1, b.v1},
                              {ax * (b.right0 - 0.5), y1, az * (b.right0 - 0.5), b.right0, b.v0},
                              {ax * (b.left0 - 0.5), y1, az * (b.left0 - 0.5), b.left0, b.v0}};
      for (const auto& v : p) {
        std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %.4f\n", v[0], v[1], v[2], v[3], v[4]);
        verts += buf;
      }
      std::snprintf(buf, sizeof buf, "%d %d %d 1\n%d %d %d 1\n", n, n + 1, n + 2, n, n + 2, n + 3);
      tris += buf;
      n += 4;
    }
  }
  char head[96];
  std::snprintf(head, sizeof head, "%d %d %d %d\n", 1, n, 0, n / 2);
  return std::string("/ low-detail tree: crossed picture planes, the trunk at the origin, y up\n") + head + verts + tris;
}

std::vector<Quad> fan(int count, double width, double height, double start) {
  std::vector<Quad> q;
  for (int i = 0; i < count; ++i) q.push_back({start + kPi * i / count, width, height, 0.0});
  return q;
}

// The picture cut into `count` bands of equal height (empty bands left out), each trimmed to a
// trapezoid round its texels with any alpha, widened by `margin` texels so that the smaller
// mipmap levels, whose edges blur outwards, are not cut off where they still show.
std::vector<Band> opaqueBands(const std::vector<uint8_t>& rgba, int size, int count, int margin = 3) {
  std::vector<Band> bands;
  const int rows = size / count;
  for (int k = 0; k < count; ++k) {
    // Each row's first and last texel with any alpha.
    std::vector<std::array<int, 3>> spans;  // y, first x, last x
    for (int y = k * rows; y < (k + 1) * rows; ++y) {
      int x0 = size, x1 = -1;
      for (int x = 0; x < size; ++x)
        if (rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] != 0) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
      if (x1 >= 0) spans.push_back({y, x0, x1 + 1});
    }
    if (spans.empty()) continue;
    const double top = std::max(k * rows, spans.front()[0] - margin);
    const double bottom = std::min((k + 1) * rows, spans.back()[0] + 1 + margin);
    // Each edge: the line through the first and last rows' ends, moved out until every row's
    // texels (at both the row's top and bottom) lie inside it.
    auto edge = [&](int side, double sign) {
      const double ya = spans.front()[0], yb = spans.back()[0] + 1.0;
      const double xa = spans.front()[size_t(side)], xb = spans.back()[size_t(side)];
      const double slope = yb > ya ? (xb - xa) / (yb - ya) : 0.0;
      double out = 0;
      for (const auto& sp : spans)
        for (double y : {double(sp[0]), sp[0] + 1.0}) out = std::max(out, sign * (sp[size_t(side)] - (xa + slope * (y - ya))));
      const double shift = sign * (out + margin);
      auto at = [&](double y) { return std::clamp((xa + slope * (y - ya) + shift) / size, 0.0, 1.0); };
      return std::pair<double, double>{at(top), at(bottom)};
    };
    const auto [l0, l1] = edge(1, -1.0);
    const auto [r0, r1] = edge(2, 1.0);
    bands.push_back({top / size, bottom / size, l0, r0, l1, r1});
  }
  return bands;
}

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
  auto cut = [&](const char* picture, int bands) {
    for (const TreePicture& p : pictures)
      if (p.name == picture) return opaqueBands(p.rgba, p.size, bands);
    return std::vector<Band>{{0, 1, 0, 1, 0, 1}};
  };
  return {
      {"Tree Old Rotated", crossedQuads(fan(4, 15.0, 17.0, kPi / 8), cut("Tree1-TE1", 3))},
      {"NewPine", crossedQuads(fan(3, 10.0, 22.0, 0.0), cut("Tree4-TE1", 4))},
      {"Tree New", crossedQuads(fan(3, 8.5, 12.5, 0.05), cut("Tree3-TE1", 3))},
      {"Tree New2", crossedQuads(fan(4, 11.0, 11.0, kPi / 8 + 0.05), cut("Tree5-TE1", 3))},
      {"Bush", crossedQuads(fan(3, 4.6, 3.1, 0.02), cut("Bush1-TE1", 2))},
      {"Bush2", crossedQuads(fan(3, 4.0, 2.6, 0.08), cut("Tree6-TE1", 2))},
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
