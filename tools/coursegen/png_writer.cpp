/*
 * Turns an RGBA picture (8 bits per channel, four bytes a pixel) into PNG or TIFF file bytes held
 * in memory. PNG goes through stb_image_write, whose output a callback collects into a vector;
 * TIFF is assembled by hand as one uncompressed strip. Both return an empty vector when the pixel
 * data does not hold exactly width × height × 4 bytes.
 */
#include "tools/coursegen/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace coursegen {
namespace {

// stb_image_write calls this once per chunk of output; the context is the caller's vector, which
// grows by each chunk in order.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Least significant byte first, as the "II" header declares.
void put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(uint8_t(v & 0xFF));
  o.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4u) return out;
  if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

std::vector<uint8_t> encodeTiff(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> o;
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4u) return o;
  // Little-endian header, the pixels, then one directory.
  o.insert(o.end(), {'I', 'I', 42, 0});
  const uint32_t pixelsAt = 8;
  const uint32_t pixelBytes = uint32_t(rgba.size());
  const uint32_t bitsAt = pixelsAt + pixelBytes;
  // Layout: 8-byte header, the pixels, the four 16-bit bits-per-sample values, then the directory;
  // a 2 × 2 picture has pixels at 8..23, bitsAt 24 and ifdAt 32.
  const uint32_t ifdAt = bitsAt + 8;
  put32(o, ifdAt);
  o.insert(o.end(), rgba.begin(), rgba.end());
  put16(o, 8), put16(o, 8), put16(o, 8), put16(o, 8);  // bits per sample
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const Entry entries[] = {
      {256, 4, 1, uint32_t(width)},   // width
      {257, 4, 1, uint32_t(height)},  // length
      {258, 3, 4, bitsAt},            // bits per sample
      {259, 3, 1, 1},                 // no compression
      {262, 3, 1, 2},                 // RGB
      {273, 4, 1, pixelsAt},          // strip offset
      {277, 3, 1, 4},                 // samples per pixel
      {278, 4, 1, uint32_t(height)},  // rows per strip
      {279, 4, 1, pixelBytes},        // strip byte count
      {284, 3, 1, 1},                 // chunky
      {338, 3, 1, 2},                 // extra sample: unassociated alpha
  };
  put16(o, uint16_t(sizeof entries / sizeof entries[0]));
  for (const Entry& e : entries) {
    put16(o, e.tag);
    put16(o, e.type);
    put32(o, e.count);
    // A single SHORT fits the 4-byte value field left-justified, so two zero bytes follow it; the
    // four bits-per-sample SHORTs do not fit, so that entry holds the offset bitsAt.
    if (e.type == 3 && e.count == 1) {
      put16(o, uint16_t(e.value));
      put16(o, 0);
    } else {
      put32(o, e.value);
    }
  }
  // A zero next-directory offset ends the directory chain.
  put32(o, 0);
  return o;
}

}  // namespace coursegen
