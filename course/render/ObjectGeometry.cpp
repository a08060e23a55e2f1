#include "course/render/ObjectGeometry.h"

#include "course/render/TreeTops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "course/render/CourseRenderView.h"

namespace courserender {

double skyDomeT(double phi, bool fullSphere) {
  const double t = (phi - 0.3) / 0.5;
  return fullSphere ? std::clamp(t, kSkyDomeLowestT, kSkyDomeHighestT) : t;
}

void emitSkyDome(bool fullSphere, VertexSink& sink) {
  constexpr int N = 32;
  constexpr double kPi = 3.14159265358979323846;
  const double start = fullSphere ? 0.0 : 0.25;
  const double stop = fullSphere ? 1.0 : 0.825;
  auto T = [fullSphere](double v) { return skyDomeT(v, fullSphere); };
  for (double phi = start; phi < stop; phi += 1.0 / N) {
    const double phi2 = phi + 1.0 / N;
    const double a = (phi - 0.5) * kPi, a2 = (phi2 - 0.5) * kPi;
    sink.begin();
    for (double theta = 0; theta <= 1.0; theta += 1.0 / (2 * N)) {
      const double t = 2 * kPi * theta;
      RenderVertex v;
      v.s0 = static_cast<float>(theta);
      v.t0 = static_cast<float>(T(phi2));
      v.x = static_cast<float>(std::sin(t) * std::cos(a2));
      v.y = static_cast<float>(std::sin(a2));
      v.z = static_cast<float>(std::cos(t) * std::cos(a2));
      sink.vertex(v);
      v.t0 = static_cast<float>(T(phi));
      v.x = static_cast<float>(std::sin(t) * std::cos(a));
      v.y = static_cast<float>(std::sin(a));
      v.z = static_cast<float>(std::cos(t) * std::cos(a));
      sink.vertex(v);
    }
    sink.end();
  }
}

void treeKinds(level& c, TreeKind out[6]) {
  auto count = [](const std::vector<tagTREE>& v, int n) { return std::clamp(n, 0, static_cast<int>(v.size())); };
  out[0] = {&c.trees, count(c.trees, c.treeCount), c.lowTree1pp.get(), c.lowTree2pp.get(), kSlotTree1, kTreeAlpha1};
  out[1] = {&c.trees2, count(c.trees2, c.treeCount2), c.lowTree3pp.get(), c.lowTree4pp.get(), kSlotTree3,
            kTreeAlpha2};
  out[2] = {&c.trees3, count(c.trees3, c.treeCount3), c.lowTree5pp.get(), c.lowTree6pp.get(), kSlotBush1,
            kTreeAlpha3};
  out[3] = {&c.trees4, count(c.trees4, c.treeCount4), c.lowTree7pp.get(), c.lowTree8pp.get(), kSlotTree4,
            kTreeAlpha1};
  out[4] = {&c.trees5, count(c.trees5, c.treeCount5), c.lowTree9pp.get(), c.lowTree10pp.get(), kSlotTree5,
            kTreeAlpha2};
  out[5] = {&c.trees6, count(c.trees6, c.treeCount6), c.lowTree11pp.get(), c.lowTree12pp.get(), kSlotTree6,
            kTreeAlpha3};
}

namespace {

void prepareAll(const TreeKind kinds[6]) {
  for (int k = 0; k < 6; ++k) {
    if (kinds[k].solid) kinds[k].solid->prepare();
    if (kinds[k].seeThrough) kinds[k].seeThrough->prepare();
  }
}

// A model's box in its own coordinates (vert1, as render() reads it).
struct ModelBox {
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
};

ModelBox modelBox(const staticModelpp& m) {
  ModelBox b;
  const int n = std::min(m.numVertice, static_cast<int>(m.vert1.size()));
  for (int i = 0; i < n; ++i) {
    const VECTOR& p = m.vert1[static_cast<size_t>(i)];
    const float c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      if (!b.any || c[k] < b.lo[k]) b.lo[k] = c[k];
      if (!b.any || c[k] > b.hi[k]) b.hi[k] = c[k];
    }
    b.any = true;
  }
  return b;
}

// Clip matrix: projection × modelview, column-major.
void clipMatrix(const TreeCamera& cam, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += cam.projection[k * 4 + r] * cam.modelview[c * 4 + k];
      out[c * 4 + r] = v;
    }
}

