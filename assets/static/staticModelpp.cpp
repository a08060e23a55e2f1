/*
 * Loads a text model (a header, then vertex lines for each frame, then triangle lines) into frame
 * arrays, sorts its triangles by group, averages vertex normals on frame 0, and sizes the batch
 * buffers for maxInstances copies. In each frame, prepare empties the batch and interpolate copies
 * the current keyframe into vert1..vert3. Each render or renderShadow call then appends one
 * scaled, mirrored and coloured copy, with indices offset into that copy's own block, and drawRect
 * sends every copy in one indexed draw. renderShadow also classifies the newest copy's triangles
 * against the fixed light and hands doShadowPass to ZvMarkShadowVolume. Any load failure leaves a
 * default object, so loaded() is false and no copy can be added.
 */
#include "assets/static/staticModelpp.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "assets/TextLines.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvShadowVolume.h"
#include "platform/atomic_file.h"
#include "platform/log.h"

// The one light for every copy's shadow: renderShadow tests triangle planes against it, and
// doShadowPass extrudes from it by kStaticShadowExtrusion.
const float kStaticLightPos[3] = {0, -5000, 0};
const float kStaticShadowExtrusion = 6000;

namespace {

// True only when all three components are finite; it keeps NaN or infinite face normals out of the
// vertex sums.
bool finite3(VECTOR v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Move-assigns a fresh object, which frees every buffer and restores every default, including
// TIMEFRAME 0.32, instance -1 and castShadow false, so a failed load leaves nothing half-built.
void staticModelpp::clear() { *this = staticModelpp(); }

bool staticModelpp::loadModel(const std::string& path, int instances, bool shadow) {
  std::string text;
  // An unreadable file fails before any parsing, and the clear also drops any model loaded
  // earlier.
  if (!platform::readWholeFile(path, text)) {
    platform::logLine("Static model \"%s\": cannot open the file", path.c_str());
    clear();
    return false;
  }
  return loadModelText(text.data(), text.size(), path, instances, shadow);
}

bool staticModelpp::loadModelText(const char* text, size_t size, const std::string& name, int instances,
                                  bool shadow) {
  // Starts from defaults so a reload never mixes with the previous model's data.
  clear();
  auto fail = [&](const char* problem) {
    platform::logLine("Static model \"%s\": %s", name.c_str(), problem);
    clear();
    return false;
  };
  // Two copies more than asked for: with instances 10, render accepts 12 copies per batch,
  // numbered 0 to 11.
  if (instances < 0) instances = 0;
  castShadow = shadow;
  maxInstances = instances + 2;

  // The model file's lines as a 255-byte line buffer takes them: at most 254 characters at a
  // time, lines that begin with '/' (comments) or are empty skipped, however many there are.
  assets::LineReader lines(std::string_view(text, size), 254, "/", kZvSkipAllEmptyLines);
  char buf[256];
  if (!lines.next(buf)) return fail("file is empty");
  int nf = 0, nv = 0, ne = 0, nt = 0;
  // The header holds the frame count, vertices per frame, an edge count that is stored unchecked,
  // and the triangle count.
  if (std::sscanf(buf, "%d %d %d %d", &nf, &nv, &ne, &nt) != 4) return fail("bad header line");
  if (nf < 1 || nv < 1 || nt < 0) return fail("header counts out of range");
  // Vertex numbers go into 16-bit triangle slots, so 65536 vertices (indices 0..65535) is the most
  // that fits.
  if (nv > 65536) return fail("more than 65536 vertices per frame");
  if (static_cast<long>(nf) * nv > kMaxVertexLines || nt > kMaxTriangles) return fail("model too large");
  // Vertices times copies and triangles times copies are each held to at most 2^21.
  if (static_cast<long>(nv) * maxInstances > kMaxBatchVertices ||
      3L * nt * maxInstances > 3 * kMaxBatchVertices)
    return fail("too many copies for one batch");
  // Every vertex line takes at least 10 bytes and every triangle line 8: refuse counts the text
  // cannot hold before allocating for them.
  if ((static_cast<long>(nf) * nv * 10 + static_cast<long>(nt) * 8) > static_cast<long>(size))
    return fail("file is shorter than its header announces");
  // Counts are stored only after every header check; for example, 2 frames of 100 vertices plus 50
  // triangles pass the length check only with at least 2400 bytes of text.
  frames = nf;
  numVertice = nv;
  edges = ne;
  numTriangles = nt;

  // The extra slot after the last keyframe is the work frame that interpolate writes; frame 0 also
  // supplies the texture coordinates and normals for all frames.
  vertice.assign(static_cast<size_t>(frames) + 1, std::vector<VERTEXTARNWICK>(static_cast<size_t>(nv), VERTEXTARNWICK{}));
  triangle.assign(static_cast<size_t>(nt), tagTRIANGLES{});
  for (int f = 0; f < frames; ++f) {
    for (int v = 0; v < nv; ++v) {
      float x, y, z, u, w;
      if (!lines.next(buf)) return fail("file ends inside the vertex lines");
      if (std::sscanf(buf, "%f %f %f %f %f", &x, &y, &z, &u, &w) != 5) return fail("bad vertex line");
      VERTEXTARNWICK& p = vertice[static_cast<size_t>(f)][static_cast<size_t>(v)];
      // Positions are scaled to 0.8 on load; texture coordinates are kept as read.
      p.x = x * 0.8f;
      p.y = y * 0.8f;
      p.z = z * 0.8f;
      p.u = u;
      p.v = w;
    }
  }
  // Normals are accumulated on frame 0 only, from frame 0 positions.
  std::vector<VERTEXTARNWICK>& f0 = vertice[0];
  for (int i = 0; i < nt; ++i) {
    int a, b, c, g;
    if (!lines.next(buf)) return fail("file ends inside the triangle lines");
    if (std::sscanf(buf, "%d %d %d %d", &a, &b, &c, &g) != 4) return fail("bad triangle line");
    // Indices are 0-based and must lie in 0..nv-1 before the cast to 16 bits.
    if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) return fail("vertex number out of range");
    if (g == 0) return fail("triangle in group 0");
    tagTRIANGLES& t = triangle[static_cast<size_t>(i)];
    t.vertex[0] = static_cast<uint16_t>(a);
    t.vertex[1] = static_cast<uint16_t>(b);
    t.vertex[2] = static_cast<uint16_t>(c);
    t.type = g;
    const VECTOR va = ZvVector(f0[a].x, f0[a].y, f0[a].z);
    const VECTOR vb = ZvVector(f0[b].x, f0[b].y, f0[b].z);
    const VECTOR vc = ZvVector(f0[c].x, f0[c].y, f0[c].z);
    // The face normal comes from the two edges leaving b, and each of the three corners adds it.
    const VECTOR F = ZvGetNormal(va - vb, vc - vb, 1);
    for (int k : {a, b, c}) {
      if (finite3(F)) {  // a degenerate triangle adds no direction
        f0[k].n += F.x;
        f0[k].m += F.y;
        f0[k].o += F.z;
      }
      // The triangle is counted even when its normal was dropped, so it still adds to the divisor
      // of the average.
      f0[k].ncount += 1;
    }
    // Linear search of the groups seen so far; a new group takes the next tused slot, and a sixth
    // distinct group fails the load.
    bool known = false;
    for (int k = 0; k < types; ++k) known = known || tused[k] == g;
    if (!known) {
      if (types == kMaxGroups) return fail("more than five triangle groups");
      tused[types++] = g;
    }
  }

  // Triangles sorted by group, in order of first appearance.
  stria.reserve(3 * static_cast<size_t>(nt));
  // One pass over all triangles per group, so stria holds the first group's triangles in file
  // order, then the second group's, and so on; tsep[g + 1] ends up holding the file index of group
  // g's last triangle.
  for (int g = 0; g < types; ++g) {
    for (int i = 0; i < nt; ++i) {
      if (triangle[static_cast<size_t>(i)].type != tused[g]) continue;
      for (int k = 0; k < 3; ++k) stria.push_back(triangle[static_cast<size_t>(i)].vertex[k]);
      tsep[g + 1] = i;
    }
  }
  // Every triangle's group is in tused, so this always equals nt.
  sortedTriangles = static_cast<int>(stria.size() / 3);

  for (VERTEXTARNWICK& p : f0) {
    // A vertex that no triangle uses keeps its zero normal.
    if (p.ncount == 0) continue;
    const float c = static_cast<float>(p.ncount);
    // Averages the sums, negates the first and third components, then normalises; for example, two
    // faces summing to (2, 0, 0) give (-1, 0, 0).
    const VECTOR nrm = ZvNormalize(ZvVector(-(p.n / c), p.m / c, -(p.o / c)));
    p.n = nrm.x;
    p.m = nrm.y;
    p.o = nrm.z;
  }

  // Edge neighbours: the highest-numbered other triangle sharing the edge (in either order).
  const int ns = sortedTriangles;
  neighbourIndices.assign(3 * static_cast<size_t>(ns), -1);
  // Built in stria's order, so the neighbour entries and the visible flags index sorted triangles,
  // not file triangles.
  ZvBuildEdgeNeighbours(stria.data(), ns, neighbourIndices.data());

  // vert1..vert3 hold one copy; the batch buffers hold maxInstances copies back to back, with V
  // vertices and 3 * ns indices per copy.
  const size_t M = static_cast<size_t>(maxInstances), V = static_cast<size_t>(nv);
  vert1.assign(V, VECTOR{});
  vert2.assign(V, tagUV{});
  vert3.assign(V, VECTOR{});
  planeEquation.assign(static_cast<size_t>(ns), PLANE{});
  visible.assign(static_cast<size_t>(ns), 0);
  batchVert1.assign(V * M, VECTOR{});
  batchVert2.assign(V * M, tagUV{});
  batchVert3.assign(V * M, VECTOR{});
  batchColor.assign(V * M, VECTOR4{});
  batchStria.assign(3 * static_cast<size_t>(ns) * M, 0);
  return true;
}

void staticModelpp::flipNormal() {
  // Flips only the frame 0 normals, which are the ones interpolate passes to vert3; calling it
  // twice restores them.
  if (vertice.empty()) return;
  for (VERTEXTARNWICK& p : vertice[0]) {
    p.n = -p.n;
    p.m = -p.m;
    p.o = -p.o;
  }
}

void staticModelpp::interpolate(float dt) {
  if (numVertice <= 0) return;
  // Time wraps once by the full cycle TIMEFRAME * frames: with 0.32 and 4 frames the cycle is
  // 1.28, so 1.40 becomes 0.12 and selects frame 0.
  totalTime += dt;
  if (totalTime > TIMEFRAME * frames) totalTime -= TIMEFRAME * frames;
  if (totalTime < 0) totalTime = 0;
  // Frames are stepped, not blended: the work frame takes keyframe f's positions unchanged.
  const int f = static_cast<int>(totalTime / TIMEFRAME);
  std::vector<VERTEXTARNWICK>& work = vertice[static_cast<size_t>(frames)];
  const std::vector<VERTEXTARNWICK>& f0 = vertice[0];
  const bool move = f >= 0 && f < frames;  // f == frames: the work frame keeps its positions
  for (int v = 0; v < numVertice; ++v) {
    const size_t i = static_cast<size_t>(v);
    if (move) {
      const VERTEXTARNWICK& src = vertice[static_cast<size_t>(f)][i];
      work[i].x = src.x;
      work[i].y = src.y;
      work[i].z = src.z;
    }
    work[i].u = f0[i].u;
    work[i].v = f0[i].v;
    // Positions are stored with y negated; normals always come from frame 0, in the order m, n, o,
    // whatever the keyframe.
    vert1[i] = ZvVector(work[i].x, -work[i].y, work[i].z);
    vert2[i] = tagUV{work[i].u, work[i].v};
    vert3[i] = ZvVector(f0[i].m, f0[i].n, f0[i].o);
  }
}

void staticModelpp::computePlanes(int k) {
  // Planes of copy k, read from its block of batchVert1; planeEquation holds one set, so each call
  // replaces the previous copy's planes.
  const size_t base = static_cast<size_t>(k) * static_cast<size_t>(numVertice);
  for (int p = 0; p < sortedTriangles; ++p) {
    const VECTOR& P1 = batchVert1[base + stria[3 * static_cast<size_t>(p)]];
    const VECTOR& P2 = batchVert1[base + stria[3 * static_cast<size_t>(p) + 1]];
    const VECTOR& P3 = batchVert1[base + stria[3 * static_cast<size_t>(p) + 2]];
    const VECTOR4 plane = ZvPlaneOfTriangle(P1, P2, P3);
    planeEquation[static_cast<size_t>(p)] = PLANE{plane.x, plane.y, plane.z, plane.w};
  }
}

bool staticModelpp::render(float x, float y, float z, float, float s, float, VECTOR c) {
  // prepare sets instance to -1, so the first copy after it is copy 0, and the limit allows
  // maxInstances copies.
  if (numVertice <= 0 || instance + 1 >= maxInstances) return false;
  instance += 1;
  const int k = instance;
  const size_t base = static_cast<size_t>(k) * static_cast<size_t>(numVertice);
  for (int v = 0; v < numVertice; ++v) {
    const size_t j = base + static_cast<size_t>(v);
    const VECTOR& p = vert1[static_cast<size_t>(v)];
    // vert1 is scaled by s, with x and z mirrored about the given point; before any interpolate
    // after a load, vert1 is all zeros and the copy collapses onto (x, y, z).
    batchVert1[j] = ZvVector(x - p.x * s, p.y * s + y, z - p.z * s);
    batchVert2[j] = vert2[static_cast<size_t>(v)];
    batchVert3[j] = vert3[static_cast<size_t>(v)];
    // Alpha is 1 here; setColor can change it afterwards.
    batchColor[j] = ZvVector4(c.x, c.y, c.z, 1);
  }
  // Copy k's indices are offset by its vertex block; with 100 vertices, index 7 of copy 3 becomes
  // 307.
  const size_t ibase = 3 * static_cast<size_t>(k) * static_cast<size_t>(sortedTriangles);
  for (size_t i = 0; i < 3 * static_cast<size_t>(sortedTriangles); ++i)
    batchStria[ibase + i] = static_cast<uint32_t>(stria[i]) + static_cast<uint32_t>(base);
  // Planes are built only for shadow-casting models, and only for this copy.
  if (castShadow) computePlanes(k);
  return true;
}

void staticModelpp::setColor(VECTOR4 c) {
  // Recolours every vertex of the newest copy, alpha included; with no copy in the batch it does
  // nothing.
  if (instance < 0) return;
  const size_t base = static_cast<size_t>(instance) * static_cast<size_t>(numVertice);
  for (int v = 0; v < numVertice; ++v) batchColor[base + static_cast<size_t>(v)] = c;
}

void staticModelpp::drawRect(int texture, bool colors) {
  // Refreshes vert1..vert3 without advancing time; copies already in the batch keep the positions
  // they were given.
  interpolate(0);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glPushMatrix();
  // The count covers copies 0..instance; after prepare with no copies it is 0, and only the state
  // changes run.
  const GLsizei count = numVertice > 0 ? static_cast<GLsizei>(3 * sortedTriangles * (instance + 1)) : 0;
  if (count > 0) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (colors) glEnableClientState(GL_COLOR_ARRAY);
    // The strides are the packed sizes of three, two and four floats.
    glVertexPointer(3, GL_FLOAT, 12, batchVert1.data());
    glTexCoordPointer(2, GL_FLOAT, 8, batchVert2.data());
    glNormalPointer(GL_FLOAT, 12, batchVert3.data());
    if (colors) glColorPointer(4, GL_FLOAT, 16, batchColor.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // The batch is laid out copy by copy, so every group of every copy goes out in one draw
    // with the one texture.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, batchStria.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (colors) glDisableClientState(GL_COLOR_ARRAY);
  }
  glPopMatrix();
  // White is restored for later drawing; lighting is left enabled.
  glColor4f(1, 1, 1, 1);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_COLOR_MATERIAL);
}

