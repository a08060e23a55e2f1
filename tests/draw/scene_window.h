// What the scene's window tests share: the game view on a catalogue hole in a real window (under
// Xvfb) with the test harness's services, pictures of the window's back buffer, and their PNG
// writer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/game_window.h"
#include "tests/view/view_harness.h"

namespace scenewindow {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows bottom-up, as GL reads them
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The window's back buffer as it stands (call before the swap).
Picture grab(platform::GameWindow& window);

// Writes the picture as `folder`/`name`.png, top row first; false when it cannot be written.
bool savePng(const Picture& picture, const std::string& folder, const std::string& name);

// Pixels in the box (window coordinates, origin bottom left) whose colours differ by more than
// `by` (the sum over the three channels).
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int by = 24);

// A game view on hole 1-1 in a window of its own; `scratch` names the harness's scratch folder.
struct WindowedView {
  explicit WindowedView(const std::string& scratch);
  // Creates the view; false without a window.
  bool start();
  // Where a point in the course's stored coordinates lies on the screen through the play camera.
  void project(VECTOR point, double& x, double& y);

  view::GameOptions options;
  ViewHarness h;
  platform::PixelFormatObtained obtained;
  std::unique_ptr<platform::GameWindow> window;
  std::unique_ptr<view::glView> v;
};

}  // namespace scenewindow
