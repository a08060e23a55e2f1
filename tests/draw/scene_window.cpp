/*
 * These helpers let window tests read back and compare what the view draws. grab reads the back
 * buffer as tightly packed RGB rows, bottom-up. savePng flips them on write so the file is top row
 * first. differing counts pixels that changed beyond a threshold inside a box clipped to the
 * picture. WindowedView opens the window when constructed; start then builds the view on it, and
 * project redoes the play camera's transform to place a point on the screen.
 */
#include "tests/draw/scene_window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "view/gl/GLRenderer.h"

namespace scenewindow {

Picture grab(platform::GameWindow& window) {
  Picture p;
  window.drawableSize(p.width, p.height);
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  // Alignment 1 keeps rows at exactly width × 3 bytes with no padding, matching the vector's size.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  return p;
}

bool savePng(const Picture& picture, const std::string& folder, const std::string& name) {
  std::error_code ec;
  // Errors are ignored here; a folder that cannot be made shows up as stbi_write_png returning
  // false.
  std::filesystem::create_directories(folder, ec);
  stbi_flip_vertically_on_write(1);
  const std::string path = folder + "/" + name + ".png";
  return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}

int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int by) {
  int n = 0;
  // The box is clipped to a's size only, so b must be at least as large.
  for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x) {
      const unsigned char* p = a.at(x, y);
      const unsigned char* q = b.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > by) ++n;
    }
  return n;
}

WindowedView::WindowedView(const std::string& scratch) : h(scratch) {
  // Missing sound files do not fail the harness.
  h.sounds.failMissingFiles = false;
  h.renderer = std::make_unique<view::GLRenderer>();
  options.course = 1;
  options.hole = 1;
  std::string error;
  // If the window fails to open, it stays null, the reason goes to stderr, and start later returns
  // false.
  window = platform::GameWindow::open(view::glView::createPixelFormat(options), &obtained, &error);
  if (!window) std::fprintf(stderr, "no window: %s\n", error.c_str());
}

bool WindowedView::start() {
  if (!window) return false;
  v = view::glView::create(h.services(window.get()), options);
  return v != nullptr;
}

// Builds the camera as the view does: back 4, pitch xrot, the turn player's yrot, then the camera
// offset. Push and pop leave GL's modelview matrix as it was. The point is negated before
// gluProject to put stored coordinates into the drawn space.
void WindowedView::project(VECTOR point, double& x, double& y) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0, 0, -4);
  glRotatef(v->xrot, 1, 0, 0);
  glRotatef(v->yrot[v->playerOn], 0, 1, 0);
  glTranslatef(v->cx, v->cy, v->cz);
  double mv[16], pr[16], z = 0;
  int vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  glPopMatrix();
  gluProject(-point.x, -point.y, -point.z, mv, pr, vp, &x, &y, &z);
}

}  // namespace scenewindow
