/*
 * Computes the view's projection frustum and gives the NullRenderer its recording bodies.
 * frustumFor turns a window size into a symmetric perspective frustum, and the NullRenderer keeps
 * what it is handed: texture and list names counted out from 1, uploads, printed text and loading
 * lines stored for inspection, and fog and clear values kept in fields.
 */
#include <algorithm>
#include <cmath>

#include "view/gl/Renderer.h"

namespace view {

Frustum frustumFor(int width, int height, int course) {
  Frustum f;
  // A zero-sized (minimised) window still gets a finite aspect ratio instead of a division by
  // zero.
  f.viewportWidth = std::max(width, 1);
  f.viewportHeight = std::max(height, 1);
  const float fov = 0.7853975f;
  const float aspect = static_cast<float>(f.viewportWidth) / static_cast<float>(f.viewportHeight);
  f.nearPlane = 0.1f;
  f.farPlane = course == 27 ? 5400.0f : 1800.0f;
  // Example: 1280 x 800 gives aspect 1.6, top = tan(22.5 degrees) * 0.1 ≈ 0.0414, right ≈ 0.0663,
  // left ≈ -0.0663.
  f.top = std::tan(fov / 2.0f) * f.nearPlane;
  f.bottom = -f.top;
  f.right = aspect * f.top;
  f.left = aspect * f.bottom;
  return f;
}

void NullRenderer::setFogFixed(const float* color) { std::copy(color, color + 4, fogColor); }

void NullRenderer::setHoleFog(float density, float end) {
  fogDensity = density;
  fogEnd = end;
  ++holeFogCalls;
}

void NullRenderer::genTextures(int n, unsigned* names) {
  for (int i = 0; i < n; ++i) {
    // Names start at 1, so a handed-out name is never 0.
    names[i] = nextTexture_++;
    textures_.push_back(names[i]);
  }
}

void NullRenderer::deleteTextures(int n, const unsigned* names) {
  for (int i = 0; i < n; ++i) {
    auto it = std::find(textures_.begin(), textures_.end(), names[i]);
    // A name that is not live, or is 0, is skipped.
    if (it != textures_.end()) textures_.erase(it);
  }
}

void NullRenderer::uploadTexture(unsigned texName, int slot, int mode, int size, int channels, int anisotropic,
                                 const uint8_t*) {
  uploads.push_back({texName, slot, mode, size, channels, anisotropic});
}

unsigned NullRenderer::buildFont(const char*, double) {
  const unsigned first = nextList_;
  // Reserves 95 consecutive list names, one per character 32-126. The result is never 0, the
  // failure value.
  nextList_ += 95;
  liveLists_ += 95;
  return first;
}

void NullRenderer::deleteLists(unsigned first, int n) {
  // Base 0 means no font was made, so nothing is taken off the live count.
  if (first != 0) liveLists_ -= n;
}

void NullRenderer::print(unsigned, std::string_view text) { printed.emplace_back(text); }

void NullRenderer::drawLoadingLine(unsigned, std::string_view text) { loadingLines.emplace_back(text); }

}  // namespace view
