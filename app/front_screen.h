// The main menu's backdrop: a picture of one of the game's courses, drawn once by the game's own
// view (the camera circling a green), kept as a PNG in the game's data folder and shown behind
// the menu, filling the window.
#pragma once

#include <filesystem>

#include "platform/media/clock.h"
#include "platform/media/game_window.h"
#include "view/gl/Renderer.h"

namespace app {

// The hole the picture shows.
struct FrontScreenScene {
  int course = 2;       // Breaker's Coast
  int hole = 4;
  int season = 0;       // summer
  int time = 0;         // day
  float greenTheta = 20.0f;  // degrees round the green from the point straight beyond it
};

// The part of a picture of size pw x ph that fills a window of size ww x wh keeping the
// picture's shape (cut at the sides or at the top and bottom): texture coordinates u0-u1, v0-v1.
struct CoverCrop {
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};
CoverCrop coverCrop(int pw, int ph, int ww, int wh);

class FrontScreen {
 public:
  explicit FrontScreen(std::filesystem::path file) : file_(std::move(file)) {}
  ~FrontScreen();  // the texture goes; the window's context must be current
  FrontScreen(const FrontScreen&) = delete;
  FrontScreen& operator=(const FrontScreen&) = delete;

  // Loads the kept picture, or draws it with the game's view and keeps it when there is none
  // (the first start). Tried once; false when there is no picture (the backdrop stays plain).
  bool prepare(platform::GameWindow& window, view::Renderer& renderer, const FrontScreenScene& scene = {});
  bool ready() const { return texture_ != 0; }
  bool tried() const { return tried_; }
  // Fills the present viewport of `width` x `height` with the picture.
  void draw(int width, int height) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  bool render(platform::GameWindow& window, view::Renderer& renderer, const FrontScreenScene& scene);
  bool upload(int width, int height, int channels, const unsigned char* topRowFirst);
  std::filesystem::path file_;
  unsigned texture_ = 0;
  int width_ = 0, height_ = 0;
  bool tried_ = false;
};

}  // namespace app