bool staticModelpp::renderShadow(float x, float y, float z, float a, float s, float b, VECTOR c) {
  // A copy that does not fit is neither added to the batch nor shadowed.
  if (!render(x, y, z, a, s, b, c)) return false;
  if (!castShadow) return true;
  glPushMatrix();
  const float* L = kStaticLightPos;
  for (int p = 0; p < sortedTriangles; ++p) {
    const PLANE& pl = planeEquation[static_cast<size_t>(p)];
    // A triangle is flagged visible when the light lies on the negative side of its plane;
    // doShadowPass passes these flags, with the neighbour table, to the side drawing.
    const float side = pl.a * L[0] + pl.b * L[1] + pl.c * L[2] + pl.d;
    visible[static_cast<size_t>(p)] = side < 0;
  }
  ZvMarkShadowVolume([this] { doShadowPass(); });
  glPopMatrix();
  return true;
}

void staticModelpp::doShadowPass() {
  // Works on the newest copy only, whose planes and visible flags renderShadow has just computed.
  if (instance < 0) return;
  const size_t base = static_cast<size_t>(instance) * static_cast<size_t>(numVertice);
  ZvDrawShadowVolumeSides(stria.data(), sortedTriangles, neighbourIndices.data(), visible.data(), batchVert1.data() + base,
                          ZvVector(kStaticLightPos[0], kStaticLightPos[1], kStaticLightPos[2]), kStaticShadowExtrusion);
}
