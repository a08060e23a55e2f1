// decodePNG on arbitrary bytes, with an allocation cap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "liquid/core/LiquidCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> out;
  unsigned long w = 0, h = 0;
  unsigned error = decodePNG(out, w, h, data, size, 8u << 20);
  if (error == 0 && out.size() != static_cast<size_t>(w) * h * 4) __builtin_trap();
  return 0;
}
