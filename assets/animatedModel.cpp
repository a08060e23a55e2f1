/*
 * Loads a keyframed text mesh, blends its key frames over time and draws it with per-texture
 * batches and an optional stencil shadow. Loading fills key frames 0..frames-1 and builds from
 * frame 0 the averaged normals, the texture-sorted index list stria with its offsets tsep, the
 * triangle planes and the edge neighbours. interpolate() writes the blended frame into the extra
 * last key frame and then into the drawing arrays vert1, vert2 and vert3. render() draws those
 * arrays and, when shadows are on, refreshes the planes and lit flags through updateShadowPlanes()
 * before marking the volume. Every failure path goes through release(), so a failed load leaves
 * frames at 0, and the methods that check it do nothing.
 */
#include "assets/animatedModel.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/TextLines.h"
#include "assets/ZvModelOBJ.h"
#include "assets/ZvShadowVolume.h"
#include "platform/log.h"

// Shadow light position handed to the shared volume code; aINF is the extrusion factor, so each
// silhouette vertex is pushed 1000 times its distance from the light.
const float alightp[4] = {0, -1000, 0, 0};
const float aINF = 1000;

namespace {

PLANE planeOf(const VECTOR& p1, const VECTOR& p2, const VECTOR& p3) {
  const VECTOR4 p = ZvPlaneOfTriangle(p1, p2, p3);
  return PLANE{p.x, p.y, p.z, p.w};
}

VECTOR positionOf(const VERTEXTARNWICK& v) { return ZvVector(v.x, v.y, v.z); }

}  // namespace

animatedModel::~animatedModel() {
  if (frames > 0) platform::logLine("animated dealloc");
  release();
}

// Empties every array and count so isLoaded() is false. tused and tsep are zeroed too, because
// loading relies on unused tused entries being 0.
void animatedModel::release() {
  triangle = {};
  vertice = {};
  vert1 = {};
  vert2 = {};
  vert3 = {};
  stria = {};
  planeEquation = {};
  neighbourIndices = {};
  visible = {};
  frames = numVertice = edges = numTriangles = types = 0;
  std::memset(tused, 0, sizeof tused);
  std::memset(tsep, 0, sizeof tsep);
  totalTime = 0;
}

bool animatedModel::loadModel(const char* path, float timeFrame) {
  std::string text, error;
  const std::string file = path ? path : "";
  if (!assets::readWholeFile(file, text, error)) {
    platform::logLine("animatedModel: %s: %s", file.c_str(), error.c_str());
    release();
    return false;
  }
  return loadModelText(text, file.c_str(), timeFrame);
}

