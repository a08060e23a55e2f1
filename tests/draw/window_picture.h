// A picture of the game window's back buffer, read after a frame is drawn, and its PNG writer:
// shared by the scene's window tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/media/game_window.h"

namespace windowpicture {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows bottom-up, as GL reads them
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The window's back buffer as it stands (call before the swap).
Picture grab(platform::GameWindow& window);

// Writes the picture as `folder`/`name`.png, top row first; false when it cannot be written.
bool savePng(const Picture& picture, const std::string& folder, const std::string& name);

}  // namespace windowpicture
