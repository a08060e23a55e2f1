// Everything the game view does to OpenGL goes through a Renderer, so the view runs headless
// with a NullRenderer (which hands out names and counts what is alive) and draws for real with a
// GLRenderer when a context is current.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace view {

// The perspective frustum of the view's projection.
struct Frustum {
  int viewportWidth = 1, viewportHeight = 1;
  float left = 0, right = 0, bottom = 0, top = 0, nearPlane = 0.1f, farPlane = 1800;
};
// 45 degrees vertically, aspect width / height, near 0.1, far 1800 (5400 on course 27). A zero
// width or height (a minimised window) counts as 1.
Frustum frustumFor(int width, int height, int course);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // The game's fixed GL state: texturing, clears (colour alpha as given), depth test, hints,
  // smooth shading, light 1 with its attenuation, reflection-map coordinates for the cube map.
  virtual void setFixedState(float clearAlpha) = 0;
  // The six quadrics, made anew (the old ones are deleted first); deleteQuadrics frees them.
  virtual void makeQuadrics() = 0;
  virtual void deleteQuadrics() = 0;
  // The fog's fixed state (linear, the colour of four values, hint, start 1) and one hole's
  // density and end.
  virtual void setFogFixed(const float* color) = 0;
  virtual void setHoleFog(float density, float end) = 0;

  // Texture names, and one slot's upload (mode as the slot table says; pixels tightly packed,
  // size x size with 3 or 4 channels as `channels` says).
  virtual void genTextures(int n, unsigned* names) = 0;
  virtual void deleteTextures(int n, const unsigned* names) = 0;
  virtual void uploadTexture(unsigned name, int slot, int mode, int size, int channels, int anisotropic,
                             const uint8_t* pixels) = 0;

  // Bitmap fonts: 95 lists for the characters 32-126 of the face at the size; 0 when the lists
  // could not be made. deleteLists frees n lists from the first.
  virtual unsigned buildFont(const char* face, double size) = 0;
  virtual void deleteLists(unsigned first, int n) = 0;
  // Calls the font's list for each character of the text at the current raster position.
  virtual void print(unsigned base, std::string_view text) = 0;
  // How far print moves the raster position for the text, in pixels (its width); -1 when the
  // renderer draws no text to measure.
  virtual int textWidth(unsigned base, std::string_view text) = 0;

  virtual void clearBuffers() = 0;
  virtual void setProjection(const Frustum& f) = 0;
  // The loading line: identity, 4 units into the screen, no lighting, depth test or texture,
  // white text printed with the font, then depth test and texturing back on.
  virtual void drawLoadingLine(unsigned base, std::string_view text) = 0;
  virtual void flush() = 0;

  virtual int maxTextureUnits() = 0;
  virtual std::string rendererName() = 0;
};

// No GL at all: names are counted out, uploads and prints recorded, live objects counted.
class NullRenderer final : public Renderer {
 public:
  struct Upload {
    unsigned name;
    int slot, mode, size, channels, anisotropic;
  };
  int textureUnits = 4;
  std::string name = "Null renderer";

  // What is alive now.
  int liveTextures() const { return static_cast<int>(textures_.size()); }
  int liveLists() const { return liveLists_; }
  int liveQuadrics() const { return quadrics_; }

  std::vector<Upload> uploads;
  std::vector<std::string> printed;
  std::vector<std::string> loadingLines;
  Frustum projection;
  float clearAlpha = 0;
  float fogColor[4] = {};
  float fogDensity = 0, fogEnd = 0;
  int holeFogCalls = 0;

  void setFixedState(float alpha) override { clearAlpha = alpha; }
  void makeQuadrics() override { quadrics_ = 6; }
  void deleteQuadrics() override { quadrics_ = 0; }
  void setFogFixed(const float* color) override;
  void setHoleFog(float density, float end) override;
  void genTextures(int n, unsigned* names) override;
  void deleteTextures(int n, const unsigned* names) override;
  void uploadTexture(unsigned name, int slot, int mode, int size, int channels, int anisotropic,
                     const uint8_t* pixels) override;
  unsigned buildFont(const char* face, double size) override;
  void deleteLists(unsigned first, int n) override;
  void print(unsigned base, std::string_view text) override;
  int textWidth(unsigned, std::string_view) override { return -1; }
  void clearBuffers() override {}
  void setProjection(const Frustum& f) override { projection = f; }
  void drawLoadingLine(unsigned base, std::string_view text) override;
  void flush() override {}
  int maxTextureUnits() override { return textureUnits; }
  std::string rendererName() override { return name; }

 private:
  std::vector<unsigned> textures_;
  unsigned nextTexture_ = 1;
  unsigned nextList_ = 1;
  int liveLists_ = 0;
  int quadrics_ = 0;
};

}  // namespace view