bool animatedModel::loadModelText(std::string_view text, const char* label, float timeFrame) {
  release();
  // Logs, empties the model and yields false, so each check below can return it directly.
  auto fail = [&](const std::string& problem) {
    platform::logLine("animatedModel: %s: %s", label, problem.c_str());
    release();
    return false;
  };
  if (!std::isfinite(timeFrame) || timeFrame <= 0) return fail("time per key frame must be above 0");
  // Only "/" lines and empty lines are comments in this format.
  assets::LineReader reader(text, 254, "/");
  char line[256];
  int nFrames = 0, nVerts = 0, nEdges = 0, nTris = 0;
  if (!reader.next(line) || std::sscanf(line, "%d %d %d %d", &nFrames, &nVerts, &nEdges, &nTris) != 4) {
    return fail("missing or malformed header");
  }
  // The key-frame count must be known before the size check below, because the allocation grows
  // with nFrames times nVerts.
  if (nFrames < 1 || nFrames > kMaxFrames) return fail("key frame count outside 1..1000");
  if (nVerts < 1 || nVerts > 65536) return fail("vertex count outside 1..65536");
  if (nTris < 1) return fail("no triangles");
  // Every announced line takes at least two bytes, which bounds the allocation by the file size.
  const double announced = static_cast<double>(nFrames) * nVerts + nTris;
  // Example: 2 frames of 100 vertices plus 50 triangles announce 250 lines, so the text must be at
  // least 500 bytes long.
  if (announced * 2 > static_cast<double>(text.size())) return fail("file is shorter than its header announces");

  frames = nFrames;
  numVertice = nVerts;
  edges = nEdges;
  numTriangles = nTris;
  TIMEFRAME = timeFrame;
  const std::size_t verts = static_cast<std::size_t>(nVerts), tris = static_cast<std::size_t>(nTris);
  triangle.assign(tris, tagTRIANGLES{});
  // One more vector than there are key frames: vertice[frames] receives the interpolated frame.
  vertice.assign(static_cast<std::size_t>(nFrames) + 1, std::vector<VERTEXTARNWICK>(verts, VERTEXTARNWICK{}));
  vert1.assign(verts, VECTOR{});
  vert2.assign(verts, tagUV{});
  vert3.assign(verts, VECTOR{});
  stria.assign(tris * 3, 0);
  planeEquation.assign(tris, PLANE{});
  neighbourIndices.assign(tris * 3, 0);
  visible.assign(tris, 0);

  for (int f = 0; f < nFrames; ++f) {
    for (int i = 0; i < nVerts; ++i) {
      float x, y, z, u, v;
      if (!reader.next(line) || std::sscanf(line, "%f %f %f %f %f", &x, &y, &z, &u, &v) != 5) {
        return fail("missing or malformed vertex line (key frame " + std::to_string(f) + ", vertex " +
                    std::to_string(i) + ")");
      }
      const float values[5] = {x, y, z, u, v};
      for (float value : values) {
        if (!std::isfinite(value) || std::fabs(value) > 1.0e6f) return fail("vertex value out of range");
      }
      VERTEXTARNWICK& r = vertice[f][i];
      // Positions are scaled by 0.8 on load, and texture coordinates are kept as read.
      r.x = x * 0.8f;
      r.y = y * 0.8f;
      r.z = z * 0.8f;
      r.u = u;
      r.v = v;
    }
  }
  std::vector<VERTEXTARNWICK>& key0 = vertice[0];
  for (int t = 0; t < nTris; ++t) {
    int a, b, c, tex;
    if (!reader.next(line) || std::sscanf(line, "%d %d %d %d", &a, &b, &c, &tex) != 4) {
      return fail("missing or malformed triangle line " + std::to_string(t));
    }
    if (a < 0 || b < 0 || c < 0 || a >= nVerts || b >= nVerts || c >= nVerts) {
      return fail("vertex number out of range in triangle " + std::to_string(t));
    }
    if (tex <= 0) return fail("texture number must be above 0 in triangle " + std::to_string(t));
    triangle[t].vertex[0] = static_cast<uint16_t>(a);
    triangle[t].vertex[1] = static_cast<uint16_t>(b);
    triangle[t].vertex[2] = static_cast<uint16_t>(c);
    triangle[t].type = tex;
    const VECTOR pa = positionOf(key0[a]), pb = positionOf(key0[b]), pc = positionOf(key0[c]);
    // Face normals are summed only when finite, but every corner still counts the triangle, so a
    // degenerate face pulls the average towards zero.
    const VECTOR face = ZvGetNormal(pa - pb, pc - pb, -1);
    for (int idx : {a, b, c}) {
      if (std::isfinite(face.x) && std::isfinite(face.y) && std::isfinite(face.z)) {
        key0[idx].n += face.x;
        key0[idx].m += face.y;
        key0[idx].o += face.z;
      }
      key0[idx].ncount += 1;
    }
    bool known = false;
    // Texture numbers are above 0, so the zero entries in unused tused slots can never match a
    // real one.
    for (int g = 0; g < kMaxGroups; ++g) known = known || tused[g] == tex;
    if (!known) {
      if (types >= kMaxGroups) return fail("more than five texture numbers");
      tused[types++] = tex;
    }
  }
  for (int i = 0; i < nVerts; ++i) {
    VERTEXTARNWICK& r = key0[i];
    if (r.ncount > 0) {
      r.n /= static_cast<float>(r.ncount);
      r.m /= static_cast<float>(r.ncount);
      r.o /= static_cast<float>(r.ncount);
    }
    // A vertex that no triangle uses keeps a zero normal.
    const VECTOR n = ZvNormalize(ZvVector(-r.n, r.m, -r.o));
    r.n = n.x;
    r.m = n.y;
    r.o = n.z;
  }
  // Groups triangles by texture in order of first appearance. Example: texture numbers 3, 7, 7 on
  // triangles 0..2 give tused {3, 7}, stria triangles 0, 1, 2 and tsep {0, 1, 3, 3, 3, 3}; groups
  // past types keep the last offset.
  int appended = 0;
  for (int g = 0; g < kMaxGroups; ++g) {
    for (int t = 0; t < nTris; ++t) {
      if (g < types && triangle[t].type == tused[g]) {
        for (int c = 0; c < 3; ++c) stria[appended * 3 + c] = triangle[t].vertex[c];
        ++appended;
      }
    }
    tsep[g + 1] = appended;
  }
  // Planes per sorted triangle, as the shadow code indexes them.
  for (int i = 0; i < nTris; ++i) {
    planeEquation[i] = planeOf(positionOf(key0[stria[3 * i]]), positionOf(key0[stria[3 * i + 1]]),
                               positionOf(key0[stria[3 * i + 2]]));
  }
  // Neighbours are built over the sorted order, so neighbour entries, planes and lit flags all use
  // sorted triangle indices.
  ZvBuildEdgeNeighbours(stria.data(), nTris, neighbourIndices.data());
  // Fills vert1, vert2 and vert3 so the model can be drawn straight after loading.
  interpolate(0);
  return true;
}

