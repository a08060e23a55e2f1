#include "view/gl/GLRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <malloc.h>

#include <memory>
#include <string_view>
#include <vector>

#include "assets/FontAtlas.h"
#include "assets/FontRaster.h"
#include "course/render/CourseRenderView.h"
#include "course/render/FixedState.h"
#include "platform/log.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace view {

namespace {

// A software rasteriser filters every texel of an anisotropic texture on the processor: the
// course then costs several times its frame for a difference hard to see, so such renderers get
// plain trilinear filtering whatever the option says.
bool softwareRasteriser() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!name) return false;
  const std::string_view n(name);
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("swrast") != n.npos;
}

// The textures laid on the ground: the five classes, the green's grid and the rough shades.
// Two or three of them are sampled for most of the screen's pixels every frame.
bool groundSlot(int slot) {
  return (slot >= kSlotRough && slot <= kSlotWater) || slot == kSlotGreenGrid || slot == kSlotGrassShade ||
         slot == kSlotGrassShade2 || slot == kSlotGrassShade3;
}

}  // namespace

GLRenderer::GLRenderer() {
  // The GL allocates and frees buffers of a few hundred kilobytes every frame (vertex uploads,
  // the text's bitmaps). With the C library's defaults a block that large is mapped afresh, or
  // the heap's top is given back and grown again, so every frame page-faults its way through new
  // memory. Kept in the heap instead, the next frame reuses it.
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
  }();
  (void)kept;
}

int GLRenderer::effectiveAnisotropy(int wanted) {
  if (wanted <= 1) return 1;
  if (softwareRasteriser()) {
    static bool said = false;
    if (!said) platform::logLine("Anisotropic filtering left off on a software renderer");
    said = true;
    return 1;
  }
  return wanted;
}

GLRenderer::~GLRenderer() { deleteQuadrics(); }

void GLRenderer::setFixedState(float clearAlpha) { courserender::applyFixedState(clearAlpha); }

void GLRenderer::makeQuadrics() {
  deleteQuadrics();
  for (GLUquadric*& q : quadrics_) q = gluNewQuadric();
  for (int i : {0, 1}) {
    gluQuadricNormals(quadrics_[i], GLU_SMOOTH);
    gluQuadricTexture(quadrics_[i], GL_TRUE);
  }
  gluQuadricTexture(quadrics_[2], GL_TRUE);
  gluQuadricNormals(quadrics_[5], GLU_SMOOTH);
}

void GLRenderer::deleteQuadrics() {
  for (const auto& [key, list] : shapes_) glDeleteLists(list, 1);
  shapes_.clear();
  for (GLUquadric*& q : quadrics_) {
    if (q) gluDeleteQuadric(q);
    q = nullptr;
  }
}

unsigned GLRenderer::shapeList(const ShapeKey& key) {
  const auto [kind, i, a, b, slices, n] = key;
  GLUquadric* q = quadric(i);
  if (!q) return 0;
  if (const auto it = shapes_.find(key); it != shapes_.end()) return it->second;
  const unsigned list = glGenLists(1);
  if (list == 0) return 0;
  glNewList(list, GL_COMPILE);
  if (kind == 0)
    gluSphere(q, a, slices, n);
  else
    gluDisk(q, a, b, slices, n);
  glEndList();
  shapes_.emplace(key, list);
  return list;
}

void GLRenderer::sphere(int i, double radius, int slices, int stacks) {
  if (const unsigned list = shapeList({0, i, radius, 0.0, slices, stacks})) glCallList(list);
}

void GLRenderer::disk(int i, double inner, double outer, int slices, int loops) {
  if (const unsigned list = shapeList({1, i, inner, outer, slices, loops})) glCallList(list);
}

void GLRenderer::setFogFixed(const float* color) {
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, color);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 1.0f);
}

void GLRenderer::setHoleFog(float density, float end) {
  glFogf(GL_FOG_DENSITY, density);
  glFogf(GL_FOG_END, end);
}

