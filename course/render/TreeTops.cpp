#include "course/render/TreeTops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace courserender {

namespace {

constexpr float kPi = 3.14159265358979f;

// A texel of the trees' textures shows where its alpha passes their alpha test (0.1).
constexpr int kOpaqueAlpha = 26;

// The model seen from the side along one level axis: `acrossX` picks which of x and z runs
// across the picture (the other is the depth). Texels RGBA, alpha 0 where nothing shows.
struct SidePicture {
  int n = 0;
  float u0 = 0, u1 = 0, h0 = 0, h1 = 0;
  std::vector<uint8_t> rgba;
  std::vector<float> depth;
  bool opaque(int col, int row) const { return rgba[(static_cast<size_t>(row) * n + col) * 4 + 3] != 0; }
  const uint8_t* at(int col, int row) const { return &rgba[(static_cast<size_t>(row) * n + col) * 4]; }
};

SidePicture drawSide(const staticModelpp& model, const uint8_t* tex, int tw, int th, int n, bool acrossX, float u0,
                     float u1, float h0, float h1) {
  SidePicture s;
  s.n = n;
  s.u0 = u0, s.u1 = u1, s.h0 = h0, s.h1 = h1;
  s.rgba.assign(static_cast<size_t>(n) * n * 4, 0);
  s.depth.assign(static_cast<size_t>(n) * n, -std::numeric_limits<float>::max());
  const std::vector<VERTEXTARNWICK>& v = model.vertice[0];
  auto X = [&](const VERTEXTARNWICK& p) { return ((acrossX ? p.x : p.z) - u0) / (u1 - u0) * static_cast<float>(n); };
  auto Y = [&](const VERTEXTARNWICK& p) { return (p.y - h0) / (h1 - h0) * static_cast<float>(n); };
  for (int t = 0; t < model.numTriangles; ++t) {
    const tagTRIANGLES& tri = model.triangle[static_cast<size_t>(t)];
    const VERTEXTARNWICK* p[3];
    bool bad = false;
    for (int k = 0; k < 3; ++k) {
      if (static_cast<size_t>(tri.vertex[k]) >= v.size()) bad = true;  // a negative index wraps past the end too
      else p[k] = &v[static_cast<size_t>(tri.vertex[k])];
    }
    if (bad) continue;
    const float x0 = X(*p[0]), y0 = Y(*p[0]), x1 = X(*p[1]), y1 = Y(*p[1]), x2 = X(*p[2]), y2 = Y(*p[2]);
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (std::fabs(area) < 1e-3f) continue;  // edge-on from this side
    const int cx0 = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    const int cx1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    const int cy0 = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    const int cy1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    for (int row = cy0; row <= cy1; ++row)
      for (int col = cx0; col <= cx1; ++col) {
        const float px = static_cast<float>(col) + 0.5f, py = static_cast<float>(row) + 0.5f;
        const float b1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area;
        const float b2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area;
        const float b0 = 1 - b1 - b2;
        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
        const float d = b0 * (acrossX ? p[0]->z : p[0]->x) + b1 * (acrossX ? p[1]->z : p[1]->x) +
                        b2 * (acrossX ? p[2]->z : p[2]->x);
        const size_t i = static_cast<size_t>(row) * n + col;
        if (d <= s.depth[i]) continue;
        const float tu = b0 * p[0]->u + b1 * p[1]->u + b2 * p[2]->u;
        const float tv = b0 * p[0]->v + b1 * p[1]->v + b2 * p[2]->v;
        const int tx = ((static_cast<int>(std::floor(tu * static_cast<float>(tw))) % tw) + tw) % tw;
        const int ty = std::clamp(static_cast<int>(std::floor(tv * static_cast<float>(th))), 0, th - 1);
        const uint8_t* texel = tex + (static_cast<size_t>(ty) * tw + tx) * 4;
        if (texel[3] < kOpaqueAlpha) continue;
        s.depth[i] = d;
        std::copy(texel, texel + 3, &s.rgba[i * 4]);
        s.rgba[i * 4 + 3] = 255;
      }
  }
  return s;
}

}  // namespace