// Example with TIMEFRAME 0.5 and 4 frames, so cycle 2: a clock at 1.3 gives f 2, g 3 and s 0.6. At
// 1.8, f is 3 and g wraps to 0, so the last frame blends back into the first. A clock at 5 first
// drops to 3, then fmod brings it to 1.
void animatedModel::interpolate(double dt) {
  if (frames <= 0) return;
  totalTime = static_cast<float>(static_cast<double>(totalTime) + dt);
  const float cycle = TIMEFRAME * static_cast<float>(frames);
  if (!std::isfinite(totalTime)) totalTime = 0;
  if (totalTime > cycle) totalTime -= cycle;
  // A clock still at or past the cycle's end (a long step, or exactly the end) wraps fully.
  if (totalTime >= cycle) totalTime = std::fmod(totalTime, cycle);
  if (totalTime < 0) totalTime = 0;
  int f = static_cast<int>(totalTime / TIMEFRAME);
  if (f >= frames) f = frames - 1;
  if (f < 0) f = 0;
  const int g = f + 1 == frames ? 0 : f + 1;
  float s = (totalTime - static_cast<float>(f) * TIMEFRAME) / TIMEFRAME;
  s = std::fmin(std::fmax(s, 0.0f), 1.0f);
  frameOn = f;
  frameNext = g;
  blendOn = s;
  const std::vector<VERTEXTARNWICK>& A = vertice[f];
  const std::vector<VERTEXTARNWICK>& B = vertice[g];
  const std::vector<VERTEXTARNWICK>& Z = vertice[0];
  std::vector<VERTEXTARNWICK>& W = vertice[frames];
  for (int i = 0; i < numVertice; ++i) {
    W[i].x = A[i].x + (B[i].x - A[i].x) * s;
    W[i].y = A[i].y + (B[i].y - A[i].y) * s;
    W[i].z = A[i].z + (B[i].z - A[i].z) * s;
    // Texture coordinates and normals come from key frame 0 only; only positions are blended.
    W[i].u = Z[i].u;
    W[i].v = Z[i].v;
    // y is negated for drawing, so the planes and shadow volume built from vert1 use the same
    // flipped positions.
    vert1[i] = ZvVector(W[i].x, -W[i].y, W[i].z);
    vert2[i] = tagUV{W[i].u, W[i].v};
    vert3[i] = ZvVector(Z[i].m, Z[i].n, Z[i].o);
  }
}

