// Keyframe swing model files: load from the input, then run the clock across cycle ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/animatedModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  animatedModel model;
  if (model.loadModelText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", 0.33f)) {
    for (double dt : {0.0, 0.2, 1.0, -0.5, 0.33 * model.frames, 7.3}) model.interpolate(dt);
    model.change(1, 48);
    model.changeBack(1, 48);
    model.updateShadowPlanes(true);
  }
  return 0;
}
