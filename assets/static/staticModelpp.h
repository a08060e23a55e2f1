// A small textured triangle model (trees and bushes) drawn many times per frame in one batch.
//
// Loading needs no GL context; drawing (`drawRect`, `renderShadow`) does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/static/staticRecords.h"
#include "math/Zv.h"

class staticModelpp {
 public:
  static constexpr int kMaxGroups = 5;
  // Limits that keep a hostile file from asking for absurd amounts of memory.
  static constexpr long kMaxVertexLines = 1 << 20;
  static constexpr long kMaxTriangles = 1 << 20;
  static constexpr long kMaxBatchVertices = 1L << 21;

  staticModelpp() = default;
  ~staticModelpp() = default;
  staticModelpp(const staticModelpp&) = delete;
  staticModelpp& operator=(const staticModelpp&) = delete;
  staticModelpp(staticModelpp&&) = default;
  staticModelpp& operator=(staticModelpp&&) = default;

  // Reads the model file at `path` for up to `instances` + 2 copies per batch. Returns false,
  // after a console line naming the file and the problem, when the file is missing or
  // malformed; the model is then empty (nothing drawn).
  bool loadModel(const std::string& path, int instances, bool shadow);
  // The same from text already in memory; `name` is used in messages.
  bool loadModelText(const char* text, size_t size, const std::string& name, int instances, bool shadow);

  void flipNormal();

  // Batches: copies collected during a frame and drawn together.
  void prepare() { instance = -1; }
  // Appends one copy; does nothing when the batch is full. Returns whether a copy was added.
  bool render(float x, float y, float z, float unused1, float s, float unused2, VECTOR color);
  void setColor(VECTOR4 color);
  void interpolate(float dt);
  void zeroTime() { totalTime = 0; }
  void drawRect(int texture, bool colors);  // needs GL
  bool renderShadow(float x, float y, float z, float unused1, float s, float unused2, VECTOR color);  // needs GL
  void doShadowPass();  // needs GL

  bool loaded() const { return numVertice > 0; }

  bool castShadow = false;
  int frames = 0;
  int numVertice = 0;
  int edges = 0;
  int numTriangles = 0;
  std::vector<tagTRIANGLES> triangle;
  std::vector<std::vector<VERTEXTARNWICK>> vertice;  // frames + 1 slots; the last is the work frame
  std::vector<VECTOR> vert1;
  std::vector<tagUV> vert2;
  std::vector<VECTOR> vert3;
  std::vector<uint16_t> stria;       // sorted triangles' vertex indices
  int sortedTriangles = 0;           // triangles in `stria`
  std::vector<PLANE> planeEquation;
  std::vector<int> neighbourIndices;
  std::vector<uint8_t> visible;
  std::vector<VECTOR> batchVert1;
  std::vector<tagUV> batchVert2;
  std::vector<VECTOR> batchVert3;
  std::vector<VECTOR4> batchColor;
  std::vector<uint32_t> batchStria;  // 32-bit: many copies never wrap
  int types = 0;
  int tused[kMaxGroups] = {};
  int tsep[kMaxGroups + 1] = {};
  float TIMEFRAME = 0.32f;
  float totalTime = 0;
  int instance = -1;
  int maxInstances = 0;

 private:
  void clear();
  void computePlanes(int copy);
};

// The light position and extrusion factor of the static models' shadow volumes.
extern const float kStaticLightPos[3];
extern const float kStaticShadowExtrusion;
