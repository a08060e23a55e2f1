// Feeds arbitrary text to the static model loader, then poses and batches the model.
#include <cstdint>
#include <cstdlib>

#include "assets/static/staticModelpp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  staticModelpp model;
  const int copies = size > 0 ? data[0] % 8 : 0;
  if (!model.loadModelText(reinterpret_cast<const char*>(data), size, "fuzz.txt", copies, true)) {
    if (model.loaded()) abort();
    return 0;
  }
  model.flipNormal();
  model.interpolate(0.4f);
  int added = 0;
  while (model.render(1, 2, 3, 0, 1.5f, 0, ZvVector(1, 1, 1))) ++added;
  if (added != model.maxInstances) abort();
  model.setColor(ZvVector4(1, 0, 0, 1));
  return 0;
}
