// A real OpenGL context (compatibility profile, 8 stencil bits) in an SDL window, for the tests
// that draw. Needs an X display (the test script runs everything under Xvfb).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class GlContext {
 public:
  bool open(int width, int height) {
    width_ = width;
    height_ = height;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("assets test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    return context_ != nullptr;
  }
  ~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int width_ = 0, height_ = 0;
};
