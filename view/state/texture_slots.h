// The view's texture slots: which image goes into which slot for every season, time of day and
// reflection choice, with its size, upload mode and channels.
#pragma once

#include <string>
#include <vector>

#include "course/ViewServices.h"
#include "course/render/CourseRenderView.h"

namespace view {

// Upload modes.
enum TextureMode : int {
  kModeNone = 0,      // a name and a path only, no image read
  kModeLinear = 1,    // one level, linear filters
  kModeMipmap = 2,    // full mipmap chain, linear-mipmap-linear, anisotropic filtering
  kModeNearest = 3,   // RGB, nearest filters (no slot uses it)
  kModeCubeFace = 4,  // one face of the water's reflection cube (slots 36-41)
};

constexpr int kHoleMapSlot = 35;
constexpr int kFirstCubeSlot = 36;

struct TextureSlot {
  std::string name;  // resource name without extension; empty: no image
  std::string type;  // "png", "jpg" or "tif"
  int size = 0;
  int mode = kModeNone;
  bool alpha = false;
  // The file name as found in the resource folder.
  std::string fileName() const { return name.empty() ? std::string() : name + "." + type; }
  // Channels the uploaded pixels must have: cube faces and mode 3 take RGB whatever `alpha` says.
  int uploadChannels() const { return (mode == kModeNearest || mode == kModeCubeFace || !alpha) ? 3 : 4; }
};

// The slot as it stands for one season (its record of the environment table), time of day and
// reflection choice. Slots outside 0-73 give an empty slot.
TextureSlot textureSlot(int slot, const tagTEXTUREENVIROMENT& te, int tod, bool reflection2);

// Every image file any slot reads (modes other than 0), over all seasons, times of day and
// reflection choices, each once with the slots' size and channels.
std::vector<TextureSlot> everyTextureFile();

}  // namespace view