// change() and changeBack() with the same pair swap a texture number and restore it; only tused
// changes, so the next render binds a different table slot.
void animatedModel::change(int from, int to) {
  for (int& t : tused) {
    if (t == from) t = to;
  }
}

void animatedModel::changeBack(int from, int to) {
  for (int& t : tused) {
    if (t == to) t = from;
  }
}

void animatedModel::updateShadowPlanes(bool recomputePlanes) {
  if (frames <= 0) return;
  if (recomputePlanes) {
    for (int i = 0; i < numTriangles; ++i) {
      planeEquation[i] = planeOf(vert1[stria[3 * i]], vert1[stria[3 * i + 1]], vert1[stria[3 * i + 2]]);
    }
  }
  for (int i = 0; i < numTriangles; ++i) {
    const PLANE& p = planeEquation[i];
    // A triangle counts as lit when a*lx + b*ly + c*lz + d > 0 for the light entries in alightp.
    visible[i] = p.a * alightp[0] + p.b * alightp[1] + p.c * alightp[2] + p.d > 0;
  }
}

void animatedModel::render(double, float x, float y, float z, float z2, float xr, float yr, float zr, float scale,
                           const float*, const animatedModelView& sender) {
  if (frames <= 0) return;
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // The same transform is applied for the mesh and for the shadow volume, so the volume lines up
  // with the drawn mesh.
  auto place = [&]() {
    glTranslatef(x, y, z);
    glRotatef(xr, 1, 0, 0);
    glRotatef(yr, 0, 1, 0);
    glRotatef(zr, 0, 0, 1);
    glTranslatef(0, 0, z2);
    glScalef(scale, scale, scale);
  };
  glPushMatrix();
  place();
  glColor3f(0.8f, 0.85f, 0.8f);
  glDisable(GL_CULL_FACE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 12, vert1.data());
  glTexCoordPointer(2, GL_FLOAT, 8, vert2.data());
  glNormalPointer(GL_FLOAT, 12, vert3.data());
  for (int k = 0; k < types; ++k) {
    const int slot = tused[k] + 13;
    // A texture number whose slot falls outside the view's table binds texture 0 instead of
    // reading past the table.
    const unsigned int name = (sender.texture && slot >= 0 && slot < sender.textureCount) ? sender.texture[slot] : 0;
    glBindTexture(GL_TEXTURE_2D, name);
    // Each draw covers one texture group: tsep[k] triangles into stria, tsep[k + 1] - tsep[k]
    // triangles long.
    glDrawElements(GL_TRIANGLES, (tsep[k + 1] - tsep[k]) * 3, GL_UNSIGNED_SHORT, stria.data() + tsep[k] * 3);
  }
  glDisable(GL_LIGHTING);
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_COLOR_MATERIAL);
  if (!sender.shadowAnimated) return;

  glPushMatrix();
  place();
  glPushMatrix();
  // With club kind 3 the planes are not recomputed and the lit flags come from the last stored
  // planes, which are the frame-0 planes when nothing has recomputed them since loading.
  updateShadowPlanes(sender.currentClubKind != 3);
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_TEXTURE_2D);
  // The walls face out of the volume; the increments come from the side facing the viewer.
  ZvMarkShadowVolume([this] { doShadowPass(); });
  glPopAttrib();
  glPopMatrix();
  glPopMatrix();
}

// Called twice per shadow by ZvMarkShadowVolume, once for each stencil pass, so it must draw the
// same quads both times.
void animatedModel::doShadowPass() {
  ZvDrawShadowVolumeSides(stria.data(), numTriangles, neighbourIndices.data(), visible.data(), vert1.data(),
                          ZvVector(alightp[0], alightp[1], alightp[2]), aINF);
}
