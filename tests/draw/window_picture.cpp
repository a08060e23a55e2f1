/*
 * Reads the finished frame's back buffer into a tightly packed RGB picture and writes it out as a
 * PNG. grab must run after drawing and before the swap, and savePng flips the rows GL returns
 * bottom-up.
 */
#include "tests/draw/window_picture.h"

#include <GL/gl.h>

#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace windowpicture {

Picture grab(platform::GameWindow& window) {
  Picture p;
  window.drawableSize(p.width, p.height);
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  // Alignment 1 keeps rows packed at width * 3 bytes, matching the buffer size; the default of 4
  // would overrun it for widths not a multiple of four.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  return p;
}

bool savePng(const Picture& picture, const std::string& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  stbi_flip_vertically_on_write(1);
  const std::string path = folder + "/" + name + ".png";
  return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

}  // namespace windowpicture
