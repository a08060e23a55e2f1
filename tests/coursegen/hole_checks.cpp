/*
 * Checks a course as the game's level loader holds it. readCourseFile walks the raw course file's
 * header, triangle records and three tree lists, checking only that their sizes add up and
 * collecting the tree positions. checkHole compares that result and the blend bytes with the
 * loaded level: tees, holes, yard markers, trees and tree batches. It returns at most 12 problem
 * strings. measureTerrain turns the level's triangles into slope counts for greens, fairways,
 * collars, landing areas and the ground beyond play. teeEye and flagShownFrom place a camera
 * behind the ball and find how much of the flagstick shows over the terrain; teeEye briefly
 * changes the level's tee and pin selection and then restores it.
 */
#include "hole_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "course/render/CoursePlay.h"

namespace coursechecks {
namespace {

// Every argument arrives as a double, so formats use %g even for counts and indices. Messages
// longer than 255 characters are truncated.
std::string fmt(const char* f, double a = 0, double b = 0, double c = 0, double d = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

// Height of the terrain under a point, from the lookup's triangle; NAN off the board.
float groundY(level& c, float x, float z, int* cls) {
  // A negative index means the point is off the board. The class is then read from textureOn2
  // straight after the lookup, the order every caller in these tests keeps.
  const int t = c.textureOn(x, z);
  // Off the board, *cls is left untouched, so callers that preset -1 see -1.
  if (t < 0) return NAN;
  if (cls) *cls = c.textureOn2();
  return c.getY(ZvVector(x, 0, z), t);
}

}  // namespace

CourseFileInfo readCourseFile(const std::vector<uint8_t>& bytes, bool wide) {
  CourseFileInfo info;
  // Every value in the file is one byte wide, or two in wide files.
  info.width = wide ? 2 : 1;
  size_t at = 0;
  // Reads one value, big-endian when wide, and returns false instead of reading past the end.
  auto value = [&](int& out) {
    if (at + size_t(info.width) > bytes.size()) return false;
    out = wide ? (bytes[at] << 8) | bytes[at + 1] : bytes[at];
    at += size_t(info.width);
    return true;
  };
  for (int& h : info.header)
    if (!value(h)) {
      info.problem = "file ends inside the header";
      return info;
    }
  // The header stores each dimension less one. For example, header values 1 and 0 describe a board
  // of 2 × 1 cells.
  info.levelx = info.header[0] + 1;
  info.levely = info.header[1] + 1;
  // Each cell holds two triangle records.
  const long records = 2L * info.levelx * info.levely;
  for (long i = 0; i < records; ++i) {
    int flag = 0;
    if (!value(flag)) {
      info.problem = "file ends inside the triangle records";
      return info;
    }
    // A record is a flag followed by 10 values, with 11 more only when the flag is 1. In a narrow
    // file a flag-0 record therefore takes 11 bytes.
    at += size_t(10 * info.width) + (flag == 1 ? size_t(11 * info.width) : 0u);
  }
  // Three tree lists follow, each a count and then that many value pairs.
  for (auto& list : info.trees) {
    int n = 0;
    if (!value(n)) {
      info.problem = "file ends before a tree list";
      return info;
    }
    for (int i = 0; i < n; ++i) {
      int a = 0, b = 0;
      if (!value(a) || !value(b)) {
        info.problem = "file ends inside a tree list";
        return info;
      }
      list.emplace_back(a, b);
    }
  }
  // consumed shows how far the parse reached, even when trailing bytes then make the file fail.
  info.consumed = at;
  if (at != bytes.size()) {
    info.problem = "file has " + std::to_string(bytes.size() - at) + " bytes after the tree lists";
    return info;
  }
  info.ok = true;
  return info;
}

// Barycentric test in the x-z plane, ignoring y. Near-degenerate triangles contain no point.
bool insideTriangle(const tagTRIANGLE& t, float x, float z) {
  const double x0 = t.vertex[0].x, z0 = t.vertex[0].z;
  const double x1 = t.vertex[1].x, z1 = t.vertex[1].z;
  const double x2 = t.vertex[2].x, z2 = t.vertex[2].z;
  const double det = (x1 - x0) * (z2 - z0) - (x2 - x0) * (z1 - z0);
  if (std::abs(det) < 1e-9) return false;
  // u and v are the weights of vertices 1 and 2, found by Cramer's rule.
  const double u = ((x - x0) * (z2 - z0) - (x2 - x0) * (z - z0)) / det;
  const double v = ((x1 - x0) * (z - z0) - (x - x0) * (z1 - z0)) / det;
  // The 1e-4 margin lets a point on a shared edge or corner count as inside both neighbouring
  // triangles.
  const double eps = 1e-4;
  return u >= -eps && v >= -eps && u + v <= 1 + eps;
}

std::vector<std::string> checkHole(level& c, const CourseFileInfo& file, const std::vector<uint8_t>& blend,
                                   const HoleMarkers& markers) {
  std::vector<std::string> bad;
  // A bad course file is reported, but the checks go on with whatever the loader holds.
  if (!file.ok) bad.push_back("course file: " + file.problem);
  // Without a loaded course there is nothing below to check.
  if (!c.isLoaded()) {
    bad.push_back("the loader refused the course file");
    return bad;
  }
  const int lx = c.levelx, ly = c.levely;
  // Play stays where the point lookup and the normal lookup both reach, off the border strips.
  const double maxX = std::floor(0.8 * lx) - 2, maxZ = ly - 2;
  // For example, lx = 100 gives maxX = 78, so play runs from grid x 3 to 78.
  auto inPlay = [&](double gx, double gz) { return gx >= 3 && gx <= maxX && gz >= 3 && gz <= maxZ; };

  for (const tagTRIANGLE& t : c.triangles)
    if (t.t < 0 || t.t > 4) bad.push_back(fmt("triangle ground class %g out of range", t.t));

  // There must be one 9-byte record for each of the lx × ly drawn points.
  if (blend.size() != size_t(lx) * size_t(ly) * 9u) {
    bad.push_back(fmt("blend file has %g bytes, expected %g", double(blend.size()), double(lx) * ly * 9));
  } else {
    for (size_t i = 0; i < blend.size(); i += 9) {
      const uint8_t* r = &blend[i];
      // Bytes 0, 2 and 8 are ground classes, and bytes 1 and 3 are weights summing to 100, for
      // example 25 and 75. Only the first malformed record is reported.
      if (r[0] > 4 || r[2] > 4 || r[8] > 4 || r[1] + r[3] != 100) {
        bad.push_back(fmt("blend record %g is malformed", double(i / 9)));
        break;
      }
    }
  }

  // Tees (0-2; tee 3 has no place in the file) on tee ground with the height of the terrain there.
  for (int k = 0; k < 3; ++k) {
    // start keeps grid x in .x, grid z in .y and the height in .z.
    const double gx = c.start[k].x, gz = c.start[k].y;
    int cls = -1;
    const float y = groundY(c, courseX(gx), courseZ(gz), &cls);
    if (!inPlay(gx, gz)) bad.push_back(fmt("tee %g at (%g, %g) is outside the play area", k, gx, gz));
    if (cls != level::kFairway && cls != level::kGreen) bad.push_back(fmt("tee %g stands on ground class %g", k, cls));
    // A height of exactly 0 is reported as unset. Otherwise the height must be within 0.01 of the
    // terrain.
    if (c.start[k].z == 0 || std::abs(c.start[k].z - y) > 0.01f)
      bad.push_back(fmt("tee %g has height %g, the terrain there %g", k, c.start[k].z, y));
  }
  for (int k = 0; k < 4; ++k) {
    const double gx = c.hole[k].x, gz = c.hole[k].y;
    int cls = -1;
    const float y = groundY(c, courseX(gx), courseZ(gz), &cls);
    if (!inPlay(gx, gz)) bad.push_back(fmt("hole %g at (%g, %g) is outside the play area", k, gx, gz));
    // Each hole's class must be green, unlike a tee, which may also stand on fairway.
    if (cls != level::kGreen) bad.push_back(fmt("hole %g lies on ground class %g", k, cls));
    if (c.hole[k].z == 0 || std::abs(c.hole[k].z - y) > 0.01f)
      bad.push_back(fmt("hole %g has height %g, the terrain there %g", k, c.hole[k].z, y));
    // The cup sits on green all round, so a putt can reach it from every side.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        // Probes the cup and 8 points 0.6 grid units around it. Any probe off the board keeps -1
        // and is reported.
        int around = -1;
        groundY(c, courseX(gx + 0.6 * dx), courseZ(gz + 0.6 * dz), &around);
        if (around != level::kGreen) bad.push_back(fmt("hole %g has ground class %g next to it", k, around));
      }
  }

