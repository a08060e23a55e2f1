// The renderer that draws: OpenGL and GLU in the context current on this thread.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "view/gl/Renderer.h"

class ZvFontAtlas;

struct GLUquadric;

namespace view {

class GLRenderer final : public Renderer {
 public:
  // Keeps the memory the GL frees within a frame for the next frame (see the constructor).
  GLRenderer();
  ~GLRenderer() override;  // frees the quadrics (the context must still be current)
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // The anisotropy a texture really gets for the option's value: 1 (none) on a software
  // rasteriser, where it multiplies the cost of every frame. Needs a current context.
  static int effectiveAnisotropy(int wanted);

  // quadric(1) .. quadric(6); null before makeQuadrics.
  GLUquadric* quadric(int i) const { return (i >= 1 && i <= 6) ? quadrics_[i - 1] : nullptr; }

  // gluSphere / gluDisk with quadric(i), from a display list recorded at the shape's first use
  // (replaying recorded vertices costs a software GL far less than taking them call by call).
  // The same vertices, normals and texture coordinates as the direct call. Not inside a list
  // being recorded. Nothing without the quadric.
  void sphere(int i, double radius, int slices, int stacks);
  void disk(int i, double inner, double outer, int slices, int loops);

  void setFixedState(float clearAlpha) override;
  void makeQuadrics() override;
  void deleteQuadrics() override;
  void setFogFixed(const float* color) override;
  void setHoleFog(float density, float end) override;
  void genTextures(int n, unsigned* names) override;
  void deleteTextures(int n, const unsigned* names) override;
  void uploadTexture(unsigned name, int slot, int mode, int size, int channels, int anisotropic,
                     const uint8_t* pixels) override;
  unsigned buildFont(const char* face, double size) override;
  void deleteLists(unsigned first, int n) override;
  void print(unsigned base, std::string_view text) override;
  int textWidth(unsigned base, std::string_view text) override;
  void clearBuffers() override;
  void setProjection(const Frustum& f) override;
  void drawLoadingLine(unsigned base, std::string_view text) override;
  void flush() override;
  int maxTextureUnits() override;
  std::string rendererName() override;

 private:
  GLUquadric* quadrics_[6] = {};
  // The recorded shapes by kind (0 sphere, 1 disk), quadric and parameters; freed with the
  // quadrics.
  using ShapeKey = std::tuple<int, int, double, double, int, int>;
  std::map<ShapeKey, unsigned> shapes_;
  unsigned shapeList(const ShapeKey& key);
  // The glyph textures text is drawn from, by the list base buildFont returned for the font.
  std::map<unsigned, std::unique_ptr<ZvFontAtlas>> atlases_;
};

}  // namespace view
