// Records one piece of geometry once into a display list and replays it on every draw.
#pragma once

class MeshBuffer {
 public:
  MeshBuffer();
  void begin(int mode);
  void normal(float x, float y, float z);
  void multiTexCoord(int unit, float s, float t);
  void texCoord(float s, float t);
  void colour(float r, float g, float b);
  void vertex(float x, float y, float z);
  // The first draw after begin closes and compiles the list; every draw calls it.
  void draw();

  int counters[4] = {0, 0, 0, 0};
  int mode = 0;
  int built = 0;
  bool flags[4] = {true, true, true, true};
  unsigned list = 0;
  bool compiled = false;
};
