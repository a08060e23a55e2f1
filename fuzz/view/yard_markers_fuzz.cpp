// The yard-marker reader on any bytes: it must stop at the end and stay inside its table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "view/state/markers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto markers = std::make_unique<view::MarkerFields>();
  FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
  const int lines = view::readYardMarkers(f, *markers);
  if (f) std::fclose(f);
  if (lines < 0 || lines > view::kMarkerLines) __builtin_trap();
  return 0;
}
