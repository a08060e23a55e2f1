// Fixed-function texturing switched off on every texture unit (every target and coordinate
// generation), leaving unit 0 the active one: the starting point of a pass that sets up only the
// units it uses. Needs GL; the caller saves and restores the state (GL_ENABLE_BIT, GL_TEXTURE_BIT).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

inline void switchOffTextureUnits() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  for (int u = units - 1; u >= 0; --u) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
    for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S,
                          GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
      glDisable(target);
  }
}
