/*
 * Reads a text mesh of `v`, `vt` and `f` lines into a ShadowMesh, derives face normals, averaged
 * vertex normals, plane equations and edge neighbours, draws it through a GL display list, and
 * builds the shadow outline of a placed structure. parseMesh counts everything first, so it can
 * check every face index before sizing arrays that are indexed from 1, leaving slot 0 unused.
 * drawMesh compiles its display list once after each successful parse, because parseMesh clears
 * listBuilt. markLitFaces reads the stored planes, and structureShadowSpans feeds the outline
 * edges, found through the neighbours, to shadowEnvelope.
 */
#include "liquid/game/ShadowMesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "liquid/game/DataLines.h"
#include "platform/atomic_file.h"

namespace {

// Face indices are stored as std::uint16_t, so no count may pass the largest value that type
// holds.
constexpr int kMaxIndex = 65535;

// One face line holds up to four vertex/texture index pairs; v[3] stays -1 when only three are
// given, which marks a triangle rather than a quad.
struct FaceLine {
  int v[4] = {0, 0, 0, -1};
  int t[4] = {0, 0, 0, -1};
  int pairs = 0;
};

// The sscanf count includes the leading word: "f 1/1 2/2 3/3" gives n = 7 and 3 pairs, and a
// fourth pair gives n = 9 and 4 pairs. Scanning stops at the first pair that lacks its texture
// index, and the halving drops a half-read pair.
FaceLine parseFace(std::string_view line) {
  FaceLine face;
  std::string copy(line);
  char word[1000];
  const int n = std::sscanf(copy.c_str(), "%999s %d/%d %d/%d %d/%d %d/%d", word, &face.v[0],
                            &face.t[0], &face.v[1], &face.t[1], &face.v[2], &face.t[2],
                            &face.v[3], &face.t[3]);
  face.pairs = n <= 1 ? 0 : (n - 1) / 2;
  return face;
}

MeshVec3 sub(const MeshVec3& a, const MeshVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
MeshVec3 cross(const MeshVec3& a, const MeshVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

// Declared ahead because drawMesh, defined first, records through it.
void recordMesh(const ShadowMesh& mesh, int valueG);

bool parseMesh(ShadowMesh& mesh, std::string_view text, float width, float height, float depth,
               float scale, std::string* error) {
  // Only owner survives the reset; every other member starts from a default ShadowMesh.
  const Structure* owner = mesh.owner;
  mesh = ShadowMesh();
  mesh.owner = owner;
  // Each failure resets the mesh again so no half-filled arrays are left behind, keeps owner, and
  // writes the reason only when a string was passed.
  auto fail = [&](const std::string& why) {
    const Structure* keep = mesh.owner;
    mesh = ShadowMesh();
    mesh.owner = keep;
    if (error != nullptr) *error = why;
    return false;
  };

  std::vector<std::string> lines;
  for (const std::string& line : dataLines(text)) {
    // A line starting with 'x' ends the data, and 'g' lines are skipped; only lines starting with
    // 'v' or 'f' are kept.
    if (line[0] == 'x') break;
    if (line[0] == 'g') continue;
    if (line[0] == 'v' || line[0] == 'f') lines.push_back(line);
  }

  // First pass: counts.
  int positions = 0, coords = 0, triangles = 0;
  std::vector<FaceLine> faces;
  for (const std::string& line : lines) {
    if (line[0] == 'v') {
      // "vt" counts as a texture coordinate; any other line starting with 'v' counts as a
      // position.
      if (line.size() > 1 && line[1] == 't') {
        ++coords;
      } else {
        ++positions;
      }
    } else {
      FaceLine face = parseFace(line);
      if (face.pairs < 3) return fail("a face line has fewer than three vertex/texture pairs");
      faces.push_back(face);
      // A quad becomes two triangles.
      triangles += face.v[3] > 0 ? 2 : 1;
    }
    // Checked after every line, so a count stops as soon as it would leave the 16-bit index range.
    if (positions > kMaxIndex || coords > kMaxIndex || triangles > kMaxIndex) {
      return fail("more than 65535 vertices or triangles");
    }
  }
  // Positions and texture coordinates share one index range up to the larger count; with 10
  // positions and 12 coordinates, index 12 passes the check for either.
  const int vertexCount = std::max(positions, coords);
  if (triangles == 0 || vertexCount == 0) return fail("no vertices or no faces");
  for (const FaceLine& face : faces) {
    const int corners = face.v[3] > 0 ? 4 : 3;
    for (int c = 0; c < corners; ++c) {
      if (face.v[c] < 1 || face.v[c] > vertexCount || face.t[c] < 1 || face.t[c] > vertexCount) {
        return fail("a face refers to a vertex that does not exist");
      }
    }
  }

  mesh.vertexCount = vertexCount;
  mesh.faceCount = triangles;
  // The extra slot exists because file indices start at 1; slot 0 stays zero.
  const size_t nv = static_cast<size_t>(vertexCount) + 1;
  const size_t nf = static_cast<size_t>(triangles) + 1;
  mesh.vertices.assign(nv, MeshVec3());
  mesh.texCoords.assign(2 * nv, 0.0f);
  mesh.vertexNormals.assign(nv, MeshVec3());
  mesh.vertexFaceCounts.assign(nv, 0);
  mesh.faceVertices.assign(3 * nf, 0);
  mesh.faceTexCoords.assign(3 * nf, 0);
  mesh.faceNormals.assign(3 * nf, 0.0f);
  mesh.facePlanes.assign(4 * nf, 0.0f);
  // A -1 here means no other triangle lies across that edge.
  mesh.neighbours.assign(3 * nf, -1);
  mesh.lit.assign(nf, 0);

  // Second pass: values in file order.
  int vi = 0, ti = 0, fi = 0;
  size_t faceIndex = 0;
  // Writes triangle fi and counts it once for each corner's vertex; those counts later average the
  // vertex normals.
  auto addTriangle = [&](int a, int b, int c, int ta, int tb, int tc) {
    const int v[3] = {a, b, c};
    const int t[3] = {ta, tb, tc};
    for (int k = 0; k < 3; ++k) {
      mesh.faceVertices[3 * fi + k] = static_cast<std::uint16_t>(v[k]);
      mesh.faceTexCoords[3 * fi + k] = static_cast<std::uint16_t>(t[k]);
    }
    for (int k = 0; k < 3; ++k) mesh.vertexFaceCounts[v[k]] += 1;
    ++fi;
  };
  for (const std::string& line : lines) {
    if (line[0] == 'v') {
      std::string copy(line);
      char word[1000];
      float x = 0, y = 0, z = 0;
      std::sscanf(copy.c_str(), "%999s %f %f %f", word, &x, &y, &z);
      if (line.size() > 1 && line[1] == 't') {
        ++ti;
        mesh.texCoords[2 * ti] = x;
        // The texture v coordinate is flipped, so 0.25 in the file becomes 0.75.
        mesh.texCoords[2 * ti + 1] = 1.0f - y;
      } else {
        ++vi;
        // Each axis is scaled by 1.1 times its size times scale: x = 1 with width 2 and scale 1
        // gives 2.2.
        mesh.vertices[vi] = {2.2f * x * 0.5f * width * scale, 2.2f * y * 0.5f * height * scale,
                             2.2f * z * 0.5f * depth * scale};
      }
    } else {
      const FaceLine& f = faces[faceIndex++];
      addTriangle(f.v[0], f.v[1], f.v[2], f.t[0], f.t[1], f.t[2]);
      // A quad a, b, c, d is split along the diagonal a–c into a, b, c and a, c, d, which keeps
      // the winding of both halves.
      if (f.v[3] > 0) addTriangle(f.v[0], f.v[2], f.v[3], f.t[0], f.t[2], f.t[3]);
    }
  }
  // Normals once every position is known (a face line may come before the vertices it names).
  for (int f = 0; f < triangles; ++f) {
    const MeshVec3& a = mesh.vertices[mesh.faceVertices[3 * f]];
    const MeshVec3& b = mesh.vertices[mesh.faceVertices[3 * f + 1]];
    const MeshVec3& c = mesh.vertices[mesh.faceVertices[3 * f + 2]];
    // The normal is the cross product of two edges; a degenerate triangle keeps the zero vector
    // instead of dividing by zero.
    MeshVec3 n = cross(sub(b, a), sub(c, a));
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
    mesh.faceNormals[3 * f] = n.x;
    mesh.faceNormals[3 * f + 1] = n.y;
    mesh.faceNormals[3 * f + 2] = n.z;
    for (int k = 0; k < 3; ++k) {
      MeshVec3& vn = mesh.vertexNormals[mesh.faceVertices[3 * f + k]];
      vn.x += n.x;
      vn.y += n.y;
      vn.z += n.z;
    }
  }
  // Each vertex normal is the mean of unit face normals and is not renormalised, so its length can
  // be below 1.
  for (int v = 1; v <= vertexCount; ++v) {
    if (mesh.vertexFaceCounts[v] > 0) {
      const float c = static_cast<float>(mesh.vertexFaceCounts[v]);
      mesh.vertexNormals[v] = {mesh.vertexNormals[v].x / c, mesh.vertexNormals[v].y / c,
                               mesh.vertexNormals[v].z / c};
    }
  }

  // Neighbours: across each edge the other triangle sharing its two vertices; where more than
  // two share an edge, the highest-numbered other one (what a pairwise search in order leaves).
  std::map<std::pair<int, int>, std::pair<int, int>> topTwo;  // edge -> two highest triangles
  // Because f only grows, the newest triangle on an edge always moves into first place. The `!= f`
  // test stops a triangle that names the same edge twice from filling both places itself.
  for (int f = 0; f < triangles; ++f) {
    for (int k = 0; k < 3; ++k) {
      int p = mesh.faceVertices[3 * f + k];
      int q = mesh.faceVertices[3 * f + (k + 1) % 3];
      auto key = std::minmax(p, q);
      auto it = topTwo.find(key);
      if (it == topTwo.end()) {
        topTwo.emplace(key, std::make_pair(f, -1));
      } else if (it->second.first != f) {
        it->second.second = it->second.first;
        it->second.first = f;
      }
    }
  }
  for (int f = 0; f < triangles; ++f) {
    for (int k = 0; k < 3; ++k) {
      int p = mesh.faceVertices[3 * f + k];
      int q = mesh.faceVertices[3 * f + (k + 1) % 3];
      const auto& best = topTwo.at(std::minmax(p, q));
      // With triangles 2, 5 and 7 on one edge, the stored pair is (7, 5): triangle 7 gets 5, while
      // triangles 2 and 5 both get 7.
      mesh.neighbours[3 * f + k] = best.first != f ? best.first : best.second;
    }
  }

  // The first three coefficients equal cross(b - a, c - a), and the fourth is minus that vector
  // dotted with a, so n·p + d is zero on the plane and positive on the side the normal faces.
  for (int f = 0; f < triangles; ++f) {
    const MeshVec3& a = mesh.vertices[mesh.faceVertices[3 * f]];
    const MeshVec3& b = mesh.vertices[mesh.faceVertices[3 * f + 1]];
    const MeshVec3& c = mesh.vertices[mesh.faceVertices[3 * f + 2]];
    float* plane = &mesh.facePlanes[4 * f];
    plane[0] = a.y * (b.z - c.z) + b.y * (c.z - a.z) + c.y * (a.z - b.z);
    plane[1] = a.z * (b.x - c.x) + b.z * (c.x - a.x) + c.z * (a.x - b.x);
    plane[2] = a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
    plane[3] = -(a.x * (b.y * c.z - c.y * b.z) + b.x * (c.y * a.z - a.y * c.z) +
                 c.x * (a.y * b.z - b.y * a.z));
  }
  // Makes the next drawMesh compile a fresh display list from the new arrays.
  mesh.listBuilt = false;
  mesh.shadowUsed = false;
  return true;
}

bool loadMesh(ShadowMesh& mesh, const Structure* owner, const std::string& fileName, float width,
              float height, float depth, float scale) {
  mesh.owner = owner;
  std::string text;
  if (!platform::readWholeFile(fileName, text)) {
    std::printf("Model \"%s\": cannot be read\n", fileName.c_str());
    // Parsing empty text fails, which leaves the mesh reset with its owner kept.
    parseMesh(mesh, "", width, height, depth, scale, nullptr);
    return false;
  }
  std::string error;
  if (!parseMesh(mesh, text, width, height, depth, scale, &error)) {
    std::printf("Model \"%s\": %s\n", fileName.c_str(), error.c_str());
    return false;
  }
  return true;
}

void drawMesh(ShadowMesh& mesh, float px, float py, float angle, float sx, float sy, float sz,
              unsigned texture, int valueG) {
  if (mesh.faceCount == 0) return;
  glPushMatrix();
  glTranslatef(px, py, 0);
  // fmod keeps each offset below 0.003 in size; px = 1.0 gives a y offset of about 0.001.
  glTranslatef(std::fmod(py, 0.003f), std::fmod(px, 0.003f), std::fmod(px + py, 0.003f));
  // glRotatef takes degrees, and angle is in radians.
  glRotatef(angle * 180.0f / 3.1415926f, 0, 0, 1);
  glScalef(sx, sy, sz);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The list is compiled once with the valueG of that draw; later draws reuse it even if they pass
  // another valueG.
  if (!mesh.listBuilt) {
    mesh.listBuilt = true;
    if (mesh.displayList == 0) mesh.displayList = glGenLists(1);
    glNewList(mesh.displayList, GL_COMPILE);
    recordMesh(mesh, valueG);
    glEndList();
  }
  glCallList(mesh.displayList);
  glPopMatrix();
  // The recorded list turns culling on, so it is turned off again after each draw.
  glDisable(GL_CULL_FACE);
}

void recordMesh(const ShadowMesh& mesh, int valueG) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glBegin(GL_TRIANGLES);
  for (int f = 0; f < mesh.faceCount; ++f) {
    // A zero valueG gives one face normal per triangle, which looks flat; any other value gives
    // the averaged vertex normal at each corner.
    if (valueG == 0) {
      glNormal3f(mesh.faceNormals[3 * f], mesh.faceNormals[3 * f + 1], mesh.faceNormals[3 * f + 2]);
    }
    for (int k = 0; k < 3; ++k) {
      const int v = mesh.faceVertices[3 * f + k];
      const int t = mesh.faceTexCoords[3 * f + k];
      if (valueG != 0) {
        const MeshVec3& n = mesh.vertexNormals[v];
        glNormal3f(n.x, n.y, n.z);
      }
      glTexCoord2f(mesh.texCoords[2 * t], mesh.texCoords[2 * t + 1]);
      const MeshVec3& p = mesh.vertices[v];
      glVertex3f(p.x, p.y, p.z);
    }
  }
  glEnd();
}

void markLitFaces(ShadowMesh& mesh, const MeshVec3& light) {
  for (int f = 0; f < mesh.faceCount; ++f) {
    const float* p = &mesh.facePlanes[4 * f];
    // A face is lit when the light point lies on the positive side of its plane, the side its
    // normal faces.
    mesh.lit[f] = (p[0] * light.x + p[1] * light.y + p[2] * light.z + p[3]) > 0.0f ? 1 : 0;
  }
}

void structureOutlineEdges(const ShadowMesh& mesh, float px, float py, float angle, float sx, float sy,
                           float sz, std::vector<ShadowEdge>& out, float& front) {
  out.clear();
  front = 0;
  // A zero scale on any axis flattens the structure, so it casts nothing.
  if (mesh.faceCount == 0 || sx == 0 || sy == 0 || sz == 0) return;
  const float c = std::cos(angle), s = std::sin(angle);
  // Scales, then rotates about z by angle, in the same order as drawMesh's transform; z is dropped
  // because light falls straight down.
  auto world = [&](const MeshVec3& v, double& x, double& y) {
    const float mx = v.x * sx, my = v.y * sy;
    x = px + c * mx - s * my;
    y = py + s * mx + c * my;
  };
  for (int f = 0; f < mesh.faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      // An edge two triangles share is given once.
      const int n = mesh.neighbours[3 * f + k];
      if (n >= 0 && n < f) continue;
      ShadowEdge e{};
      world(mesh.vertices[mesh.faceVertices[3 * f + k]], e.x0, e.y0);
      world(mesh.vertices[mesh.faceVertices[3 * f + (k + 1) % 3]], e.x1, e.y1);
      out.push_back(e);
    }
  }
  // front is the largest scaled |z| of any vertex, how far the structure reaches along the light.
  for (int v = 1; v <= mesh.vertexCount; ++v) front = std::max(front, std::fabs(mesh.vertices[v].z * sz));
}

std::vector<ShadowSpan> structureShadowSpans(const ShadowMesh& mesh, float px, float py, float angle, float sx,
                                             float sy, float sz, float& front) {
  // The buffer is static, so every call shares it and keeps its capacity between calls.
  static std::vector<ShadowEdge> edges;
  structureOutlineEdges(mesh, px, py, angle, sx, sy, sz, edges, front);
  // The lower envelope is the upper envelope upside down.
  for (ShadowEdge& e : edges) e.y0 = -e.y0, e.y1 = -e.y1;
  std::vector<ShadowSpan> spans = shadowEnvelope(edges);
  // Negating again turns the spans into the lowest outline edge at each x.
  for (ShadowSpan& sp : spans) sp.y0 = -sp.y0, sp.y1 = -sp.y1;
  return spans;
}
