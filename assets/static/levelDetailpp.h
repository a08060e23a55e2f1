// A growing layer of small decorations on the course terrain: grass tufts, divots, pitch marks.
#pragma once

#include <cstddef>
#include <vector>

#include "assets/static/LargeBlockAllocator.h"
#include "math/Zv.h"

typedef struct GLUquadric GLUquadricObj;

// One decoration. Note the member order y, x, z.
struct tagDETAIL {
  float height;
  float width;
  float y, x, z;
  float red, green, blue;
  int type;
  float alpha;
  float size;
};

// What a detail layer asks of the course it lies on (the course object implements it).
class DetailTerrain {
 public:
  virtual ~DetailTerrain() = default;
  // Index of the terrain triangle under course point (x, z), or -1.
  virtual int textureOn(float x, float z) = 0;
  // Height of a point's projection onto the plane of triangle t1.
  virtual float findHeight(VECTOR ball, VECTOR ballVect, float time, int t1, int t2, float bs) = 0;
  // The view's switches: true when divots, or pitch marks, are hidden.
  virtual bool divotsHidden() const = 0;
  virtual bool pitchMarksHidden() const = 0;
};

class levelDetailpp {
 public:
  static constexpr int kCapacity = 500000;

  levelDetailpp() = default;
  ~levelDetailpp();
  levelDetailpp(const levelDetailpp&) = delete;
  levelDetailpp& operator=(const levelDetailpp&) = delete;

  // Starts the layer with `count` records (the course passes 0). The float and the two ints are
  // accepted and not used. Needs no GL context: the disk lists are built on first drawing.
  void init(int count, float unused1, int unused2, int unused3, DetailTerrain* course);

  // Adds n records at random in the rectangle (x0, z0) + [0, w] x [0, d], seated on the terrain.
  // Stops at the capacity; returns how many were added.
  int initDetail(int n, float x0, float z0, float w, float d, float unused);

  // Makes room for about n more records at once (never beyond the capacity).
  void reserve(int n);

  // Colour, opacity and size of the newest record; does nothing on an empty layer.
  void changeLastDetail(float alpha, float size, float red, float green, float blue);

  // Drawing (needs the GL context).
  void renderDivot(float vx, float vz, int unused, int texture);
  void renderPitchMark(float vx, float vz, int unused, int texture);
  void renderBillboard(float vx, float vz, int grassLevel, int texture);
  // Deletes both disk lists and builds the quadric and the lists anew (a graphics reload).
  void resetLists();

  // Fade factor of a record at squared ground distance q, or a negative value when it is not drawn.
  static float fadeFactor(float q, float nearQ, float farQ);

  int numDetails = 0;
  std::vector<tagDETAIL, LargeBlockAllocator<tagDETAIL>> detail;  // grows with use, never beyond kCapacity
  DetailTerrain* course = nullptr;
  GLUquadricObj* quadric = nullptr;
  unsigned pitchList = 0;
  unsigned divotList = 0;

 private:
  void buildLists();
  void renderDisks(float vx, float vz, int texture, unsigned list);
  bool capacityWarned_ = false;
};
