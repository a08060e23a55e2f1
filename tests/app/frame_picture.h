// The program's next finished frame, written as a PNG for people to look at, and how much of it
// is drawn over the main menu's plain background (the share of pixels off its colour). Shared by
// the window tests of the application; the including program defines STB_IMAGE_WRITE_IMPLEMENTATION.
#pragma once

#include <GL/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/application.h"

namespace testsupport {

inline double writeFrameAndInk(app::Application& a, const std::filesystem::path& file) {
  int w = 0, h = 0;
  a.window().drawableSize(w, h);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  a.setFrameObserver([&] {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  });
  a.step();
  a.setFrameObserver(nullptr);
  std::filesystem::create_directories(file.parent_path());
  stbi_flip_vertically_on_write(1);
  stbi_write_png(file.c_str(), w, h, 3, pixels.data(), w * 3);
  long differ = 0;
  for (size_t i = 0; i < pixels.size(); i += 3)
    if (std::abs(pixels[i] - 23) > 8 || std::abs(pixels[i + 1] - 64) > 8 || std::abs(pixels[i + 2] - 31) > 8) ++differ;
  return static_cast<double>(differ) / (static_cast<double>(w) * h);
}

}  // namespace testsupport