// Whether the world box of a copy lies wholly outside one of the six clip planes.
bool boxOutside(const ModelBox& b, float x, float y, float z, float s, const float clip[16]) {
  if (!b.any) return true;
  // render(): (x − p.x·s, p.y·s + y, z − p.z·s).
  const float xs[2] = {x - b.lo[0] * s, x - b.hi[0] * s};
  const float ys[2] = {y + b.lo[1] * s, y + b.hi[1] * s};
  const float zs[2] = {z - b.lo[2] * s, z - b.hi[2] * s};
  unsigned allOut = 0x3f;
  for (int c = 0; c < 8; ++c) {
    const float px = xs[c & 1], py = ys[(c >> 1) & 1], pz = zs[(c >> 2) & 1];
    float v[4];
    for (int r = 0; r < 4; ++r) v[r] = clip[r] * px + clip[4 + r] * py + clip[8 + r] * pz + clip[12 + r];
    unsigned out = 0;
    if (v[0] < -v[3]) out |= 1;
    if (v[0] > v[3]) out |= 2;
    if (v[1] < -v[3]) out |= 4;
    if (v[1] > v[3]) out |= 8;
    if (v[2] < -v[3]) out |= 16;
    if (v[2] > v[3]) out |= 32;
    allOut &= out;
    if (allOut == 0) return false;
  }
  return allOut != 0;
}

}  // namespace

TreeCamera confinedTreeCamera(const TreeCamera& camera, const int viewport[4], const int box[4]) {
  TreeCamera out = camera;
  // Normalised device coordinates a0 … a1 of the box along each axis become −1 … 1: in clip
  // coordinates x' = (2x − (a0 + a1)·w) / (a1 − a0), a change of the projection's rows.
  for (int axis = 0; axis < 2; ++axis) {
    const float size = static_cast<float>(viewport[2 + axis]);
    if (size <= 0) continue;
    const float a0 = 2 * static_cast<float>(box[axis] - viewport[axis]) / size - 1;
    const float a1 = 2 * static_cast<float>(box[axis] + box[2 + axis] - viewport[axis]) / size - 1;
    float* p = out.projection;
    if (a1 <= a0) {  // nothing can be seen: every point fails x' ≥ −w' (w' = 0, x' = −1)
      for (int c = 0; c < 4; ++c) {
        p[c * 4 + axis] = c == 3 ? -1.0f : 0.0f;
        p[c * 4 + 3] = 0;
      }
      return out;
    }
    for (int c = 0; c < 4; ++c)
      p[c * 4 + axis] = (2 * p[c * 4 + axis] - (a0 + a1) * p[c * 4 + 3]) / (a1 - a0);
  }
  return out;
}

bool treeCopyVisible(const staticModelpp& model, float x, float y, float z, float s, const TreeCamera& camera) {
  float clip[16];
  clipMatrix(camera, clip);
  return !boxOutside(modelBox(model), x, y, z, s, clip);
}

namespace {

// The eye of a camera in world coordinates: −Rᵀ·t of its modelview.
void eyeOf(const TreeCamera& cam, float& x, float& y, float& z) {
  const float* m = cam.modelview;
  x = -(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]);
  y = -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]);
  z = -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]);
}

// How far a copy of scale s reaches sideways from its trunk.
float reachOf(const ModelBox& b, float s) {
  float r = 0;
  for (int k : {0, 2}) r = std::max({r, std::fabs(b.lo[k]), std::fabs(b.hi[k])});
  return r * s;
}

// Whether a tree in view is too near a camera's eye to be drawn (never without a camera). The
// distance is taken along the ground, and above or below the copy's height as far as the eye is.
bool hiddenFor(const tagTREE& t, const ModelBox& box, const TreeCamera* camera) {
  if (!camera) return false;
  float ex = 0, ey = 0, ez = 0;
  eyeOf(*camera, ex, ey, ez);
  const float lo = t.y + t.scale * box.lo[1], hi = t.y + t.scale * box.hi[1];
  const float beyond = ey < std::min(lo, hi) ? std::min(lo, hi) - ey : ey > std::max(lo, hi) ? ey - std::max(lo, hi) : 0.0f;
  return nearTreeHidden(std::hypot(std::hypot(t.x - ex, t.z - ez), beyond), reachOf(box, t.scale));
}

