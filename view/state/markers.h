// The yard markers: "Yard Markers.txt" read into the marker table, and one hole's markers placed
// on the ground of its course.
#pragma once

#include <cstdio>

#include "view/state/glViewState.h"

namespace view {

constexpr int kMarkerLines = 631;

// The (course, hole) of the data line at `place` (0-630): courses 1-34 with holes 1-18, course
// 50 with holes 1-18, course 99 hole 1.
void markerLineTarget(int place, int& course, int& hole);

// Reads the file's data lines in their fixed order into grid values (components 0 and 1) and
// lengths. Lines starting with "/" and empty ones (also those holding only blanks or a carriage
// return) are skipped. Stops at the end of the file; returns the number of data lines read. A
// line that does not parse fully leaves the unparsed fields of its hole unchanged.
int readYardMarkers(FILE* file, MarkerFields& m);

// Something that knows the ground: the course object.
class MarkerGround {
 public:
  virtual ~MarkerGround() = default;
  virtual int triangleAt(float x, float z) = 0;
  virtual float heightAt(VECTOR p, int triangle) = 0;
};

// Turns the three markers of [course][hole] into course coordinates and finds the ground under
// each; a grid value of 1 or less marks a missing marker, placed at (10000, 10000). Marks the
// hole as placed. Course and hole outside the table do nothing.
void placeMarkers(MarkerFields& m, int course, int hole, MarkerGround& ground);

}  // namespace view