TreeTopPicture makeTreeTopPicture(const staticModelpp& model, const uint8_t* texture, int w, int h, int size) {
  TreeTopPicture out;
  if (texture == nullptr || w <= 0 || h <= 0 || size <= 1 || model.vertice.empty() || model.vertice[0].empty() ||
      model.numTriangles <= 0)
    return out;
  const std::vector<VERTEXTARNWICK>& v = model.vertice[0];
  float reach = 0, h0 = v[0].y, h1 = v[0].y;
  for (const VERTEXTARNWICK& p : v) {
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.z)});
    h0 = std::min(h0, p.y), h1 = std::max(h1, p.y);
  }
  if (!(reach > 0) || !(h1 > h0)) return out;
  // Both side views over the same square round the trunk, so that a column's distance from the
  // trunk is the same in each.
  const SidePicture sides[2] = {drawSide(model, texture, w, h, size, true, -reach, reach, h0, h1),
                                drawSide(model, texture, w, h, size, false, -reach, reach, h0, h1)};
  // Up is the way from the trunk's foot (the model's origin) to the far end of the model.
  const int up = std::fabs(h1) >= std::fabs(h0) ? 1 : -1;
  // Each column's top and bottom opaque rows (-1: none), and the crown's reach and widest row.
  const int n = size;
  std::vector<int> top[2], bottom[2];
  int outer = 0, widestRow = -1, widest = 0;
  for (int k = 0; k < 2; ++k) {
    top[k].assign(static_cast<size_t>(n), -1);
    bottom[k].assign(static_cast<size_t>(n), -1);
    for (int col = 0; col < n; ++col)
      for (int row = 0; row < n; ++row) {
        if (!sides[k].opaque(col, row)) continue;
        int& t = top[k][static_cast<size_t>(col)];
        int& b = bottom[k][static_cast<size_t>(col)];
        if (t < 0 || (up > 0 ? row > t : row < t)) t = row;
        if (b < 0 || (up > 0 ? row < b : row > b)) b = row;
        outer = std::max(outer, std::abs(2 * col + 1 - n));
      }
    for (int row = 0; row < n; ++row) {
      int across = 0;
      for (int col = 0; col < n; ++col) across += sides[k].opaque(col, row);
      if (across > widest) widest = across, widestRow = row;
    }
  }
  if (widestRow < 0 || outer == 0) return out;
  const float halfWidth = reach * static_cast<float>(outer) / static_cast<float>(n);
  out.size = size;
  out.halfWidth = halfWidth;
  out.capHeight = h0 + (static_cast<float>(widestRow) + 0.5f) / static_cast<float>(n) * (h1 - h0);
  out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float x = (2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(size) - 1) * halfWidth;
      const float z = (2 * (static_cast<float>(j) + 0.5f) / static_cast<float>(size) - 1) * halfWidth;
      const float r = std::hypot(x, z);
      if (r > halfWidth) continue;
      // The side that looks across this point's direction, at its distance on that side.
      const int k = std::fabs(x) >= std::fabs(z) ? 0 : 1;
      const float u = (k == 0 ? (x >= 0 ? r : -r) : (z >= 0 ? r : -r));
      const int col = std::clamp(static_cast<int>((u + reach) / (2 * reach) * static_cast<float>(n)), 0, n - 1);
      const int t = top[k][static_cast<size_t>(col)];
      if (t < 0) continue;
      // A little way into the leaves below the top, varying round the crown.
      const float theta = std::atan2(z, x);
      const float wave = 0.5f + 0.5f * std::sin(9 * theta + 6 * kPi * r / halfWidth);
      const int span = std::abs(t - bottom[k][static_cast<size_t>(col)]);
      int row = t - up * static_cast<int>((0.1f + 0.3f * wave) * static_cast<float>(span));
      row = std::clamp(row, 0, n - 1);
      if (!sides[k].opaque(col, row)) row = t;
      const uint8_t* c = sides[k].at(col, row);
      // Rounded: the crown's rim a little darker than its top.
      const float shade = 1 - 0.25f * (r / halfWidth) * (r / halfWidth);
      uint8_t* o = &out.rgba[(static_cast<size_t>(j) * size + i) * 4];
      for (int ch = 0; ch < 3; ++ch) o[ch] = static_cast<uint8_t>(std::lround(static_cast<float>(c[ch]) * shade));
      o[3] = 255;
    }
  return out;
}

std::unique_ptr<staticModelpp> makeTreeCap(const TreeTopPicture& picture, int instances) {
  if (!picture.ok()) return nullptr;
  const float r = picture.halfWidth, y = picture.capHeight;
  const float corners[4][4] = {{-r, -r, 0, 0}, {r, -r, 1, 0}, {r, r, 1, 1}, {-r, r, 0, 1}};  // x, z, s, t
  // The loader scales positions by 0.8; the records are put back as they are below.
  std::string text = "1 4 0 2\n";
  for (const auto& c : corners) {
    char line[160];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g\n", c[0] / 0.8f, y / 0.8f, c[1] / 0.8f, c[2], c[3]);
    text += line;
  }
  text += "0 1 2 1\n0 2 3 1\n";
  auto cap = std::make_unique<staticModelpp>();
  if (!cap->loadModelText(text.data(), text.size(), "tree cap", instances, false)) return nullptr;
  for (auto& frame : cap->vertice)
    for (size_t k = 0; k < frame.size() && k < 4; ++k) {
      VERTEXTARNWICK& p = frame[k];
      p.x = corners[k][0], p.y = y, p.z = corners[k][1];
      p.u = corners[k][2], p.v = corners[k][3];
      // The lit normal (m, n, o) points up (the GL's −y, as the ground's normals do).
      p.m = 0, p.n = -1, p.o = 0;
    }
  cap->interpolate(0);
  return cap;
}

bool treeSeenSteeply(float rise, float across) { return std::fabs(rise) > 0.7002075f * std::fabs(across); }
bool treeTooSteepForPlane(float rise, float across) { return std::fabs(rise) > 0.4663077f * std::fabs(across); }

}  // namespace courserender
