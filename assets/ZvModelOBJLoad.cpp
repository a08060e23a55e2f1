// OBJ key files, collision meshes, the description file and the set-up of a ZvModelOBJ.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/TextLines.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvTexture.h"
#include "platform/log.h"
#include "platform/resources.h"

// When set, init makes new models shadow casters and builds their shadow tables.
bool ZvModelOBJShadow = false;
VECTOR ZvModelOBJShadowSource = {500, 2000, -1000};
// Chooses in init between smoothing the normals of coincident vertices and plain normalizing.
bool ZvModelOBJExtraSmoothing = true;
int ZvModelOBJFrameOn = -1;
ZvModelOBJ* ZvModelOBJLastRender = nullptr;
int ZvModelOBJLastTransparent = -1;
int ZvModelOBJShadowFace1 = 0x0901;
int ZvModelOBJShadowFace2 = 0x0900;
bool TexturesScaled = false;
float ZvModelOBJ::INF = 100.1f;

namespace {

// Largest coordinate magnitude accepted, checked after the load scale is applied.
constexpr float kMaxCoordinate = 1.0e6f;

// One OBJ text parsed, not yet stored in the model.
struct ParsedObj {
  // Triangles hold the file's 1-based position and texture numbers after a face is fanned.
  std::vector<VECTOR> positions;   // 0-based here; vertex number i is positions[i - 1]
  std::vector<std::array<float, 2>> uvs;
  std::vector<std::array<int, 3>> triPos;
  std::vector<std::array<int, 3>> triTex;
  // Set by any face line; later mesh key files may omit faces.
  bool hasFaces = false;
  bool anyNormals = false;
};

// Rejects NaN, infinities and any member larger in size than kMaxCoordinate.
bool validPosition(const VECTOR& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kMaxCoordinate &&
         std::fabs(p.y) <= kMaxCoordinate && std::fabs(p.z) <= kMaxCoordinate;
}

// Texture coordinates are stored as int16_t after multiplying by 256, so u = 127.9 (32742) passes,
// u = 128 (32768) fails, and u = -128 (-32768) passes.
bool fitsShort(double value) { return std::isfinite(value) && value > -32769.0 && value < 32768.0; }

int16_t packNormal(float member) {
  if (!(member == member)) return 0;
  member = std::clamp(member, -1.0f, 1.0f);
  return static_cast<int16_t>(member * 32512.0f);
}

// The face form of the first face line: each test pattern that reads three numbers above 0
// sets the form, later ones overriding earlier ones.
bool decideForm(const char* rest, bool normals, int& form) {
  // Form 0 is v/t groups, form 1 is v/t/ with a trailing slash, and form 2 is bare numbers; with
  // normals each group has one more skipped number. '1/1 2/2 3/3' yields three numbers only under
  // form 0, because the other patterns stop after one. If nothing matches, form keeps its value.
  static const char* const plain[3] = {"%d/%*d %d/%*d %d/%*d", "%d/%*d/ %d/%*d/ %d/%*d/", "%d %d %d"};
  static const char* const withNormals[3] = {"%d/%*d/%*d %d/%*d/%*d %d/%*d/%*d",
                                             "%d/%*d/%*d/ %d/%*d/%*d/ %d/%*d/%*d/", "%d %d %d"};
  bool decided = false;
  for (int f = 0; f < 3; ++f) {
    int a = -1, b = -1, c = -1;
    const int n = std::sscanf(rest, normals ? withNormals[f] : plain[f], &a, &b, &c);
    if (n == 3 && a > 0 && b > 0 && c > 0) {
      form = f;
      decided = true;
    }
  }
  return decided;
}

// Reads the groups of one face line by form; returns the number of groups read.
int readGroups(const char* rest, int form, bool normals, bool collision, int pos[8], int tex[8]) {
  for (int i = 0; i < 8; ++i) pos[i] = tex[i] = -1;
  int n = 0;
  if (form == 2) {
    n = std::sscanf(rest, "%d %d %d", &pos[0], &pos[1], &pos[2]);
    for (int i = 0; i < 3; ++i) tex[i] = pos[i];
    return n;
  }
  const char* pattern = nullptr;
  if (!normals) {
    pattern = form == 0 ? "%d/%d %d/%d %d/%d %d/%d %d/%d %d/%d %d/%d %d/%d"
                        : "%d/%d/ %d/%d/ %d/%d/ %d/%d/ %d/%d/ %d/%d/ %d/%d/ %d/%d/";
  } else if (!collision) {
    pattern = form == 0 ? "%d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d"
                        : "%d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/";
  } else {
    pattern = form == 0 ? "%d/%d/%*d %d/%d/%*d %d/%d/%*d %d/%d/%*d" : "%d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/ %d/%d/%*d/";
  }
  n = std::sscanf(rest, pattern, &pos[0], &tex[0], &pos[1], &tex[1], &pos[2], &tex[2], &pos[3], &tex[3], &pos[4],
                  &tex[4], &pos[5], &tex[5], &pos[6], &tex[6], &pos[7], &tex[7]);
  return n;
}

// Parses one OBJ text. formInOut is decided at the first face line when decideFormHere is set.
bool parseObj(std::string_view text, const char* label, bool decideFormHere, int& formInOut, bool& useNormalsInOut,
              bool collision, VECTOR scale, ParsedObj& out, std::string& error) {
  // Pass 1 must finish before faces are read, because the face form and the normals flag choose
  // the scanf patterns of pass 2. In both passes, a line starting with a space ends the text.
  char line[1001];
  // Pass 1: normals flag and face form.
  {
    assets::LineReader reader(text);
    bool seenNormals = false, formDone = !decideFormHere;
    while (reader.next(line)) {
      if (line[0] == ' ') break;
      if (line[0] == 'v' && line[1] == 'n') seenNormals = true;
      if (line[0] == 'f' && !formDone) {
        formDone = true;
        // The form is decided from the first face line, using whether a vn line came before it.
        decideForm(line + (line[1] ? 2 : 1), seenNormals, formInOut);
      }
    }
    out.anyNormals = seenNormals;
    // The first key of an animation sets the normals flag afresh; other keys can only turn it on.
    useNormalsInOut = decideFormHere ? seenNormals : (useNormalsInOut || seenNormals);
  }
  // Pass 2: the content.
  assets::LineReader reader(text);
  int lineNumber = 0;
  while (reader.next(line)) {
    ++lineNumber;
    if (line[0] == ' ') break;
    if (line[0] == 'g') continue;
    // Numbers left out of a position line stay 0. Scaling happens before the range test, so the
    // limit applies to scaled values. The count cap is checked before positions are later narrowed
    // to uint16_t numbers.
    if (line[0] == 'v' && line[1] != 't' && line[1] != 'n') {
      VECTOR p{0, 0, 0};
      if (line[1] != '\0') std::sscanf(line + 2, "%f %f %f", &p.x, &p.y, &p.z);
      p.x *= scale.x;
      p.y *= scale.y;
      p.z *= scale.z;
      if (!validPosition(p)) {
        error = "position out of range on data line " + std::to_string(lineNumber);
        return false;
      }
      if (out.positions.size() >= static_cast<std::size_t>(ZvModelOBJ::kMaxVertices)) {
        error = "more than 65535 positions";
        return false;
      }
      out.positions.push_back(p);
    } else if (line[0] == 'v' && line[1] == 't') {
      float u = 0, v = 0;
      // Skips "vt " when the line is long enough. Both checks use the same products that
      // loadKeyFile later stores, with v flipped as 1 - v.
      std::sscanf(std::strlen(line) >= 3 ? line + 3 : line + 2, "%f %f", &u, &v);
      if (!fitsShort(static_cast<double>(u) * 256.0) || !fitsShort((1.0 - static_cast<double>(v)) * 256.0)) {
        error = "texture coordinate out of range on data line " + std::to_string(lineNumber);
        return false;
      }
      if (out.uvs.size() >= static_cast<std::size_t>(ZvModelOBJ::kMaxVertices)) {
        error = "more than 65535 texture coordinates";
        return false;
      }
      out.uvs.push_back({u, v});
    } else if (line[0] == 'f') {
      out.hasFaces = true;
      int pos[8], tex[8];
      readGroups(line + (line[1] ? 2 : 1), formInOut, useNormalsInOut, collision, pos, tex);
      // Negative texture numbers count back from the coordinates read so far: with 10 read, -1
      // becomes 10 and -3 becomes 8.
      if (tex[0] < 0) {
        const int base = static_cast<int>(out.uvs.size()) + 1;
        for (int i = 0; i < 8; ++i) tex[i] = base + tex[i];
      }
      for (int i = 0; i < 3; ++i) {
        // The first three position numbers must be positive. For the first key, loadKeyFile later
        // checks them against the position count.
        if (pos[i] <= 0) {
          error = "face with fewer than three readable vertices on data line " + std::to_string(lineNumber);
          return false;
        }
      }
      auto add = [&](int a, int b, int c) {
        out.triPos.push_back({pos[a], pos[b], pos[c]});
        out.triTex.push_back({tex[a], tex[b], tex[c]});
      };
      // Faces are fanned from the first corner: 1 2 3 4 5 gives (1,2,3), (1,3,4) and (1,4,5),
      // stopping at the first group without a positive position.
      add(0, 1, 2);
      for (int k = 3; k < 8 && pos[k] > 0; ++k) add(0, k - 1, k);
    }
  }
  (void)label;
  return true;
}

template <typename T>
T* zeroArray(std::size_t n) {
  return new T[n]();
}

// box[0] keeps the maxima and box[7] the minima. presetBox starts them inverted (maxima at -1e6,
// minima at 1e6), so the first point sets both.
void foldBox(VECTOR* box, const VECTOR& p) {
  box[0].x = std::max(box[0].x, p.x);
  box[0].y = std::max(box[0].y, p.y);
  box[0].z = std::max(box[0].z, p.z);
  box[7].x = std::min(box[7].x, p.x);
  box[7].y = std::min(box[7].y, p.y);
  box[7].z = std::min(box[7].z, p.z);
}

void presetBox(VECTOR* box) {
  box[0] = ZvVector(-1000000, -1000000, -1000000);
  box[7] = ZvVector(1000000, 1000000, 1000000);
}

// Fills corners 1 to 6 from the two extremes: bit 1 of the index takes minimum x, bit 2 minimum y
// and bit 4 minimum z, so corner 5 is (min x, max y, min z).
void finishBox(VECTOR* box) {
  const VECTOR mx = box[0], mn = box[7];
  for (int i = 1; i <= 6; ++i) {
    box[i].x = (i & 1) ? mn.x : mx.x;
    box[i].y = (i & 2) ? mn.y : mx.y;
    box[i].z = (i & 4) ? mn.z : mx.z;
  }
}

// Returns the unnormalized plane normal and sets d so that n·p + d is 0 for all three points:
// (0,0,0), (1,0,0) and (0,1,0) give n (0,0,1) and d 0.
VECTOR planeOf(const VECTOR& p1, const VECTOR& p2, const VECTOR& p3, float& d) {
  VECTOR n;
  n.x = p1.y * (p2.z - p3.z) + p2.y * (p3.z - p1.z) + p3.y * (p1.z - p2.z);
  n.y = p1.z * (p2.x - p3.x) + p2.z * (p3.x - p1.x) + p3.z * (p1.x - p2.x);
  n.z = p1.x * (p2.y - p3.y) + p2.x * (p3.y - p1.y) + p3.x * (p1.y - p2.y);
  d = -(p1.x * (p2.y * p3.z - p3.y * p2.z) + p2.x * (p3.y * p1.z - p1.y * p3.z) +
        p3.x * (p1.y * p2.z - p2.y * p1.z));
  return n;
}

void logFailure(const std::string& file, const std::string& problem) {
  platform::logLine("ZvModelOBJ: %s: %s", file.c_str(), problem.c_str());
}

// init treats an empty result as a file that is not there.
std::string resourceFile(const char* name, const char* type) {
  return platform::resourcePath(platform::Game::Tarnwick, name, type).string();
}

// Names used to build file names must stay inside the resource folder.
bool safeName(const char* name) {
  if (name[0] == '\0' || name[0] == '.') return false;
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') return false;
  }
  return true;
}

}  // namespace