  // Yard markers on the hole, and the length the tee-to-hole distance.
  const double tx = c.start[0].x, tz = c.start[0].y, hx = c.hole[0].x, hz = c.hole[0].y;
  // One grid unit is 5 yards.
  const double length = 5.0 * std::hypot(tx - hx, tz - hz);
  if (std::abs(markers.yards - length) > 1.0) bad.push_back(fmt("yardage %g, tee to hole %g", markers.yards, length));
  for (int k = 0; k < 3; ++k) {
    // Marker points are stored 40 grid units off, and the offset is removed here.
    const double gx = markers.points[k][0] - 40.0, gz = markers.points[k][1] - 40.0;
    int cls = -1;
    groundY(c, courseX(gx), courseZ(gz), &cls);
    if (!inPlay(gx, gz)) bad.push_back(fmt("marker %g at (%g, %g) is outside the play area", k, gx, gz));
    if (cls != level::kFairway && cls != level::kRough) bad.push_back(fmt("marker %g stands on ground class %g", k, cls));
    // Total length of the path from the tee through the marker to the hole. For example, a
    // 400-yard hole allows at most 565 yards this way.
    const double viaMarker = 5.0 * (std::hypot(gx - tx, gz - tz) + std::hypot(gx - hx, gz - hz));
    if (viaMarker > length * 1.35 + 25.0) bad.push_back(fmt("marker %g is %g yards off the way to the hole", k, viaMarker - length));
  }

