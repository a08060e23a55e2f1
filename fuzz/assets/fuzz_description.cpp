// Description files: the input is the description of model "D"; key files for animations named
// "a" and "b" (keys 0 to 3) are in place, so valid descriptions load and animate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/ZvModelOBJ.h"
#include "fuzz/assets/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    const std::string full = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nf 1/1 2/2 3/3\nf 3/3 2/2 4/4\n";
    for (const char* name : {"a", "b"}) {
      for (int k = 0; k < 4; ++k) {
        const std::string text = k == 0 ? full : "v 0 0 0\nv " + std::to_string(k) + " 0 0\nv 0 1 0\nv 1 1 1\n";
        fuzzsupport::writeFile(std::string(name) + std::to_string(k) + ".obj", text.data(), text.size());
      }
    }
    return true;
  }();
  (void)ready;
  fuzzsupport::writeFile("D.txt", reinterpret_cast<const char*>(data), size);
  ZvModelOBJShadow = (size & 1) != 0;
  ZvModelOBJ model("D", 0, 0, (size & 2) != 0);
  if (model.isLoaded()) {
    model.setAnimationTarget("b", true);
    for (int i = 0; i < 8; ++i) model.animateModel(i % 3 == 0 ? -0.4f : 0.3f);
    model.changeGlobalAnimationTime(1.5f);
    model.setAnimationTarget("a", false);
    model.animateModel(0.7f);
    model.interpolateTransition();
  }
  return 0;
}