// Whether a tree stands near the eye across the way from it to the focus: its crown reaches
// the line between them, nearer the eye than the focus and within a few crowns of the eye.
bool hidesFocus(const tagTREE& t, const ModelBox& box, float ex, float ez, const float* focus) {
  const float fx = focus[0] - ex, fz = focus[1] - ez, len = std::hypot(fx, fz);
  if (!(len > 0)) return false;
  const float reach = reachOf(box, t.scale);
  const float tx = t.x - ex, tz = t.z - ez;
  const float along = (tx * fx + tz * fz) / len, across = std::fabs(tx * fz - tz * fx) / len;
  return along > 0 && along < len && along < 4 * reach + kNearTreeMargin && across < reach;
}

}  // namespace

bool nearTreeHidden(float distance, float reach) { return distance < 1.5f * reach + kNearTreeMargin; }


void TreePlanes::build(const staticModelpp& model) {
  planes_.clear();
  backs_.clear();
  normals_.clear();
  frames_.clear();
  own_.clear();
  height_ = 0;
  if (model.frames != 1 || model.vertice.empty() || model.numTriangles <= 0) return;
  const std::vector<VERTEXTARNWICK>& v = model.vertice[0];
  // Each triangle's plane: its unit normal, upright planes only (no climb to speak of).
  std::vector<int> planeOf(static_cast<size_t>(model.numTriangles), -1);
  std::vector<std::pair<float, float>> found;  // (x, z) in the model's own coordinates
  for (int i = 0; i < model.numTriangles; ++i) {
    const tagTRIANGLES& t = model.triangle[static_cast<size_t>(i)];
    const VERTEXTARNWICK &a = v[t.vertex[0]], &b = v[t.vertex[1]], &c = v[t.vertex[2]];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
    const float nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0)) continue;  // a degenerate triangle draws nothing: left out
    if (std::fabs(ny) > 0.05f * len) return;
    const float h = std::hypot(nx, nz);
    const float px = nx / h, pz = nz / h;
    int k = 0;
    while (k < static_cast<int>(found.size()) &&
           std::fabs(found[static_cast<size_t>(k)].first * px + found[static_cast<size_t>(k)].second * pz) < 0.999f)
      ++k;
    if (k == static_cast<int>(found.size())) found.emplace_back(px, pz);
    planeOf[static_cast<size_t>(i)] = k;
  }
  if (found.size() < 2 || found.size() > 4) return;
  float lo = v[0].y, hi = v[0].y;
  for (const VERTEXTARNWICK& p : v) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  height_ = hi - lo;
  const int instances = std::max(0, model.maxInstances - 2);
  for (size_t k = 0; k < found.size(); ++k) {
    // The plane's triangles as a model text of their own (the loader scales positions by 0.8),
    // then the model's own vertex records put back over what the loader made of them.
    std::vector<int> index(static_cast<size_t>(model.numVertice), -1), kept;
    std::string tris;
    int n = 0;
    for (int i = 0; i < model.numTriangles; ++i) {
      if (planeOf[static_cast<size_t>(i)] != static_cast<int>(k)) continue;
      const tagTRIANGLES& t = model.triangle[static_cast<size_t>(i)];
      int w[3];
      for (int j = 0; j < 3; ++j) {
        int& slot = index[t.vertex[j]];
        if (slot < 0) {
          slot = static_cast<int>(kept.size());
          kept.push_back(t.vertex[j]);
        }
        w[j] = slot;
      }
      char line[64];
      std::snprintf(line, sizeof line, "%d %d %d %d\n", w[0], w[1], w[2], t.type);
      tris += line;
      ++n;
    }
    std::string text = std::to_string(1) + " " + std::to_string(kept.size()) + " 0 " + std::to_string(n) + "\n";
    for (int src : kept) {
      const VERTEXTARNWICK& p = v[static_cast<size_t>(src)];
      char line[160];
      std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g\n", p.x / 0.8f, p.y / 0.8f, p.z / 0.8f, p.u, p.v);
      text += line;
    }
    text += tris;
    for (auto* forms : {&planes_, &backs_}) {
      auto plane = std::make_unique<staticModelpp>();
      if (!plane->loadModelText(text.data(), text.size(), "tree plane", instances, false)) {
        planes_.clear();
        backs_.clear();
        normals_.clear();
        return;
      }
      for (size_t j = 0; j < kept.size(); ++j)
        plane->vertice[0][j] = plane->vertice[1][j] = v[static_cast<size_t>(kept[j])];
      plane->interpolate(0);
      forms->push_back(std::move(plane));
    }
    // render() places a vertex p at (x − p.x·s, …, z − p.z·s): the world normal is turned over,
    // which leaves the plane's facing the same.
    normals_.push_back(-found[k].first);
    normals_.push_back(-found[k].second);
  }
  // Each plane's picture: the whole model seen along the plane's normal.
  for (size_t k = 0; k < found.size(); ++k) {
    const auto [px, pz] = found[k];
    Frame f;
    f.acrossX = -pz, f.acrossZ = px, f.towardX = px, f.towardZ = pz;
    const staticModelpp& plane = *planes_[k];
    bool first = true;
    for (const VERTEXTARNWICK& p : plane.vertice[0]) {
      const float u = p.x * f.acrossX + p.z * f.acrossZ;
      f.u0 = first ? u : std::min(f.u0, u), f.u1 = first ? u : std::max(f.u1, u);
      f.h0 = first ? p.y : std::min(f.h0, p.y), f.h1 = first ? p.y : std::max(f.h1, p.y);
      first = false;
    }
    const float mu = kFrameMargin * std::max(f.u1 - f.u0, 1e-3f), mh = kFrameMargin * std::max(f.h1 - f.h0, 1e-3f);
    f.u0 -= mu, f.u1 += mu, f.h0 -= mh, f.h1 += mh;
    first = true;
    for (const VERTEXTARNWICK& p : v) {
      const float d = p.x * f.towardX + p.z * f.towardZ;
      f.d0 = first ? d : std::min(f.d0, d), f.d1 = first ? d : std::max(f.d1, d);
      first = false;
    }
    frames_.push_back(f);
    std::vector<std::pair<float, float>> own;
    for (const VERTEXTARNWICK& p : plane.vertice[0]) own.emplace_back(p.u, p.v);
    own_.push_back(std::move(own));
  }
}

