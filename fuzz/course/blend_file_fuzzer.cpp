// Feeds arbitrary bytes to the blend file loader of a small course; the first byte picks the grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/course/fuzz_common.h"

namespace {

std::string courseBytes(int cellsX, int cellsZ) {
  std::string out;
  const int header[16] = {cellsX - 1, cellsZ - 1, 2, 2, 1, 1, 1, 2, 2, 1, 3, 3, 2, 3, 3, 2};
  for (int v : header) out.push_back(static_cast<char>(v));
  for (int c = 0; c < cellsX; ++c)
    for (int r = 0; r < cellsZ; ++r) {
      const int a[11] = {0, c, (c + r) % 9, r, 1, 3, 0, 0, 4, 1, (c + r) % 5};
      const int b[11] = {0, c + 1, 5, r + 1, 2, 6, 0, 0, 7, 2, (c * r) % 5};
      for (int v : a) out.push_back(static_cast<char>(v));
      for (int v : b) out.push_back(static_cast<char>(v));
    }
  out.append(3, '\0');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int sizes[4][2] = {{1, 2}, {3, 3}, {7, 5}, {16, 14}};
  const int* s = sizes[data[0] & 3];
  const std::string bytes = courseBytes(s[0], s[1]);
  LevelLoadRequest r = coursefuzz::request(1);
  r.grass = 1 + (data[0] >> 2) % 4;
  level course;
  if (!course.loadLevelData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "course.bin", r)) abort();
  course.loadMixData(data + 1, size - 1, "fuzz-blend.bin");
  // Whatever the file held, the maps are complete and animate in bounds.
  if (course.mPer[3].size() != static_cast<size_t>(course.levelx)) abort();
  course.tttime = 0.02;
  course.animateWater(nullptr);
  course.getTc({}, s[0] - 1, s[1] - 1);
  return 0;
}
