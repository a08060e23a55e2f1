#include "course/render/ObjectGeometry.h"

#include <algorithm>
#include <cmath>

#include "course/render/CourseRenderView.h"

namespace courserender {

void emitSkyDome(bool fullSphere, VertexSink& sink) {
  constexpr int N = 32;
  constexpr double kPi = 3.14159265358979323846;
  const double start = fullSphere ? 0.0 : 0.25;
  const double stop = fullSphere ? 1.0 : 0.825;
  auto T = [fullSphere](double v) { return fullSphere ? v : (v - 0.3) / 0.5; };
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

}  // namespace

void batchCourseTrees(level& course) {
  TreeKind kinds[6];
  treeKinds(course, kinds);
  prepareAll(kinds);
  for (const TreeKind& k : kinds)
    for (int i = 0; i < k.count; ++i) {
      const tagTREE& t = (*k.trees)[static_cast<size_t>(i)];
      const TreeBatch b = treeBatchFor(t);
      staticModelpp* m = b == TreeBatch::Solid ? k.solid : b == TreeBatch::SeeThrough ? k.seeThrough : nullptr;
      if (m) m->render(t.x, t.y, t.z, 0, t.scale, 0, t.color);
    }
}

void batchReflectedTrees(level& course) {
  TreeKind kinds[6];
  treeKinds(course, kinds);
  prepareAll(kinds);
  for (const TreeKind& k : kinds) {
    if (!k.solid) continue;
    for (int i = 0; i < k.count; ++i) {
      const tagTREE& t = (*k.trees)[static_cast<size_t>(i)];
      if (t.inView) k.solid->render(t.x, -t.y, t.z, 0, t.scale, 0, t.color);
    }
  }
}

}  // namespace courserender