VECTOR4 ZvPlaneOfTriangle(const VECTOR& p1, const VECTOR& p2, const VECTOR& p3) {
  float d = 0;
  const VECTOR n = planeOf(p1, p2, p3, d);
  return ZvVector4(n.x, n.y, n.z, d);
}

// ---------------------------------------------------------------------------------------------
// Edge neighbours

void ZvBuildEdgeNeighboursPairwise(const uint16_t* tris, int triangleCount, int* neighbours) {
  // Compares each edge with every edge of each later triangle, in either direction, taking O(n²)
  // time. Later matches overwrite earlier ones, and edges without a partner stay -1.
  for (int i = 0; i < triangleCount * 3; ++i) neighbours[i] = -1;
  for (int t1 = 0; t1 < triangleCount; ++t1) {
    for (int e1 = 0; e1 < 3; ++e1) {
      const int a = tris[t1 * 3 + e1], b = tris[t1 * 3 + (e1 + 1) % 3];
      for (int t2 = t1 + 1; t2 < triangleCount; ++t2) {
        for (int e2 = 0; e2 < 3; ++e2) {
          const int c = tris[t2 * 3 + e2], d = tris[t2 * 3 + (e2 + 1) % 3];
          if ((a == c && b == d) || (a == d && b == c)) {
            neighbours[t1 * 3 + e1] = t2;
            neighbours[t2 * 3 + e2] = t1;
          }
        }
      }
    }
  }
}

