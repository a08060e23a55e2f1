// Where the course passes' geometry decisions go: each pass emits its vertices to a sink, so the
// decisions (which cells, which texture pair, corner alphas, skirts, strips, dome vertices) can be
// checked without GL; the GL side replays them (GlReplay.h) or keeps them in arrays.
#pragma once

#include <vector>

namespace courserender {

// One vertex as a pass sends it. A pass fills what it sends and leaves the rest at the defaults.
struct RenderVertex {
  float x = 0, y = 0, z = 0;     // position
  float nx = 0, ny = 0, nz = 0;  // normal
  float s0 = 0, t0 = 0;          // texture coordinate of unit 0 (the only one of single-unit passes)
  float s1 = 0, t1 = 0;          // texture coordinate of unit 1
  float r = 1, g = 1, b = 1, a = 1;
  // How far the land beyond the course has faded into the sky: 0 at the course's edge, 1 (or
  // more) where the ground meets the sky dome. Sent as the fog coordinate of the skirts.
  float fog = 0;
};

// Cells (i, j) of a walk that a call emits: i0 <= i < i1, j0 <= j < j1 (all by default).
struct CellRange {
  int i0 = -(1 << 30), i1 = 1 << 30, j0 = -(1 << 30), j1 = 1 << 30;
  bool holds(int i, int j) const { return i >= i0 && i < i1 && j >= j0 && j < j1; }
};

class VertexSink {
 public:
  virtual ~VertexSink() = default;
  // A primitive batch starts and ends (only the sky's strips mark them; the other passes' batches
  // are the caller's).
  virtual void begin() {}
  virtual void end() {}
  virtual void vertex(const RenderVertex& v) = 0;
};

// Keeps everything it is sent: tests, and the passes that turn geometry into arrays.
class VertexList final : public VertexSink {
 public:
  void begin() override { batchStarts.push_back(static_cast<int>(vertices.size())); }
  void vertex(const RenderVertex& v) override { vertices.push_back(v); }
  std::vector<RenderVertex> vertices;
  std::vector<int> batchStarts;  // index of the first vertex of each begin()
};

}  // namespace courserender
