// Decoding of the games' PNG and JPEG images into 8-bit RGB or RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets {

// Pixels with the top row first, rows tightly packed (width x channels bytes each).
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;
};

constexpr int kMaxImageSide = 8192;

// Decodes a PNG or JPEG. Grey images become RGB, grey with alpha RGBA. False, with the reason in
// error, when the data is not a readable image or is larger than kMaxImageSide on a side.
bool decodeImage(const void* data, std::size_t size, Image& image, std::string& error);
bool decodeImageFile(const std::filesystem::path& path, Image& image, std::string& error);

// Finds an image of the golf game's resources by name: the name as given when it carries its
// extension ("Golfer.png"), otherwise the name with "png", "jpg" or "tif". Prints a line naming
// the file when it is missing or unreadable.
bool loadImageResource(const char* name, Image& image);

// True when the image is exactly size x size pixels with 4 channels (alpha) or 3; otherwise
// prints a line naming the file and the mismatch.
bool checkImageShape(const Image& image, const char* fileLabel, int size, bool alpha);

}  // namespace assets
