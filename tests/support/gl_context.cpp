/*
 * Creates an SDL window and OpenGL context for drawing tests and tears them down in the
 * destructor, context first.
 */
#include "tests/support/gl_context.h"

#include <SDL.h>

#include <cstdlib>

namespace testsupport {
namespace {

bool videoStarted() {
  // The static's initializer runs once, so a failed SDL_Init is remembered and every later open
  // fails without retrying; SDL_Quit is registered only after a successful start.
  static const bool started = [] {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    std::atexit(SDL_Quit);
    return true;
  }();
  return started;
}

}  // namespace

bool GlContext::open(int width, int height) {
  // The requested size is kept even when opening fails.
  width_ = width;
  height_ = height;
  if (!videoStarted()) return false;
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
  window_ = window;
  if (!window) return false;
  context_ = SDL_GL_CreateContext(window);
  return context_ != nullptr;
}

const char* GlContext::error() { return SDL_GetError(); }

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace testsupport
