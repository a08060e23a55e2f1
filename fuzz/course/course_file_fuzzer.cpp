// Feeds arbitrary bytes to the course file loader. The first byte chooses the value width and the
// format; on a successful load the indexed point lookup is checked against the plain scan.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/course/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  LevelLoadRequest r = coursefuzz::request(options & 1 ? 27 : 1);
  static const int formats[4] = {5, 4, 3, 2};
  r.format = formats[(options >> 1) & 3];
  r.hole = (options >> 3) % 5;
  level course;
  if (!course.loadLevelData(data + 1, size - 1, "fuzz.bin", r)) {
    if (course.isLoaded() || course.grasspp || !course.trees.empty()) abort();  // half-built
    return 0;
  }
  // Probe the lookup at the corners and centres of a few triangles and at raw points.
  const int n = course.triangleCount();
  for (int k = 0; k < 16 && n > 0; ++k) {
    const tagTRIANGLE& t = course.triangles[static_cast<size_t>((k * 7919) % n)];
    const float xs[4] = {t.vertex[0].x, t.vertex[1].x, (t.vertex[0].x + t.vertex[1].x + t.vertex[2].x) / 3, -2.5f * k};
    const float zs[4] = {t.vertex[0].z, t.vertex[2].z, (t.vertex[0].z + t.vertex[1].z + t.vertex[2].z) / 3, 3.5f * k};
    for (int p = 0; p < 4; ++p) {
      const int a = course.textureOnNew(xs[p], zs[p]);
      const int ca = course.textureOn2();
      const int b = course.textureOnScan(xs[p], zs[p]);
      if (a != b || ca != course.textureOn2()) {
        fprintf(stderr, "lookup mismatch at %f %f: %d vs %d\n", xs[p], zs[p], a, b);
        abort();
      }
    }
  }
  // Queries and collisions on the loaded course must stay inside the arrays.
  VECTOR normal{};
  course.checkCollisions(ZvVector(-10, 60, 10), ZvVector(1, -3, 1), 0.01f, n - 3, n + 3, 0, &normal);
  course.returnPosition(n - 1);
  course.whichTria(1000, 1000);
  course.checkTreeCollisions(ZvVector(-10, 60, 10), ZvVector(1, -3, 1), 0.7f);
  course.sortTrees(45, -10, 10);
  return 0;
}