void TreePlanes::usePictures(bool on) {
  for (size_t k = 0; k < 2 * planes_.size(); ++k) {
    staticModelpp& plane = k < planes_.size() ? *planes_[k] : *backs_[k - planes_.size()];
    const Frame& f = frames_[k % planes_.size()];
    for (size_t i = 0; i < plane.vertice[0].size(); ++i) {
      VERTEXTARNWICK& p = plane.vertice[0][i];
      if (on) {
        p.u = (p.x * f.acrossX + p.z * f.acrossZ - f.u0) / (f.u1 - f.u0);
        p.v = (p.y - f.h0) / (f.h1 - f.h0);
      } else {
        p.u = own_[k % planes_.size()][i].first;
        p.v = own_[k % planes_.size()][i].second;
      }
    }
    plane.interpolate(0);
  }
}

bool TreePlanes::seesBack(int k, float dx, float dz) const {
  // The picture's front is seen from the side its normal's `toward` points to: in the world,
  // where normals_ points (render() turns the model over), so looking against it.
  return normals_[2 * static_cast<size_t>(k)] * dx + normals_[2 * static_cast<size_t>(k) + 1] * dz > 0;
}

int TreePlanes::facing(float dx, float dz) const {
  int best = 0;
  float most = -1;
  for (int k = 0; k < count(); ++k) {
    const float d = std::fabs(normals_[2 * static_cast<size_t>(k)] * dx + normals_[2 * static_cast<size_t>(k) + 1] * dz);
    if (d > most) most = d, best = k;
  }
  return best;
}

void FarTreeForms::update(level& course) {
  TreeKind k[6];
  treeKinds(course, k);
  for (int i = 0; i < 6; ++i) {
    if (builtFrom[i] == k[i].solid) continue;
    builtFrom[i] = k[i].solid;
    pictured[i] = false;
    if (k[i].solid)
      kinds[i].build(*k[i].solid);
    else
      kinds[i] = TreePlanes{};
  }
}

