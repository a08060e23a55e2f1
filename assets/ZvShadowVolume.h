// Stencil shadow volumes of triangle meshes with edge-neighbour tables, shared by the animated
// and the static models.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "math/Zv.h"

// Draws, as quads, every silhouette edge of the lit triangles (an edge whose neighbour across it
// is missing or unlit) together with its copy pushed away from the light by `extrusion` times
// its distance from it. `tris` holds three vertex numbers per triangle, `neighbours` three
// entries per triangle (the triangle across edge e, or -1), `lit` one flag per triangle.
template <class Flag>
void ZvDrawShadowVolumeSides(const uint16_t* tris, int triangleCount, const int* neighbours, const Flag* lit,
                             const VECTOR* verts, VECTOR light, float extrusion) {
  glBegin(GL_QUADS);
  for (int t = 0; t < triangleCount; ++t) {
    if (!lit[t]) continue;
    for (int e = 0; e < 3; ++e) {
      const int n = neighbours[3 * t + e];
      if (n != -1 && lit[n]) continue;
      const VECTOR a = verts[tris[3 * t + e]];
      const VECTOR b = verts[tris[3 * t + (e + 1) % 3]];
      const VECTOR a2 = a + (a - light) * extrusion;
      const VECTOR b2 = b + (b - light) * extrusion;
      glVertex3f(a.x, a.y, a.z);
      glVertex3f(a2.x, a2.y, a2.z);
      glVertex3f(b2.x, b2.y, b2.z);
      glVertex3f(b.x, b.y, b.z);
    }
  }
  glEnd();
}

// Marks a shadow volume in the stencil buffer by counting depth-test passes: `drawSides` is
// called twice, the first time with the counter-clockwise faces adding one, the second with the
// clockwise faces taking one away (whatever culling the caller left set). Colour and depth
// buffers stay untouched and the GL state is restored.
template <class DrawSides>
void ZvMarkShadowVolume(DrawSides&& drawSides) {
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
  glFrontFace(GL_CCW);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  drawSides();
  glFrontFace(GL_CW);
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
  drawSides();
  glPopAttrib();
}