  // Trees: where the file puts them, standing on the ground, never on a green, a tee or water.
  const std::vector<tagTREE>* lists[6] = {&c.trees, &c.trees4, &c.trees2, &c.trees5, &c.trees3, &c.trees6};
  // Lists and counts are paired by position. File list l is split over loader arrays 2l and 2l +
  // 1, the first taking the larger half, so 5 trees become 3 + 2.
  const int counts[6] = {c.treeCount, c.treeCount4, c.treeCount2, c.treeCount5, c.treeCount3, c.treeCount6};
  for (int l = 0; l < 3; ++l) {
    const int n = int(file.trees[l].size());
    if (counts[2 * l] != n - n / 2 || counts[2 * l + 1] != n / 2)
      bad.push_back(fmt("tree list %g: the loader holds %g + %g trees of %g", l + 1, counts[2 * l], counts[2 * l + 1], n));
  }
  for (int a = 0; a < 6; ++a)
    for (int i = 0; i < counts[a]; ++i) {
      const tagTREE& t = (*lists[a])[size_t(i)];
      int cls = -1;
      // Tree positions are already in course coordinates, so they are passed to groundY without
      // conversion.
      const float y = groundY(c, t.x, t.z, &cls);
      if (std::isnan(y)) {
        bad.push_back(fmt("a tree at (%g, %g) stands off the board", t.x, t.z));
        continue;
      }
      if (cls == level::kGreen || cls == level::kWater) bad.push_back(fmt("a tree at (%g, %g) stands on class %g", t.x, t.z, cls));
      // The loader settles a tree by projecting onto the slope, a little off the plumb height.
      if (std::abs(y - t.y) > 0.3f) bad.push_back(fmt("a tree at (%g, %g) floats: %g over ground %g", t.x, t.z, t.y, y));
      // A tree closer than 8 course units to any tee is reported. Tee grid positions are converted
      // with courseX and courseZ first.
      for (int k = 0; k < 3; ++k)
        if (std::hypot(t.x - courseX(c.start[k].x), t.z - courseZ(c.start[k].y)) < 8.0)
          bad.push_back(fmt("a tree at (%g, %g) stands on tee %g", t.x, t.z, k));
    }
  // Every model batch has room for its trees within 16-bit indices.
  const staticModelpp* models[6] = {c.lowTree1pp.get(), c.lowTree7pp.get(), c.lowTree3pp.get(),
                                    c.lowTree9pp.get(), c.lowTree5pp.get(), c.lowTree11pp.get()};
  // A 16-bit index can address 65536 vertices, so vertices per model times the instance count must
  // not exceed that.
  for (const staticModelpp* m : models) {
    if (!m || !m->loaded()) {
      bad.push_back("a tree model did not load");
      continue;
    }
    if (long(m->numVertice) * m->maxInstances > 65536) bad.push_back("a tree batch overflows 16-bit indices");
  }
  // Only the first 12 problems are kept.
  if (bad.size() > 12) bad.resize(12);
  return bad;
}

// Slope as run over rise from the normal. For example, normal (0.1, -1, 0) gives 0.1. A vertical
// face (ny ≈ 0) gives 1e9.
double triangleSlope(const tagTRIANGLE& t) {
  const double ny = std::abs(double(t.normal.y));
  if (ny < 1e-9) return 1e9;
  return std::hypot(double(t.normal.x), double(t.normal.z)) / ny;
}

TerrainFigures measureTerrain(level& c, int par) {
  TerrainFigures f;
  const int lx = c.levelx, ly = c.levely;
  const int maxX = int(std::floor(0.8 * lx)) - 2, maxZ = ly - 2;
  // Classes present in each cell (bit per class), cell (col, row) holding triangles 2(col·ly + row)
  // and the next; grid point (gx, gz) is the corner of cell (gx, gz - 1).
  std::vector<uint8_t> cls(size_t(lx) * size_t(ly), 0);
  // A per-cell bitmask of the classes present. Classes 0 to 4 fit in one byte.
  for (int col = 0; col < lx; ++col)
    for (int row = 0; row < ly; ++row)
      for (int h = 0; h < 2; ++h) cls[size_t(col * ly + row)] |= uint8_t(1u << c.triangles[size_t(2 * (col * ly + row) + h)].t);
  // Tells whether any cell in the square of side 2·reach + 1 around (col, row), clamped to the
  // board, has a class in mask.
  auto near = [&](int col, int row, int reach, uint8_t mask) {
    for (int a = std::max(0, col - reach); a <= std::min(lx - 1, col + reach); ++a)
      for (int b = std::max(0, row - reach); b <= std::min(ly - 1, row + reach); ++b)
        if (cls[size_t(a * ly + b)] & mask) return true;
    return false;
  };
  // Sand, water and green cells disqualify a triangle as a landing area.
  const uint8_t hazard = uint8_t((1u << level::kSand) | (1u << level::kWater) | (1u << level::kGreen));
  const double tx = c.start[0].x, tz = c.start[0].y, px = c.hole[0].x, pz = c.hole[0].y;
  for (int col = 3; col < maxX; ++col)
    for (int row = 2; row < maxZ - 1; ++row)
      for (int h = 0; h < 2; ++h) {
        const tagTRIANGLE& t = c.triangles[size_t(2 * (col * ly + row) + h)];
        const double slope = triangleSlope(t);
        // Centre of the half in grid units (the first half holds corner (col, row + 1)).
        const double gx = col + (h ? 2.0 : 1.0) / 3.0, gz = row + 1 + (h ? 2.0 : 1.0) / 3.0;
        // Green triangles are counted with their slope bands and then skipped.
        if (t.t == level::kGreen) {
          ++f.green;
          f.greenTilted += slope >= 0.04;
          f.greenOver7 += slope > 0.07;
          f.greenSteepest = std::max(f.greenSteepest, slope);
          continue;
        }
        if (t.t == level::kFairway) {
          ++f.fairway;
          f.fairwayOver15 += slope > 0.15;
        }
        if (t.t != level::kFairway && t.t != level::kRough) continue;
        // A collar is fairway or rough within 2 cells of green with no sand within 1 cell.
        if (near(col, row, 2, 1u << level::kGreen) && !near(col, row, 1, 1u << level::kSand)) {
          ++f.collar;
          f.collarOver15 += slope > 0.15;
        }
        // Rough counts towards landing areas only within 2 cells of fairway.
        if (t.t == level::kRough && !near(col, row, 2, 1u << level::kFairway)) continue;
        if (near(col, row, 1, hazard)) continue;
        const double fromTee = 5.0 * std::hypot(gx - tx, gz - tz);
        // The drive zone lies 200 to 290 yards from the tee, on par 4s and longer.
        const bool drive = par >= 4 && fromTee >= 200 && fromTee <= 290;
        // In front of the green: within 20 yards of it, on the tee's side of the hole.
        const bool approach = near(col, row, 4, 1u << level::kGreen) && (gx - px) * (tx - px) + (gz - pz) * (tz - pz) > 0;
        if (!drive && !approach) continue;
        ++f.landing;
        f.landingOver10 += slope > 0.10;
        f.landingOver15 += slope > 0.15;
        f.landingSteepest = std::max(f.landingSteepest, slope);
      }

  // Beyond play: grid point (gx, gz) is vertex 0 of cell (gx, gz - 1)'s first triangle.
  auto height = [&](int gx, int gz) { return c.triangles[size_t(2 * (gx * ly + gz - 1))].vertex[0].y; };
  // Grid row gz, from 1 to ly, reads cell row gz - 1, so the index stays on the board.
  auto water = [&](int gx, int gz) { return c.triangles[size_t(2 * (gx * ly + gz - 1))].t == level::kWater; };
  std::vector<float> outer;
  // Takes the columns beyond play to the board's edge. outerHeights counts distinct land heights
  // there, so flat surroundings give 1.
  for (int gx = maxX + 2; gx < lx; ++gx)
    for (int gz = 1; gz <= ly; ++gz)
      if (!water(gx, gz)) outer.push_back(height(gx, gz));
  f.outerLand = int(outer.size());
  std::sort(outer.begin(), outer.end());
  f.outerHeights = int(std::unique(outer.begin(), outer.end()) - outer.begin());
  for (int col = 1; col < lx - 3; ++col)
    for (int row = 1; row < ly - 1; ++row) {
      // Skips the cells that the landing and green figures above already cover.
      if (col >= 3 && col < maxX && row >= 2 && row < maxZ - 1) continue;
      for (int h = 0; h < 2; ++h)
        f.outerSteepest = std::max(f.outerSteepest, triangleSlope(c.triangles[size_t(2 * (col * ly + row) + h)]));
    }
  return f;
}

VECTOR teeEye(level& c, int tee, int pin) {
  // The selection is saved so the level keeps its tee and pin after the call.
  const int oldStart = c.startOn, oldHole = c.holeOn;
  c.startOn = tee;
  c.holeOn = pin;
  // The view keeps positions negated (x mirrored back, y up); the camera translates by c.
  const VECTOR ball = ZvVector(c.ballx(), -c.bally(), -c.ballz());
  const VECTOR hole = ZvVector(c.holex(), -c.holey(), -c.holez());
  c.startOn = oldStart;
  c.holeOn = oldHole;
  // The camera sits behind the ball, facing the hole. Its translation is negated back into course
  // coordinates.
  const courserender::PlayCamera cam = courserender::cameraBehindBall(ball, hole, courserender::headingToHole(ball, hole));
  return ZvVector(-cam.cx, -cam.cy, -cam.cz);
}

// Returns the lowest height on the stick, in 0.5 steps from the top, seen without a break. The
// result is pole + 1 when even the top is hidden.
double flagShownFrom(level& c, VECTOR eye, int pin, double pole) {
  const double fx = courseX(c.hole[pin].x), fz = courseZ(c.hole[pin].y), fy = c.hole[pin].z;
  // Is the point at height h on the stick seen over the terrain? (Course y grows downwards.)
  auto seen = [&](double h) {
    // Course y grows downwards, so a point h above the cup has y = fy - h.
    const double ty = fy - h;
    const double run = std::hypot(fx - eye.x, fz - eye.z);
    // The last yard before the stick is its own green.
    for (double s = 0.5; s < run - 1.0; s += 0.5) {
      const double u = s / run;
      const float x = float(eye.x + (fx - eye.x) * u), z = float(eye.z + (fz - eye.z) * u);
      const int t = c.textureOn(x, z);
      // Samples off the board do not block the view.
      if (t < 0) continue;
      const double ground = c.getY(ZvVector(x, 0, z), t);
      // A smaller y is higher ground. The view is blocked where the ground rises more than 0.02
      // above the sight line.
      if (ground < eye.y + (ty - eye.y) * u - 0.02) return false;
    }
    return true;
  };
  double lowest = pole + 1;
  for (double h = pole; h >= 0; h -= 0.5) {
    // Stops at the first hidden height, so lower parts that show again are not counted.
    if (!seen(h)) break;
    lowest = h;
  }
  return lowest;
}

}  // namespace coursechecks
