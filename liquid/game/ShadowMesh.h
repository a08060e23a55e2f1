// Structure models (Wavefront OBJ text: "v", "vt" and "f" lines, ended by a line "x"), kept as
// indexed triangles with what stencil shadows need: planes, edge neighbours and lit flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Marks the triangles facing a light far above the structure and draws its shadow volume into
// the stencil buffer (two passes).
void drawStructureShadow(ShadowMesh& mesh, float px, float py, float angle, float sx, float sy,
                         float sz);
// The side of that volume that counted up, drawn with the caller's state: every pixel the volume
// left counted lies under it, so drawn again it darkens them without a quad over the window.
void drawStructureShadowFront(ShadowMesh& mesh, float px, float py, float angle, float sx, float sy,
                              float sz);
void drawShadowEdges(const ShadowMesh& mesh, const MeshVec3& light);
// The quads of drawShadowEdges (x, y, z of four corners each), and one draw of such quads
// from a vertex array.
void shadowEdgeQuads(const ShadowMesh& mesh, const MeshVec3& light, std::vector<float>& out);
void drawQuadArray(const std::vector<float>& quads);

// Marks the lit triangles for a light in the mesh's own coordinates (no GL).
void markLitFaces(ShadowMesh& mesh, const MeshVec3& light);
