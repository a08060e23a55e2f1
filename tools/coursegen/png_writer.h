// PNG encoding of RGBA pictures (8 bits per channel).
#pragma once

#include <cstdint>
#include <vector>

namespace coursegen {

// The PNG file bytes of a width x height RGBA picture, rows top first; empty on failure.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

// The same picture as an uncompressed baseline TIFF (RGBA, rows top first).
std::vector<uint8_t> encodeTiff(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace coursegen