void GLRenderer::genTextures(int n, unsigned* names) { glGenTextures(n, names); }

void GLRenderer::deleteTextures(int n, const unsigned* names) { glDeleteTextures(n, names); }

void GLRenderer::uploadTexture(unsigned name, int slot, int mode, int size, int channels, int anisotropic,
                               const uint8_t* pixels) {
  const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, name);
  switch (mode) {
    case 1:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size, size, 0, format, GL_UNSIGNED_BYTE, pixels);
      break;
    case 2:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // On a software rasteriser the ground takes its texels from the nearer mipmap image only
      // (bilinear, not trilinear): half the texel reads of most of the frame's fragments, and on
      // these fine-grained textures the step between images does not show.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      groundSlot(slot) && softwareRasteriser() ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
      if (effectiveAnisotropy(anisotropic) > 1)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropic));
      gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), size, size, format, GL_UNSIGNED_BYTE, pixels);
      break;
    case 3:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, 3, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
      break;
    case 4:
      // The face goes into the cube map bound now (the context's own one, which the fixed state
      // set up and the water enables); the slot's 2D name keeps only its filters.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + (slot - 36)), 0, 3, size, size, 0, GL_RGB,
                   GL_UNSIGNED_BYTE, pixels);
      break;
    default: break;
  }
}

unsigned GLRenderer::buildFont(const char* face, double size) {
  const GLuint base = glGenLists(95);
  if (base == 0) {
    platform::logLine("Didn't make display list\n");
    return 0;
  }
  std::unique_ptr<ZvFont> font = ZvFont::fontWithName(face, size);
  if (!font) {
    platform::logLine("font is nil\n");
    return base;  // the lists stay empty
  }
  if (!font->makeGLDisplayListFirst(32, 95, static_cast<int>(base))) platform::logLine("Didn't make display list\n");
  auto atlas = std::make_unique<ZvFontAtlas>();
  if (atlas->build(*font, 32, 95)) {
    atlas->keepFont(std::move(font));  // for the characters of names beyond the lists
    atlases_[base] = std::move(atlas);
  } else
    platform::logLine("font atlas: no texture; text is drawn from the bitmap lists\n");
  return base;
}

void GLRenderer::deleteLists(unsigned first, int n) {
  if (first != 0 && n > 0) glDeleteLists(first, n);
  atlases_.erase(first);
}

void GLRenderer::print(unsigned base, std::string_view text) {
  if (text.empty() || base == 0) return;
  if (const auto it = atlases_.find(base); it != atlases_.end()) {
    it->second->drawLine(text);
    return;
  }
  // The lists hold the characters 32-126 only: any other code would call a list that is not
  // the font's.
  std::vector<GLushort> codes;
  codes.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 126)
      codes.push_back(static_cast<GLushort>(static_cast<unsigned char>(c)));
  if (codes.empty()) return;
  glPushAttrib(GL_LIST_BIT);
  glListBase(base - 32);
  glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_SHORT, codes.data());
  glPopAttrib();
}

int GLRenderer::textWidth(unsigned base, std::string_view text) {
  const auto it = atlases_.find(base);
  return it != atlases_.end() ? it->second->lineWidth(text) : -1;
}

void GLRenderer::clearBuffers() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void GLRenderer::setProjection(const Frustum& f) {
  glViewport(0, 0, f.viewportWidth, f.viewportHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(f.left, f.right, f.bottom, f.top, f.nearPlane, f.farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GLRenderer::drawLoadingLine(unsigned base, std::string_view text) {
  glLoadIdentity();
  glTranslatef(0, 0, -4);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glRasterPos2f(-0.5f, 0.0f);
  print(base, text);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
}

void GLRenderer::flush() { glFlush(); }

int GLRenderer::maxTextureUnits() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  return units;
}

std::string GLRenderer::rendererName() {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : std::string();
}

}  // namespace view
