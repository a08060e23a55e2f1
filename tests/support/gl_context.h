// A real OpenGL context (compatibility profile, 24 depth bits, 8 stencil bits) in an SDL window,
// for the tests that draw. Needs an X display (the test script runs everything under Xvfb).
#pragma once

namespace testsupport {

class GlContext {
 public:
  GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  // Opens the window and makes its context current; false (SDL_GetError() says why) when there
  // is no display. SDL's video is started once per program and stopped at exit: starting it
  // again after SDL_Quit does not always find the X display, so every test gets a fresh window
  // and context but shares the one video start.
  bool open(int width, int height);
  // Why the last open failed.
  static const char* error();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
};

}  // namespace testsupport
