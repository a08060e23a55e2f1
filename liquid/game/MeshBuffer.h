// Records one piece of geometry once into a display list and replays it on every draw.
#pragma once

class MeshBuffer {
 public:
  MeshBuffer();
  ~MeshBuffer();
  MeshBuffer(const MeshBuffer&) = delete;
  MeshBuffer& operator=(const MeshBuffer&) = delete;
  void begin(int mode);
  void normal(float x, float y, float z);
  void multiTexCoord(int unit, float s, float t);
  void texCoord(float s, float t);
  void colour(float r, float g, float b);
  void vertex(float x, float y, float z);
  // Closes and compiles the list recorded since begin (nothing when it is closed already).
  void end();
  // Calls the list (closing it first when it is still open).
  void draw();

  int counters[4] = {0, 0, 0, 0};
  int mode = 0;
  int built = 0;
  bool flags[4] = {true, true, true, true};
  unsigned list = 0;
  bool compiled = false;
};
