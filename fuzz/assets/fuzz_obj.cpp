// OBJ key files: the input is the only key file of a model, loaded with shadow tables and a
// collision mesh, then animated, transformed and tested.
#include <cstddef>
#include <cstdint>

#include "assets/ZvModelOBJ.h"
#include "fuzz/assets/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::resourceFolder();
  fuzzsupport::writeFile("F0.obj", reinterpret_cast<const char*>(data), size);
  ZvModelOBJShadow = true;
  ZvModelOBJ model("F", 0, 0, true);
  if (model.isLoaded()) {
    model.animateModel(0.1f);
    model.changeGlobalScale(ZvVector(2, -1, -1), true, true);
    model.changeTriangleWinding(true, true);
    float distance = 100, speed = 0;
    VECTOR position, normal, push, velocity = ZvVector(0, -1, 0);
    model.checkSphereCollisions(1, model.centreOfGravity, &velocity, distance, &position, &normal, &push, speed);
    distance = 1000;
    model.checkCollisions(ZvVector(0, 10, 0), ZvVector(0, -1, 0.1f), ZvVector(0, 10, 0), ZvVector(0, 0, 0), 1,
                          ZvVector(0, 0, 0), distance, &position, &normal);
    for (int t = 0; t < model.triangleCount; ++t) model.shadowLit[t] = (t % 3) != 0;
    model.buildShadowVolume(ZvVector(0, 100, 0), 0);
  }
  return 0;
}
