// Keyframe-animated mesh read from a text file: the swing models "Putter", "Iron" and "Driver".
//
// Loading and interpolation need no graphics context; render() does.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assets/static/staticRecords.h"
#include "math/Zv.h"

// What drawing reads of the game view: its texture table (entry t + 13 is bound for texture
// number t), the animated-shadow switch and the kind of the club in hand (kind 3 keeps the
// shadow planes of the last recomputation).
struct animatedModelView {
  const unsigned int* texture = nullptr;
  int textureCount = 0;
  bool shadowAnimated = false;
  int currentClubKind = 0;
};

class animatedModel {
 public:
  static constexpr int kMaxGroups = 5;
  static constexpr int kMaxFrames = 1000;

  animatedModel() = default;
  ~animatedModel();
  animatedModel(const animatedModel&) = delete;
  animatedModel& operator=(const animatedModel&) = delete;

  // Reads the model file. False, with a console line naming the file, when it is missing,
  // short or malformed; the model is then empty (interpolate and render do nothing).
  bool loadModel(const char* path, float timeFrame);
  // The same from text already in memory; label names it in messages.
  bool loadModelText(std::string_view text, const char* label, float timeFrame);
  bool isLoaded() const { return frames > 0; }

  void interpolate(double dt);
  void render(double time, float x, float y, float z, float z2, float xr, float yr, float zr, float scale,
              const float* lp, const animatedModelView& sender);
  void doShadowPass();
  void zeroTime() { totalTime = 0; }
  void change(int from, int to);
  void changeBack(int from, int to);
  // Key frame and blend the last interpolate() used.
  int currentFrame() const { return frameOn; }
  int nextFrame() const { return frameNext; }
  float blend() const { return blendOn; }
  // Recomputes the plane of every sorted triangle from the drawing positions and the lit flags
  // for the shadow light (done by render() when shadows are on).
  void updateShadowPlanes(bool recomputePlanes);

  int frames = 0;
  int numVertice = 0;
  int edges = 0;
  int numTriangles = 0;
  std::vector<tagTRIANGLES> triangle;
  std::vector<std::vector<VERTEXTARNWICK>> vertice;  // the key frames, then the interpolated frame
  std::vector<VECTOR> vert1;
  std::vector<tagUV> vert2;
  std::vector<VECTOR> vert3;
  std::vector<uint16_t> stria;
  std::vector<PLANE> planeEquation;
  std::vector<int> neighbourIndices;
  std::vector<uint8_t> visible;
  int types = 0;
  int tused[kMaxGroups] = {};
  int tsep[kMaxGroups + 1] = {};
  float TIMEFRAME = 0;
  float totalTime = 0;

 private:
  void release();
  int frameOn = 0;
  int frameNext = 0;
  float blendOn = 0;
};

// The shadow light and extrusion of the swing models.
extern const float alightp[4];
extern const float aINF;
