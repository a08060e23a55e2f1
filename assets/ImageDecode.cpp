/*
 * Decodes PNG and JPEG bytes with stb_image, which is compiled into this file for only those
 * formats, without stdio and with its own dimension cap. decodeImageFile reads the file through
 * readWholeFile and hands the bytes to decodeImage. loadImageResource resolves a resource path,
 * decodes it and logs any failure, and checkImageShape checks the size and channel count a caller
 * needs.
 */
#include "assets/ImageDecode.h"

#include <cstring>

#include "assets/TextLines.h"
#include "platform/log.h"
#include "platform/resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Equal to kMaxImageSide, so stb itself rejects larger images.
#define STBI_MAX_DIMENSIONS 8192
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace assets {

bool decodeImage(const void* data, std::size_t size, Image& image, std::string& error) {
  image = Image{};
  // The 2^30-byte cap keeps the int size passed to stb in range.
  if (size == 0 || size > (1u << 30)) {
    error = "empty or oversized image data";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  // The header is probed first so that dimensions are checked before any pixel buffer is
  // allocated.
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
    error = std::string("not a PNG or JPEG image (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
    return false;
  }
  // Grey (1) and RGB (3) become 3 channels; grey+alpha (2) and RGBA (4) become 4.
  const int want = (channels == 2 || channels == 4) ? 4 : 3;
  int rw = 0, rh = 0, rc = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &rw, &rh, &rc, want);
  if (!pixels) {
    error = std::string("cannot decode (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return false;
  }
  image.width = rw;
  image.height = rh;
  image.channels = want;
  // The pixels are copied into the vector so that the stb buffer can be freed straight away.
  image.pixels.assign(pixels, pixels + static_cast<std::size_t>(rw) * rh * want);
  stbi_image_free(pixels);
  return true;
}

bool decodeImageFile(const std::filesystem::path& path, Image& image, std::string& error) {
  std::string bytes;
  // Files over 256 MiB fail with "file too large".
  if (!readWholeFile(path, bytes, error, 256u << 20)) return false;
  return decodeImage(bytes.data(), bytes.size(), image, error);
}

bool loadImageResource(const char* name, Image& image) {
  using platform::Game;
  std::filesystem::path path;
  const std::string n = name ? name : "";
  const auto dot = n.rfind('.');
  // A last dot within the final five characters counts as an extension: "Golfer.png" has its dot
  // at 6 of 10, giving 4, so the name is looked up as given.
  if (dot != std::string::npos && n.size() - dot <= 5) path = platform::resourcePath(Game::Tarnwick, n, "");
  // Each type is tried in order until one resolves to a non-empty path.
  for (const char* type : {"png", "jpg", "tif"}) {
    if (!path.empty()) break;
    path = platform::resourcePath(Game::Tarnwick, n, type);
  }
  if (path.empty()) {
    platform::logLine("Image %s: file not found", n.c_str());
    return false;
  }
  std::string error;
  if (!decodeImageFile(path, image, error)) {
    platform::logLine("Image %s: %s", path.string().c_str(), error.c_str());
    return false;
  }
  return true;
}

bool checkImageShape(const Image& image, const char* fileLabel, int size, bool alpha) {
  const int channels = alpha ? 4 : 3;
  if (image.width != size || image.height != size || image.channels != channels) {
    platform::logLine("Image %s: is %dx%d with %d channels where %dx%d with %d is needed", fileLabel, image.width,
                      image.height, image.channels, size, size, channels);
    return false;
  }
  return true;
}

}  // namespace assets