namespace {

// The plane form a copy at (x, y, z) of scale s is drawn with, or none (drawn whole): with a
// camera and forms for the kind, when the copy's height on the screen stays under theirs.
staticModelpp* farFormFor(FarTreeForms* far, int kind, const TreeCamera* camera, float x, float y, float z, float s) {
  if (!far || !camera || far->kinds[kind].count() == 0) return nullptr;
  TreePlanes& planes = far->kinds[kind];
  const float* m = camera->modelview;
  // Seen from above, a single upright plane is a sliver.
  float ex = 0, ey = 0, ez = 0;
  eyeOf(*camera, ex, ey, ez);
  if (treeTooSteepForPlane(y - ey, std::hypot(x - ex, z - ez))) return nullptr;
  // The copy's height on the screen: its model's height over its depth in front of the eye.
  const float depth = -(m[2] * x + m[6] * y + m[10] * z + m[14]);
  const float under = far->pictured[kind] ? far->height : far->plainHeight;
  if (!(depth > 0 && planes.height() * s * camera->projection[5] < under * depth)) return nullptr;
  const int k = planes.facing(x - ex, z - ez);
  return planes.seesBack(k, x - ex, z - ez) ? &planes.back(k) : &planes.plane(k);
}

void prepareForms(FarTreeForms* far) {
  if (!far) return;
  for (staticModelpp* cap : far->caps)
    if (cap) cap->prepare();
  for (TreePlanes& k : far->kinds)
    for (int p = 0; p < k.count(); ++p) {
      k.plane(p).prepare();
      k.back(p).prepare();
    }
}

}  // namespace

void batchCourseTrees(level& course, const TreeCamera* camera, FarTreeForms* far, const float* focus) {
  TreeKind kinds[6];
  treeKinds(course, kinds);
  prepareAll(kinds);
  float clip[16];
  float ex = 0, ez = 0, ey = 0;
  if (camera) {
    clipMatrix(*camera, clip);
    eyeOf(*camera, ex, ey, ez);
  }
  // With a camera each kind's trees go nearest first: the depth test then spares the texturing
  // of what nearer trees hide (the solid trees neither blend nor write depth where they are cut
  // out, so the picture is the same in any order). The order is kept from frame to frame so that
  // it does not allocate once grown.
  static std::vector<std::pair<float, int>> order;
  prepareForms(far);
  for (int kind = 0; kind < 6; ++kind) {
    const TreeKind& k = kinds[kind];
    if (!k.solid) continue;
    const ModelBox box = modelBox(*k.solid);
    order.clear();
    for (int i = 0; i < k.count; ++i) {
      const tagTREE& t = (*k.trees)[static_cast<size_t>(i)];
      if (treeBatchFor(t) == TreeBatch::None) continue;
      if (camera && boxOutside(box, t.x, t.y, t.z, t.scale, clip)) continue;
      if (hiddenFor(t, box, camera)) continue;
      if (camera && focus && hidesFocus(t, box, ex, ez, focus)) continue;
      order.emplace_back(camera ? (t.x - ex) * (t.x - ex) + (t.z - ez) * (t.z - ez) : 0.0f, i);
    }
    if (camera) std::sort(order.begin(), order.end());  // ties in list order
    for (const auto& [distance, i] : order) {
      const tagTREE& t = (*k.trees)[static_cast<size_t>(i)];
      staticModelpp* form = farFormFor(far, kind, camera, t.x, t.y, t.z, t.scale);
      (form ? form : k.solid)->render(t.x, t.y, t.z, 0, t.scale, 0, t.color);
      if (far && far->caps[kind] && camera &&
          treeSeenSteeply(t.y + t.scale * 0.5f * (box.lo[1] + box.hi[1]) - ey, std::sqrt(distance)))
        far->caps[kind]->render(t.x, t.y, t.z, 0, t.scale, 0, t.color);
    }
  }
}

void MirrorTiles::reset(const TreeCamera& mirrored, const int vp[4], int tileSize) {
  clipMatrix(mirrored, clip_);
  std::copy(vp, vp + 4, viewport_);
  tile_ = std::max(1, tileSize);
  columns_ = std::max(0, (vp[2] + tile_ - 1) / tile_);
  rows_ = std::max(0, (vp[3] + tile_ - 1) / tile_);
  marked_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
}

