/*
 * Records geometry into one OpenGL display list: begin deletes any earlier list, opens a new one
 * and starts the primitive block, the vertex calls between are recorded, end closes both once, and
 * draw closes it if still open before replaying it.
 */
#include "liquid/game/MeshBuffer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

MeshBuffer::MeshBuffer() = default;

MeshBuffer::~MeshBuffer() {
  // The list is closed before it is deleted, so a buffer destroyed mid-recording leaves no open
  // block.
  end();
  if (list != 0) glDeleteLists(list, 1);
}

void MeshBuffer::begin(int primitive) {
  for (int& c : counters) c = 0;
  mode = primitive;
  if (list != 0) glDeleteLists(list, 1);
  list = glGenLists(1);
  compiled = false;
  glNewList(list, GL_COMPILE);
  glBegin(static_cast<GLenum>(mode));
}

void MeshBuffer::normal(float x, float y, float z) { glNormal3f(x, y, z); }
void MeshBuffer::multiTexCoord(int unit, float s, float t) {
  glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(unit), s, t);
}
void MeshBuffer::texCoord(float s, float t) { glTexCoord2f(s, t); }
void MeshBuffer::colour(float r, float g, float b) { glColor4f(r, g, b, 1.0f); }
void MeshBuffer::vertex(float x, float y, float z) { glVertex3f(x, y, z); }

void MeshBuffer::end() {
  // Returns once compiled, or before any begin, so repeated end or draw calls issue glEnd and
  // glEndList only once per begin.
  if (compiled || list == 0) return;
  glEnd();
  glEndList();
  built = 1;
  compiled = true;
}

void MeshBuffer::draw() {
  end();
  if (list != 0) glCallList(list);
}
