// Structure models (Wavefront OBJ text: "v", "vt" and "f" lines, ended by a line "x"), kept as
// indexed triangles with what stencil shadows need: planes, edge neighbours and lit flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "liquid/game/ShadowEnvelope.h"

struct Structure;

struct MeshVec3 {
  float x = 0, y = 0, z = 0;
};

struct ShadowMesh {
  const Structure* owner = nullptr;
  int vertexCount = 0;
  int faceCount = 0;
  std::vector<MeshVec3> vertices;       // vertexCount + 1, entry 0 unused
  std::vector<float> texCoords;         // 2 per vertex
  std::vector<MeshVec3> vertexNormals;  // vertexCount + 1
  std::vector<int> vertexFaceCounts;    // vertexCount + 1
  std::vector<std::uint16_t> faceVertices;   // 3 per triangle
  std::vector<std::uint16_t> faceTexCoords;  // 3 per triangle
  std::vector<float> faceNormals;            // 3 per triangle
  std::vector<float> facePlanes;             // 4 per triangle
  std::vector<int> neighbours;               // 3 per triangle, -1 none
  std::vector<std::uint8_t> lit;             // 1 per triangle
  unsigned displayList = 0;
  bool listBuilt = false;
  bool shadowUsed = false;
};

// Builds the mesh from OBJ text, sized to the kind's extents times the scale. Returns false and
// sets `error` when the text is not a usable model (then the mesh is left empty).
bool parseMesh(ShadowMesh& mesh, std::string_view text, float width, float height, float depth,
               float scale, std::string* error);

// Reads the model file; on failure prints a line naming the file and the problem and leaves the
// mesh empty (a structure with an empty mesh is drawn as nothing).
bool loadMesh(ShadowMesh& mesh, const Structure* owner, const std::string& fileName, float width,
              float height, float depth, float scale);

// Draws a structure with the mesh at its body position and angle, the mesh scaled by
// (sx, sy, sz). The display list is compiled on first use; the texture is bound per draw, so
// kinds sharing one model keep their own pictures.
void drawMesh(ShadowMesh& mesh, float px, float py, float angle, float sx, float sy, float sz,
              unsigned texture, int valueG);

// The edges of a structure drawn with the mesh at (px, py, angle) scaled by (sx, sy, sz), in the
// plane of the window (each edge once), and in `front` how far the mesh reaches toward the viewer
// and away from it.
void structureOutlineEdges(const ShadowMesh& mesh, float px, float py, float angle, float sx, float sy,
                           float sz, std::vector<ShadowEdge>& out, float& front);
// The structure's shadow in the plane of the window: light falls straight down, so it is the
// region under the structure's lowest edges (the structure does not shade itself). The spans
// are its lower envelope; `front` as above.
std::vector<ShadowSpan> structureShadowSpans(const ShadowMesh& mesh, float px, float py, float angle, float sx,
                                             float sy, float sz, float& front);

// Marks the lit triangles for a light in the mesh's own coordinates (no GL).
void markLitFaces(ShadowMesh& mesh, const MeshVec3& light);
