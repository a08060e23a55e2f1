// One generated hole: the terrain grid with its heights and ground classes, the tees, the
// hole positions, the trees and the yard markers, ready to be written out.
//
// Grid conventions (the course loader reads the files this way):
//  - grid vertex (gx, gz) lies at course x = -5*gx (mirrored), z = 5*gz;
//  - vertex columns run 0..levelx, vertex rows 1..levely+1 (row 0 is never used): the board's
//    z origin is grid row 1, which is where the loader's border strips and the blend file's
//    first row sit;
//  - the cell in column c and row r (records 2*(c*levely + r) and the one after) spans grid
//    x c..c+1 and z r+1..r+2; its first triangle is the half that holds the corner (c, r+1)
//    (course: largest x, smallest z), the second the half that holds (c+1, r+2); the diagonal
//    runs from grid (c+1, r+1) to (c, r+2), the one the point lookup splits cells along;
//  - the first triangle's vertex 0 is grid (c, r+1), the second's (c+1, r+2), so every inner
//    grid vertex is vertex 0 of some triangle and tees and holes on grid vertices get heights;
//  - a larger height value is lower ground (course y grows downwards).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/coursegen/catalogue.h"

namespace coursegen {

enum Ground : uint8_t { kRough = 0, kFairway = 1, kGreen = 2, kSand = 3, kWater = 4 };

struct GridPoint {
  int x = 0;
  int z = 0;
};

struct TreeSpot {
  int x = 0;  // grid vertex
  int z = 0;
};

struct Hole {
  int course = 0;
  int hole = 0;
  int par = 0;
  bool wide = false;
  int levelx = 0;  // cells along x (the header stores levelx - 1)
  int levely = 0;  // cells along z

  // Per grid vertex, index vertexIndex(gx, gz) with gx 0..levelx and gz 0..levely+1.
  std::vector<int> height;        // file height value
  std::vector<uint8_t> ground;    // ground class of the vertex (blend file)
  std::vector<uint8_t> triGround; // ground class per triangle record

  std::array<GridPoint, 3> tees;   // tee 0 regular, 1 back, 2 front
  std::array<GridPoint, 4> pins;   // hole positions 0-3
  std::array<std::vector<TreeSpot>, 3> trees;  // the three tree lists
  std::array<std::array<float, 2>, 3> markers{};  // grid x, z of the three yard markers
  int yards = 0;                   // tee 0 to hole 0

  // Stretches of water across the line of play: yards from the regular tee along the line.
  std::vector<std::array<int, 2>> waterOnLine;

  int vertexIndex(int gx, int gz) const { return gx * (levely + 2) + gz; }
  int heightAt(int gx, int gz) const { return height[vertexIndex(gx, gz)]; }
  uint8_t groundAt(int gx, int gz) const { return ground[vertexIndex(gx, gz)]; }
  int triangleCount() const { return 2 * levelx * levely; }
};

// Course y of a file height value, as the loader converts it.
double courseHeight(int value);

// Builds the hole deterministically from its course, number and par.
Hole generateHole(const CatalogueHole& entry);

}  // namespace coursegen
