// How one frame shares the stencil buffer. The water's mirror marks the water's pixels in the top
// bit, and the shadow volumes count in the bits below it, so neither has to clear the stencil for
// the other: the frame clears it once, with the depth, at its start. (On a software renderer,
// clearing the stencil alone reads and writes back every pixel of the packed depth and stencil
// buffer.) With a one-bit stencil both use that bit, and the mirror clears its marks when done.
// Needs GL.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

struct StencilBits {
  GLuint mirror = 1;  // the bit the water's mirror marks
  GLuint shadow = 1;  // the bits the shadow volumes count in
  bool shared() const { return (mirror & shadow) != 0; }
};

// The split for the stencil buffer of the current drawing buffer.
inline StencilBits stencilBits() {
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  if (bits <= 1) return {};
  const GLuint top = 1u << ((bits < 8 ? bits : 8) - 1);
  return {top, top - 1};
}
