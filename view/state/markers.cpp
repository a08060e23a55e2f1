/*
 * Loads the yard-marker table, where each data line's place chooses its (course, hole). It also
 * places one hole's three grid markers on that hole's ground in course coordinates.
 */
#include "view/state/markers.h"

#include "math/ZvText.h"

namespace view {

void markerLineTarget(int place, int& course, int& hole) {
  // Place 40 gives course 3, hole 5; place 620 gives course 50, hole 9; 630 and above give course
  // 99, hole 1.
  if (place < 34 * 18) {
    course = place / 18 + 1;
    hole = place % 18 + 1;
  } else if (place < 35 * 18) {
    course = 50;
    hole = place - 34 * 18 + 1;
  } else {
    course = 99;
    hole = 1;
  }
}

namespace {

bool blankLine(const char* s) {
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

}  // namespace

int readYardMarkers(FILE* file, MarkerFields& m) {
  char buffer[kZvLineBufferSize] = {};
  int place = 0;
  while (place < kMarkerLines) {
    if (!readFrom(file, buffer)) break;
    if (blankLine(buffer)) continue;
    int c = 0, h = 0;
    markerLineTarget(place, c, h);
    int course = 0, hole = 0;
    float(&k)[3][3] = m.markers[c][h];
    // The course and hole read from the line are discarded; the slot comes from place alone, and
    // sscanf writes straight into the table.
    std::sscanf(buffer, "%d %d %f %f %f %f %f %f %d", &course, &hole, &k[0][0], &k[0][1], &k[1][0], &k[1][1],
                &k[2][0], &k[2][1], &m.markersYards[c][h]);
    ++place;
  }
  return place;
}

void placeMarkers(MarkerFields& m, int c, int h, MarkerGround& ground) {
  if (c < 0 || c >= kCourseSlots || h < 0 || h >= kHoleSlots) return;
  static const float kSteps[8] = {40, 30, 20, 10, 5, 3, 1.5f, 0.5f};
  for (int k = 0; k < 3; ++k) {
    float* marker = m.markers[c][h][k];
    const float gx = marker[0], gz = marker[1];
    if (gx <= 1 || gz <= 1) {
      marker[0] = 10000;
      marker[1] = 10000;
      continue;
    }
    // Grid (50, 30) becomes x = -50, z = -50.
    const float x = (gx - 40) * -5;
    const float z = (gz - 40) * 5;
    marker[0] = x;
    marker[1] = z;
    const int t = ground.triangleAt(x, z);
    float y = ground.heightAt(ZvVector(x, 400, z), t);
    // Each probe starts a shrinking step above the last height found.
    for (float step : kSteps) y = ground.heightAt(ZvVector(x, y + step, z), t);
    marker[2] = y;
  }
  m.mloaded[c][h] = true;
}

}  // namespace view