// The pairwise search leaves, for every edge, the highest-numbered other triangle that has an
// edge joining the same two vertices; sorting the edges by vertex pair finds the same.
void ZvBuildEdgeNeighbours(const uint16_t* tris, int triangleCount, int* neighbours) {
  struct Edge {
    uint32_t key;
    int tri;
  };
  std::vector<Edge> edges(static_cast<std::size_t>(triangleCount) * 3);
  for (int t = 0; t < triangleCount; ++t) {
    for (int e = 0; e < 3; ++e) {
      uint32_t a = tris[t * 3 + e], b = tris[t * 3 + (e + 1) % 3];
      if (a > b) std::swap(a, b);
      // The key packs the two vertex numbers, smaller first, into the high and low 16 bits, so
      // both directions of an edge share one key.
      edges[static_cast<std::size_t>(t) * 3 + e] = {(a << 16) | b, t};
    }
  }
  // The copy is sorted by key, then by triangle; edges keeps the original order for the lookups.
  std::vector<Edge> sorted = edges;
  std::sort(sorted.begin(), sorted.end(), [](const Edge& l, const Edge& r) {
    return l.key != r.key ? l.key < r.key : l.tri < r.tri;
  });
  for (int t = 0; t < triangleCount; ++t) {
    for (int e = 0; e < 3; ++e) {
      const Edge& me = edges[static_cast<std::size_t>(t) * 3 + e];
      // Last entry with this key, then walk back over this triangle's own entries.
      auto hi = std::upper_bound(sorted.begin(), sorted.end(), me, [](const Edge& l, const Edge& r) {
        return l.key != r.key ? l.key < r.key : l.tri < r.tri;
      });
      // hi points past (key, t); the highest entry of this key is found from the key's end.
      auto end = std::upper_bound(hi, sorted.end(), me.key, [](uint32_t k, const Edge& r) { return k < r.key; });
      int found = -1;
      for (auto it = end; it != sorted.begin();) {
        --it;
        if (it->key != me.key) break;
        if (it->tri != t) {
          found = it->tri;
          break;
        }
      }
      neighbours[t * 3 + e] = found;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Construction and release

ZvModelOBJ::ZvModelOBJ(char const* name, int number, char const* textureFile, bool mipMapped, bool collision) {
  init(name, number, collision);
  textureCount = 0;
  hasNormalMap = false;
  // After the geometry, this constructor loads its own texture from the given file; a null or
  // empty file name loads none.
  if (textureFile && textureFile[0]) loadOwnTexture(textureFile, mipMapped);
  customShadowSource = false;
}

ZvModelOBJ::ZvModelOBJ(char const* name, int number, int texture, bool collision) {
  init(name, number, collision);
  textureCount = 0;
  ownTextures = false;
  hasNormalMap = false;
  // Uses the given texture name, with ownTextures false.
  textureName = texture;
  customShadowSource = false;
}

namespace {
// Frees each key array, then each animation row, then the table, and clears the pointer through
// the reference. Null rows left by a set-up that stopped early are skipped, and keys gives the row
// lengths.
void freeTable(VECTOR***& table, int animations, const int* keys) {
  if (!table) return;
  for (int a = 0; a < animations; ++a) {
    if (!table[a]) continue;
    for (int k = 0; k < keys[a]; ++k) delete[] table[a][k];
    delete[] table[a];
  }
  delete[] table;
  table = nullptr;
}
}  // namespace

// Resets every count, including tableAnimations and tableKeys, so forEveryKey visits nothing until
// init rebuilds the tables.
void ZvModelOBJ::freeAll() {
  // Collision boxes have one spare key entry.
  int boxKeys[kMaxAnimations];
  for (int a = 0; a < kMaxAnimations; ++a) boxKeys[a] = tableKeys[a] + (tableKeys[a] > 0 ? 1 : 0);
  freeTable(keyPositions, tableAnimations, tableKeys);
  freeTable(keyDeltas, tableAnimations, tableKeys);
  freeTable(keyNormals, tableAnimations, tableKeys);
  freeTable(keyNormalSums, tableAnimations, tableKeys);
  freeTable(collisionPositions, tableAnimations, tableKeys);
  freeTable(collisionDeltas, tableAnimations, tableKeys);
  freeTable(collisionNormals, tableAnimations, tableKeys);
  freeTable(collisionBoxes, tableAnimations, boxKeys);
  delete[] triangles;
  delete[] triangleTexCoords;
  delete[] vertices;
  delete[] collisionCurrent;
  delete[] collisionTriangles;
  delete[] shadowPlanes;
  delete[] shadowNeighbours;
  delete[] shadowLit;
  triangles = triangleTexCoords = collisionTriangles = nullptr;
  vertices = nullptr;
  collisionCurrent = nullptr;
  shadowPlanes = nullptr;
  shadowNeighbours = nullptr;
  shadowLit = nullptr;
  tableAnimations = 0;
  std::memset(tableKeys, 0, sizeof tableKeys);
  vertexCount = vertexRecordCount = triangleCount = 0;
  collisionVertexCount = collisionTriangleCount = 0;
  animationCount = 0;
  currentAnimation = currentKey = nextKey = 0;
  std::memset(keyCounts, 0, sizeof keyCounts);
  loaded = false;
  // GL buffers are released by the render code (they need a context); see ~ZvModelOBJ there.
}

// ---------------------------------------------------------------------------------------------
// OBJ key files

// The per-key collision arrays at their counts, zero-filled, with the box corners preset.
void ZvModelOBJ::allocateCollisionKey(int animation, int key, VECTOR*& pos, VECTOR*& nrm, VECTOR*& box) {
  // Replaces any arrays already in this slot. Sizes follow the current collision counts, so those
  // counts must be set before the call. Positions and deltas are 1-based with slot 0 unused, and
  // normals are per triangle from 0.
  delete[] collisionPositions[animation][key];
  delete[] collisionDeltas[animation][key];
  delete[] collisionNormals[animation][key];
  delete[] collisionBoxes[animation][key];
  pos = collisionPositions[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(collisionVertexCount) + 1);
  collisionDeltas[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(collisionVertexCount) + 1);
  nrm = collisionNormals[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(collisionTriangleCount) + 1);
  box = collisionBoxes[animation][key] = zeroArray<VECTOR>(8);
  presetBox(box);
}

// The first key of the first animation fixes the mesh's counts, triangle list and texture data.
// Every later key must have the same position count and, where it lists faces, the same triangles.
// Positions arrive already scaled by loadScale.
bool ZvModelOBJ::loadKeyFile(char const* path, int animation, int key, bool collisionMesh) {
  const std::string file = path ? path : "";
  if (animation < 0 || animation >= tableAnimations || key < 0 || key >= tableKeys[animation]) {
    logFailure(file, "no table for this animation and key");
    return false;
  }
  std::string text, error;
  if (!assets::readWholeFile(file, text, error)) {
    logFailure(file, error);
    return false;
  }
  const bool first = animation == 0 && key == 0;
  int& form = collisionMesh ? collisionFaceFormat : faceFormat;
  bool& normals = collisionMesh ? collisionUseNormals : useNormals;
  ParsedObj obj;
  // key == 0 lets the first key of each animation decide the face form and normals flag for the
  // rest of that animation.
  if (!parseObj(text, file.c_str(), key == 0, form, normals, collisionMesh, loadScale, obj, error)) {
    logFailure(file, error);
    return false;
  }

  const int nPos = static_cast<int>(obj.positions.size());
  const int nTri = static_cast<int>(obj.triPos.size());
  int& vCount = collisionMesh ? collisionVertexCount : vertexCount;
  int& tCount = collisionMesh ? collisionTriangleCount : triangleCount;
  uint16_t*& triList = collisionMesh ? collisionTriangles : triangles;

  if (first) {
    if (nPos == 0 || nTri == 0) {
      logFailure(file, "the first key file has no positions or no faces");
      return false;
    }
    // Vertex records cover the larger of the texture and position counts, so every texture number
    // checked here indexes the st table.
    const int records = std::max(static_cast<int>(obj.uvs.size()), nPos);
    for (int t = 0; t < nTri; ++t) {
      for (int c = 0; c < 3; ++c) {
        if (obj.triPos[t][c] < 1 || obj.triPos[t][c] > nPos) {
          logFailure(file, "face vertex number out of range in triangle " + std::to_string(t + 1));
          return false;
        }
        if (!collisionMesh && (obj.triTex[t][c] < 1 || obj.triTex[t][c] > records)) {
          logFailure(file, "face texture number out of range in triangle " + std::to_string(t + 1));
          return false;
        }
      }
    }
    vCount = nPos;
    tCount = nTri;
    // The triangle lists get one spare triangle of zeros.
    triList = zeroArray<uint16_t>((static_cast<std::size_t>(nTri) + 1) * 3);
    for (int t = 0; t < nTri; ++t) {
      for (int c = 0; c < 3; ++c) triList[t * 3 + c] = static_cast<uint16_t>(obj.triPos[t][c]);
    }
    if (!collisionMesh) {
      vertexRecordCount = records;
      triangleTexCoords = zeroArray<uint16_t>((static_cast<std::size_t>(nTri) + 1) * 3);
      // A position used with several texture numbers keeps the coordinates of the last face corner
      // that names it. Texture coordinates are stored ×256 with v flipped.
      vertices = zeroArray<VERTEX>(static_cast<std::size_t>(records) + 1);
      std::vector<std::array<int16_t, 2>> st(static_cast<std::size_t>(records) + 1, {0, 0});
      for (std::size_t i = 0; i < obj.uvs.size(); ++i) {
        st[i + 1][0] = static_cast<int16_t>(obj.uvs[i][0] * 256.0f);
        st[i + 1][1] = static_cast<int16_t>((1.0f - obj.uvs[i][1]) * 256.0f);
      }
      for (int t = 0; t < nTri; ++t) {
        for (int c = 0; c < 3; ++c) {
          triangleTexCoords[t * 3 + c] = static_cast<uint16_t>(obj.triTex[t][c]);
          VERTEX& v = vertices[obj.triPos[t][c]];
          v.s = st[obj.triTex[t][c]][0];
          v.t = st[obj.triTex[t][c]][1];
        }
      }
    } else {
      collisionCurrent = zeroArray<VECTOR>(static_cast<std::size_t>(nPos) + 1);
    }
  } else {
    // A later mesh key may omit faces and reuse the first key's triangles, but if it lists faces
    // they must match exactly; a collision key must always list them.
    if (nPos != vCount) {
      logFailure(file, "has " + std::to_string(nPos) + " positions where the first key file has " +
                           std::to_string(vCount));
      return false;
    }
    if (obj.hasFaces) {
      bool same = nTri == tCount;
      for (int t = 0; same && t < nTri; ++t) {
        for (int c = 0; c < 3; ++c) same = same && obj.triPos[t][c] == triList[t * 3 + c];
      }
      if (!same) {
        logFailure(file, "its faces do not match those of the first key file");
        return false;
      }
    } else if (collisionMesh) {
      logFailure(file, "a collision key file must hold its faces");
      return false;
    }
  }

  if (collisionMesh) {
    VECTOR *pos, *nrm, *box;
    allocateCollisionKey(animation, key, pos, nrm, box);
    for (int i = 0; i < vCount; ++i) {
      pos[i + 1] = obj.positions[i];
      foldBox(box, obj.positions[i]);
    }
    // Collision normals are per triangle from 0, while positions are 1-based.
    for (int t = 0; t < tCount; ++t) {
      nrm[t] = ZvGetNormalTriangle(pos[triList[t * 3]], pos[triList[t * 3 + 1]], pos[triList[t * 3 + 2]], 0);
    }
    finishBox(box);
    return true;
  }

  delete[] keyPositions[animation][key];
  delete[] keyDeltas[animation][key];
  delete[] keyNormals[animation][key];
  delete[] keyNormalSums[animation][key];
  VECTOR* pos = keyPositions[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(vCount) + 1);
  keyDeltas[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(vCount) + 1);
  VECTOR* nrm = keyNormals[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(vCount) + 1);
  keyNormalSums[animation][key] = zeroArray<VECTOR>(static_cast<std::size_t>(vCount) + 1);
  for (int i = 0; i < vCount; ++i) pos[i + 1] = obj.positions[i];
  std::vector<int> uses(static_cast<std::size_t>(vCount) + 1, 0);
  // Each vertex normal is the mean of ZvGetNormalTriangle's results for the triangles using that
  // vertex, then normalized; a vertex no triangle uses keeps a zero normal. Deltas and normal sums
  // start at zero, and init fills the deltas.
  for (int t = 0; t < tCount; ++t) {
    const int a = triList[t * 3], b = triList[t * 3 + 1], c = triList[t * 3 + 2];
    const VECTOR n = ZvGetNormalTriangle(pos[a], pos[b], pos[c], 0);
    for (int v : {a, b, c}) {
      nrm[v] += n;
      ++uses[v];
    }
  }
  for (int v = 1; v <= vCount; ++v) {
    if (uses[v] > 0) nrm[v] = ZvNormalize(nrm[v] * (1.0f / static_cast<float>(uses[v])));
  }
  return true;
}

bool ZvModelOBJ::loadObj(char const* path, int animation, int key) { return loadKeyFile(path, animation, key, false); }

bool ZvModelOBJ::loadObjCol(char const* path, int animation, int key) {
  return loadKeyFile(path, animation, key, true);
}

// Uses one key's render mesh as its collision mesh. For any key but the first, the collision
// triangles set up by the first key must equal the mesh's. The first key replaces collisionCurrent
// and collisionTriangles. Slot 0 is copied too but is left out of the box.
bool ZvModelOBJ::copyObjCol(int animation, int key) {
  if (animation < 0 || animation >= tableAnimations || key < 0 || key >= tableKeys[animation] ||
      !keyPositions[animation][key]) {
    return false;
  }
  if (!(animation == 0 && key == 0)) {
    // A copy must agree with the collision triangles the first key set up.
    bool same = collisionTriangles && collisionVertexCount == vertexCount && collisionTriangleCount == triangleCount;
    for (int i = 0; same && i < triangleCount * 3; ++i) same = collisionTriangles[i] == triangles[i];
    if (!same) return false;
  }
  collisionTriangleCount = triangleCount;
  collisionVertexCount = vertexCount;
  VECTOR *pos, *nrm, *box;
  allocateCollisionKey(animation, key, pos, nrm, box);
  if (animation == 0 && key == 0) {
    delete[] collisionCurrent;
    delete[] collisionTriangles;
    collisionCurrent = zeroArray<VECTOR>(static_cast<std::size_t>(vertexCount) + 1);
    collisionTriangles = zeroArray<uint16_t>((static_cast<std::size_t>(triangleCount) + 1) * 3);
  }
  const VECTOR* src = keyPositions[animation][key];
  for (int v = 0; v <= vertexCount; ++v) {
    pos[v] = src[v];
    if (v > 0) foldBox(box, src[v]);
  }
  for (int t = 0; t < triangleCount; ++t) {
    for (int c = 0; c < 3; ++c) collisionTriangles[t * 3 + c] = triangles[t * 3 + c];
    nrm[t] = ZvGetNormalTriangle(src[triangles[t * 3]], src[triangles[t * 3 + 1]], src[triangles[t * 3 + 2]], 0);
  }
  finishBox(box);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ZvModelOBJ::buildShadowTables() {
  // Builds a plane per triangle from the first key of the first animation, three neighbour entries
  // per triangle (-1 where an edge has no partner) and a lit flag per triangle, each with spare
  // room. Any earlier tables are replaced.
  delete[] shadowPlanes;
  delete[] shadowNeighbours;
  delete[] shadowLit;
  shadowPlanes = zeroArray<VECTOR4>(static_cast<std::size_t>(triangleCount) + 1);
  shadowNeighbours = zeroArray<int>(static_cast<std::size_t>(triangleCount) * 3 + 3);
  shadowLit = zeroArray<bool>(static_cast<std::size_t>(triangleCount) + 1);
  const VECTOR* p = keyPositions[0][0];
  for (int t = 0; t < triangleCount; ++t) {
    shadowPlanes[t] = ZvPlaneOfTriangle(p[triangles[t * 3]], p[triangles[t * 3 + 1]], p[triangles[t * 3 + 2]]);
  }
  ZvBuildEdgeNeighbours(triangles, triangleCount, shadowNeighbours);
}

namespace {

// Extra smoothing: every pair of vertices closer than 0.001 in each member shares its normal.
// Candidate pairs come from a sweep over the vertices sorted by x; they are then applied in the
// order of the plain double loop (i ascending, then j ascending) so the sums are the same.
void smoothCoincident(ZvModelOBJ& m, int animations) {
  const int n = m.vertexCount;
  const VECTOR* p = m.keyPositions[0][0];
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i + 1;
  // Ties in x fall back to the vertex number, so the order is fixed.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return p[a].x < p[b].x || (p[a].x == p[b].x && a < b); });
  std::vector<std::pair<int, int>> pairs;
  for (int s = 0; s < n; ++s) {
    const int i = order[s];
    for (int r = s + 1; r < n; ++r) {
      const int j = order[r];
      // After sorting by x, each later candidate is at least as far along x, and the exact test
      // needs a gap below 0.001, so stopping at 0.002 drops no pair.
      if (p[j].x - p[i].x >= 0.002f) break;  // generous bound; the exact test follows
      if (std::fabs(p[i].x - p[j].x) < 0.001f && std::fabs(p[i].y - p[j].y) < 0.001f &&
          std::fabs(p[i].z - p[j].z) < 0.001f) {
        pairs.emplace_back(std::min(i, j), std::max(i, j));
      }
    }
  }
  // Sorting the pairs gives the (i, j) order of the double loop.
  std::sort(pairs.begin(), pairs.end());
  for (int a = 0; a < animations; ++a) {
    for (int k = 0; k < m.keyCounts[a]; ++k) {
      VECTOR* nrm = m.keyNormals[a][k];
      VECTOR* sum = m.keyNormalSums[a][k];
      // Each vertex's sum collects its partners' normals, and its normal becomes the normalized
      // sum plus its own: partners with (1,0,0) and (0,1,0) both end at about (0.707, 0.707, 0).
      // Coincidence is judged from key 0 of animation 0 for every key.
      for (const auto& [i, j] : pairs) {
        sum[i] += nrm[j];
        sum[j] += nrm[i];
      }
      for (int v = 1; v <= n; ++v) nrm[v] = ZvNormalize(sum[v] + nrm[v]);
    }
  }
}

}  // namespace

// Frees any previous model, reads the description and every key file, builds deltas, normals and
// bounds, and poses the first key. Every failure logs and returns false, and failures after the
// name checks also free everything. Only the first word of name becomes modelName, but the
// description file is looked up by the whole name.
bool ZvModelOBJ::init(char const* name, int number, bool collision) {
  freeAll();
  modelNumber = number;
  collisionFromMesh = false;
  drawMirrored = visible = meshActive = collisionVisible = true;
  emissionOn = specularOn = false;
  shadowCaster = ZvModelOBJShadow;
  std::memset(keyTextures, 0, sizeof keyTextures);
  std::memset(keyTimes, 0, sizeof keyTimes);
  std::memset(loops, 0, sizeof loops);
  std::memset(animationNames, 0, sizeof animationNames);
  loadScale = ZvVector(1, 1, 1);
  faceFormat = collisionFaceFormat = 0;
  useNormals = collisionUseNormals = false;
  noCollision = !collision;

  const std::string fullName = name ? name : "";
  {
    std::size_t len = fullName.find_first_of(" \t\n");
    if (len == std::string::npos) len = fullName.size();
    // len must stay below kNameLength to leave room for the terminator.
    if (len == 0 || len >= static_cast<std::size_t>(kNameLength)) {
      logFailure(fullName, "model name empty or longer than 99 characters");
      return false;
    }
    std::memcpy(modelName, fullName.data(), len);
    modelName[len] = '\0';
  }
  if (!safeName(modelName)) {
    logFailure(fullName, "model name may not name a folder");
    return false;
  }

  auto fail = [&](const std::string& file, const std::string& problem) {
    logFailure(file, problem);
    freeAll();
    return false;
  };

  // Description file.
  const std::string descPath = safeName(fullName.c_str()) ? resourceFile(fullName.c_str(), "txt") : std::string();
  std::string descText;
  bool haveDesc = false;
  // With no description file, the model is one animation named after the model, with one key,
  // scale 1 and key time 0.
  if (!descPath.empty()) {
    std::string error;
    if (!assets::readWholeFile(descPath, descText, error)) return fail(descPath, error);
    haveDesc = true;
  }
  assets::LineReader desc(descText);
  char line[1001];
  float scale = 1.0f;
  // The header line holds the animation count and the scale; a count of 0 still gives one
  // animation below.
  if (haveDesc) {
    int count = 0;
    if (!desc.next(line) || std::sscanf(line, "%d %f", &count, &scale) != 2) {
      return fail(descPath, "missing or malformed header (animations and scale)");
    }
    // The scale may be negative or zero; only non-finite values and sizes above 1e4 are refused.
    if (count < 0 || count > kMaxAnimations) return fail(descPath, "animation count outside 0..100");
    if (!std::isfinite(scale) || std::fabs(scale) > 1.0e4f) return fail(descPath, "scale out of range");
    animationCount = count;
  }
  loadScale = ZvVector(scale, scale, scale);

  const int n = animationCount > 0 ? animationCount : 1;
  // Each table gets one spare row of nulls beyond the animations.
  auto table = [&](int extra) { return zeroArray<VECTOR**>(static_cast<std::size_t>(n) + extra); };
  keyPositions = table(1);
  keyDeltas = table(1);
  keyNormals = table(1);
  keyNormalSums = table(1);
  collisionPositions = table(1);
  collisionDeltas = table(1);
  collisionNormals = table(1);
  collisionBoxes = table(1);
  tableAnimations = n;

  for (int a = 0; a < n; ++a) {
    // An animation line holds the name, key count and loop flag. This animation's key lines follow
    // it in the description, one per key.
    if (haveDesc && animationCount > 0) {
      if (!desc.next(line)) return fail(descPath, "missing the line of animation " + std::to_string(a + 1));
      char word[1001] = {};
      int keys = 0, loop = 0;
      if (std::sscanf(line, "%1000s %d %d", word, &keys, &loop) != 3) {
        return fail(descPath, "malformed line of animation " + std::to_string(a + 1));
      }
      if (std::strlen(word) >= static_cast<std::size_t>(kNameLength)) {
        return fail(descPath, "animation name longer than 99 characters");
      }
      if (!safeName(word)) return fail(descPath, "animation name may not name a folder");
      if (keys < 1 || keys > kMaxKeys) return fail(descPath, "key count of " + std::string(word) + " outside 1..50");
      std::strcpy(animationNames[a], word);
      keyCounts[a] = keys;
      loops[a] = loop;
    } else {
      std::strcpy(animationNames[a], modelName);
      keyCounts[a] = 1;
      loops[a] = 0;
    }
    const int keys = keyCounts[a];
    keyPositions[a] = zeroArray<VECTOR*>(keys);
    keyDeltas[a] = zeroArray<VECTOR*>(keys);
    keyNormals[a] = zeroArray<VECTOR*>(keys);
    keyNormalSums[a] = zeroArray<VECTOR*>(keys);
    collisionPositions[a] = zeroArray<VECTOR*>(keys);
    collisionDeltas[a] = zeroArray<VECTOR*>(keys);
    collisionNormals[a] = zeroArray<VECTOR*>(keys);
    collisionBoxes[a] = zeroArray<VECTOR*>(static_cast<std::size_t>(keys) + 1);
    tableKeys[a] = keys;

    for (int k = 0; k < keys; ++k) {
      char keyName[kNameLength + 16], colName[kNameLength + 16];
      // Key file names are the animation name followed by the key number, with "Col" before the
      // number for collision: animation walk, key 2, gives walk2.obj and walkCol2.obj.
      std::snprintf(keyName, sizeof keyName, "%s%d", animationNames[a], k);
      std::snprintf(colName, sizeof colName, "%sCol%d", animationNames[a], k);
      const std::string keyPath = resourceFile(keyName, "obj");
      const std::string colPath = resourceFile(colName, "obj");
      // A key needs at least one of its two files; without a mesh file, the collision file is
      // loaded as the mesh.
      if (keyPath.empty() && colPath.empty()) {
        return fail(std::string(keyName) + ".obj", "missing (and no collision key file either)");
      }
      if (!loadObj(keyPath.empty() ? colPath.c_str() : keyPath.c_str(), a, k)) return fail(descPath.empty() ? modelName : descPath, "a key file failed to load");
      if (collision) {
        if (!colPath.empty()) {
          if (!loadObjCol(colPath.c_str(), a, k)) return fail(colPath, "collision key file failed to load");
        } else {
          // Once one key copies its collision from the mesh, collisionFromMesh stays set for the
          // model, and copyObjCol then needs the earlier collision triangles to match the mesh.
          collisionFromMesh = true;
          if (!copyObjCol(a, k)) return fail(std::string(colName) + ".obj", "missing while other keys have one");
        }
        noCollision = false;
      } else {
        noCollision = true;
      }
      float t = 0;
      int texOffset = 0;
      if (haveDesc && desc.next(line)) {
        if (std::sscanf(line, "%f %d", &t, &texOffset) < 1) t = 0;
        if (!std::isfinite(t) || t < 0 || t > 1.0e5f) return fail(descPath, "key time out of range");
        if (texOffset < 0 || texOffset >= kMaxTextures) return fail(descPath, "key texture offset outside 0..49");
      }
      keyTimes[a][k] = t + (k > 0 ? keyTimes[a][k - 1] : 0.0f);
      keyTextures[a][k] = texOffset;
    }
    // Each delta is the next key minus this key; the last key's deltas stay zero, which lets
    // interpolate hold that key.
    for (int k = 0; k + 1 < keys; ++k) {
      for (int v = 1; v <= vertexCount; ++v) keyDeltas[a][k][v] = keyPositions[a][k + 1][v] - keyPositions[a][k][v];
      if (!noCollision) {
        for (int v = 1; v <= collisionVertexCount; ++v) {
          collisionDeltas[a][k][v] = collisionPositions[a][k + 1][v] - collisionPositions[a][k][v];
        }
      }
    }
  }

  if (ZvModelOBJExtraSmoothing) {
    smoothCoincident(*this, n);
  } else {
    for (int a = 0; a < n; ++a) {
      for (int k = 0; k < keyCounts[a]; ++k) {
        for (int v = 1; v <= vertexCount; ++v) keyNormals[a][k][v] = ZvNormalize(keyNormals[a][k][v]);
      }
    }
  }
  // The drawn normals start as those of the first key of the first animation.
  for (int v = 1; v <= vertexCount; ++v) {
    const VECTOR& nv = keyNormals[0][0][v];
    vertices[v].nx = packNormal(nv.x);
    vertices[v].ny = packNormal(nv.y);
    vertices[v].nz = packNormal(nv.z);
  }
  // shadowCaster was set from ZvModelOBJShadow above, so both tests agree here.
  if (ZvModelOBJShadow && shadowCaster) buildShadowTables();
  // Bounds come from the keys, not from vertices, so they can be taken before the vertices are
  // posed.
  findBounds(boundsMin, boundsMax, true);
  for (int v = 1; v <= vertexCount; ++v) {
    vertices[v].x = keyPositions[0][0][v].x;
    vertices[v].y = keyPositions[0][0][v].y;
    vertices[v].z = keyPositions[0][0][v].z;
  }
  // The centre of gravity is taken from the posed first key.
  calculateCOG();
  currentKey = nextKey = 0;
  keyFraction = 0;
  lastFraction = -10000;
  currentAnimation = 0;
  targetAnimation = -1;
  targetPending = 0;
  loaded = true;
  // loaded must already be true, because setAnimationTarget returns at once otherwise. The whole
  // given name is matched against the animation names, and with no match animation 0 stays
  // current.
  if (animationCount > 0) setAnimationTarget(fullName.c_str(), false);
  bufferDirty = true;
  indexBufferDirty = true;
  interpolate();

  // These fields are set after the first interpolate. targetName is read only while targetPending
  // is set, so its placeholder is never matched. globalTimeScale 1 makes the first
  // changeGlobalAnimationTime scale the loaded times directly.
  shadowCached[0] = shadowCached[1] = false;
  shadowVolumeTriangles[0] = shadowVolumeTriangles[1] = 0;
  animationTime = 0;
  targetAnimation = -1;
  animationRunning = true;
  translation = rotation = axisRotation = ZvVector(0, 0, 0);
  axisAngle = 0;
  lighting = true;
  cullMode = 1;
  transparent = false;
  std::strcpy(targetName, "NULL");
  targetPending = 0;
  stopOnCollision = collisionOff = false;
  globalTimeScale = 1;
  return true;
}
