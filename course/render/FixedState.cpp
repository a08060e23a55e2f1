/*
 * Puts GL into the state every course frame starts from.
 */
#include "course/render/FixedState.h"

#include <GL/gl.h>

namespace courserender {

void applyFixedState(float clearAlpha) {
  glEnable(GL_TEXTURE_2D);
  glClearStencil(0);
  glClearColor(0, 0, 0, clearAlpha);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  // Only light 1's constant attenuation is set here; applySun later supplies its colours and
  // position.
  glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0.63f);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHTING);
  // Generates s, t and r as reflection vectors, used when the cube-map faces are bound.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace courserender
