// Writes small course, blend and tree-model files for the course tests. It knows only the file
// formats, nothing of the loader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace coursefixture {

struct Tree {
  int a, b;
};

struct CourseSpec {
  int cellsX = 12;  // cells along x
  int cellsZ = 10;  // cells along z
  bool wide = false;
  int holes[4][2] = {{5, 5}, {6, 5}, {7, 5}, {8, 5}};
  int tees[3][2] = {{3, 3}, {4, 3}, {4, 4}};
  // Height value of grid point (gx, gz) and ground class of a cell's two triangles.
  std::function<int(int gx, int gz)> height = [](int gx, int gz) { return (gx * 7 + gz * 3) % 50; };
  std::function<int(int c, int r, int half)> ground = [](int, int, int) { return 1; };
  std::function<bool(int triangle)> extraRecord = [](int) { return false; };
  std::vector<Tree> lists[3];
  int format = 5;  // 2: only list 1 is written
};

inline void put(std::string& out, int value, bool wide) {
  if (wide) out.push_back(static_cast<char>((value >> 8) & 0xff));
  out.push_back(static_cast<char>(value & 0xff));
}

// Cell (c, r) is triangles 2(c·cellsZ + r) and the one after: the first holds grid corners
// (c, r), (c+1, r), (c, r+1); the second (c+1, r+1), (c, r+1), (c+1, r).
inline std::string courseBytes(const CourseSpec& s) {
  std::string out;
  const bool w = s.wide;
  put(out, s.cellsX - 1, w);
  put(out, s.cellsZ - 1, w);
  put(out, s.holes[0][0], w);
  put(out, s.holes[0][1], w);
  for (auto& t : s.tees) {
    put(out, t[0], w);
    put(out, t[1], w);
  }
  for (int k = 1; k < 4; ++k) {
    put(out, s.holes[k][0], w);
    put(out, s.holes[k][1], w);
  }
  int index = 0;
  for (int c = 0; c < s.cellsX; ++c) {
    for (int r = 0; r < s.cellsZ; ++r) {
      for (int half = 0; half < 2; ++half, ++index) {
        const bool extra = s.extraRecord(index);
        const int x0 = half == 0 ? c : c + 1, z0 = half == 0 ? r : r + 1;
        // codes: 1 = +1, 2 = -1, 0 = same
        const int v1x = half == 0 ? 1 : 2, v1z = 0;
        const int v2x = 0, v2z = half == 0 ? 1 : 2;
        const int x1 = half == 0 ? c + 1 : c, z1 = z0;
        const int x2 = x0, z2 = half == 0 ? r + 1 : r;
        const int rec[11] = {extra ? 1 : 0, x0, s.height(x0, z0), z0, v1x, s.height(x1, z1), v1z,
                             v2x, s.height(x2, z2), v2z, s.ground(c, r, half)};
        for (int v : rec) put(out, v, w);
        if (extra)
          for (int k = 0; k < 11; ++k) put(out, 77, w);
      }
    }
  }
  const int lists = s.format >= 3 ? 3 : 1;
  for (int l = 0; l < lists; ++l) {
    put(out, static_cast<int>(s.lists[l].size()), w);
    for (const Tree& t : s.lists[l]) {
      put(out, t.a, w);
      put(out, t.b, w);
    }
  }
  return out;
}

// A blend record per grid point, x outer, z inner.
struct BlendPoint {
  int first = 1, firstShare = 100, second = 0, secondShare = 0;
  uint32_t precise = 0;
  int extra = 0;
};

inline std::string blendBytes(int cellsX, int cellsZ, const std::function<BlendPoint(int x, int z)>& point) {
  std::string out;
  for (int x = 0; x < cellsX; ++x)
    for (int z = 0; z < cellsZ; ++z) {
      const BlendPoint p = point(x, z);
      const int bytes[9] = {p.first, p.firstShare, p.second, p.secondShare, int(p.precise >> 24) & 0xff,
                            int(p.precise >> 16) & 0xff, int(p.precise >> 8) & 0xff, int(p.precise) & 0xff, p.extra};
      for (int b : bytes) out.push_back(static_cast<char>(b));
    }
  return out;
}

// A small tree model: one frame, a quad of two triangles in group 1.
inline std::string treeModelText() {
  return "// test tree\n"
         "1 4 0 2\n"
         "-1 0 0 0 0\n"
         "1 0 0 1 0\n"
         "1 -5 0 1 1\n"
         "-1 -5 0 0 1\n"
         "0 1 2 1\n"
         "0 2 3 1\n";
}

inline const char* const kTreeModels[6] = {"Tree Old Rotated", "NewPine", "Tree New", "Tree New2", "Bush", "Bush2"};

// Writes the six tree models into `dir`.
inline void writeTreeModels(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const char* name : kTreeModels) {
    std::FILE* f = std::fopen((dir / (std::string(name) + ".txt")).c_str(), "wb");
    if (!f) continue;
    const std::string text = treeModelText();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace coursefixture