void MirrorTiles::mark(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const int c0 = std::max(0, (x - viewport_[0]) / tile_);
  const int c1 = std::min(columns_ - 1, (x + width - 1 - viewport_[0]) / tile_);
  const int r0 = std::max(0, (y - viewport_[1]) / tile_);
  const int r1 = std::min(rows_ - 1, (y + height - 1 - viewport_[1]) / tile_);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) marked_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)] = 1;
}

bool MirrorTiles::reaches(const staticModelpp& model, float x, float y, float z, float s) const {
  const ModelBox b = modelBox(model);
  return b.any && boxReaches(b.lo, b.hi, x, y, z, s);
}

bool MirrorTiles::boxReaches(const float lo[3], const float hi[3], float x, float y, float z, float s) const {
  const float xs[2] = {x - lo[0] * s, x - hi[0] * s};
  const float ys[2] = {y + lo[1] * s, y + hi[1] * s};
  const float zs[2] = {z - lo[2] * s, z - hi[2] * s};
  const float* m = clip_;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (int c = 0; c < 8; ++c) {
    const float px = xs[c & 1], py = ys[(c >> 1) & 1], pz = zs[(c >> 2) & 1];
    const float cx = m[0] * px + m[4] * py + m[8] * pz + m[12];
    const float cy = m[1] * px + m[5] * py + m[9] * pz + m[13];
    const float cw = m[3] * px + m[7] * py + m[11] * pz + m[15];
    if (!(cw > 1e-6f)) return true;
    const float wx = static_cast<float>(viewport_[0]) + (cx / cw + 1) * 0.5f * static_cast<float>(viewport_[2]);
    const float wy = static_cast<float>(viewport_[1]) + (cy / cw + 1) * 0.5f * static_cast<float>(viewport_[3]);
    x0 = c == 0 ? wx : std::min(x0, wx), x1 = c == 0 ? wx : std::max(x1, wx);
    y0 = c == 0 ? wy : std::min(y0, wy), y1 = c == 0 ? wy : std::max(y1, wy);
  }
  // The tiles of every pixel whose centre the box holds, and of one more pixel on each side.
  const float T = static_cast<float>(tile_);
  const float left = (x0 - 1 - static_cast<float>(viewport_[0])) / T, right = (x1 + 1 - static_cast<float>(viewport_[0])) / T;
  const float bottom = (y0 - 1 - static_cast<float>(viewport_[1])) / T, top = (y1 + 1 - static_cast<float>(viewport_[1])) / T;
  if (right < 0 || top < 0 || left >= static_cast<float>(columns_) || bottom >= static_cast<float>(rows_)) return false;
  const int c0 = std::max(0, static_cast<int>(left)), c1 = std::min(columns_ - 1, static_cast<int>(right));
  const int r0 = std::max(0, static_cast<int>(bottom)), r1 = std::min(rows_ - 1, static_cast<int>(top));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (marked_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)]) return true;
  return false;
}

void batchReflectedTrees(level& course, const TreeCamera* camera, const MirrorTiles* tiles, FarTreeForms* far) {
  TreeKind kinds[6];
  treeKinds(course, kinds);
  prepareAll(kinds);
  prepareForms(far);
  float clip[16];
  if (camera) clipMatrix(*camera, clip);
  for (int kind = 0; kind < 6; ++kind) {
    const TreeKind& k = kinds[kind];
    if (!k.solid) continue;
    const ModelBox box = camera || tiles ? modelBox(*k.solid) : ModelBox{};
    for (int i = 0; i < k.count; ++i) {
      const tagTREE& t = (*k.trees)[static_cast<size_t>(i)];
      if (!t.inView) continue;
      if (camera && boxOutside(box, t.x, -t.y, t.z, t.scale, clip)) continue;
      if (tiles && (!box.any || !tiles->boxReaches(box.lo, box.hi, t.x, -t.y, t.z, t.scale))) continue;
      staticModelpp* form = farFormFor(far, kind, camera, t.x, -t.y, t.z, t.scale);
      (form ? form : k.solid)->render(t.x, -t.y, t.z, 0, t.scale, 0, t.color);
    }
  }
}

}  // namespace courserender
