// The game's PNG decoder, against stb_image on pictures made by ImageMagick, and its error numbers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "liquid/core/LiquidCore.h"
#include "tests/support/test_support.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

// Builds small PNG files byte by byte and checks the game's decoder, decodePNG, against them:
// first each error number it returns, then its allocation cap and transparency handling. be32
// writes big-endian lengths, chunk wraps a type and its data with length and CRC, zlibOf
// compresses the scanlines, and png joins the signature, IHDR, any extra chunks, one IDAT and
// IEND. decode forwards to decodePNG with a default cap and returns its error number, 0 on
// success. A further test writes real files with ImageMagick's convert for every colour type, bit
// depth and interlace mode and requires byte-identical RGBA output from decodePNG and stb_image.
std::string be32(unsigned v) {
  std::string s(4, '\0');
  // Most significant byte first, as PNG lengths and sizes are stored; for example 13 becomes the
  // bytes 00 00 00 0D.
  s[0] = static_cast<char>(v >> 24), s[1] = static_cast<char>(v >> 16), s[2] = static_cast<char>(v >> 8),
  s[3] = static_cast<char>(v);
  return s;
}

// The length field counts only the data, while the CRC covers the type followed by the data, as
// the PNG format lays out a chunk; chunk("IEND", "") is therefore 12 bytes: four zero bytes, the
// type, and a four-byte CRC.
std::string chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  // zlib's crc32 started from 0 is the CRC that PNG chunks carry.
  unsigned crc = static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return be32(static_cast<unsigned>(data.size())) + body + be32(crc);
}

// compressBound gives the worst-case output size, compress overwrites n with the bytes actually
// written, and resize trims the buffer to that length.
std::string zlibOf(const std::string& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  out.resize(n);
  return out;
}

// Lays out the 13 IHDR data bytes: width, height, depth, colour type, compression method, filter
// method, interlace. In a whole file the data starts at offset 16 (8 signature bytes, 4 length, 4
// type), so depth sits at 24, colour type at 25, compression at 26, filter method at 27 and
// interlace at 28; the tests below poke and read exactly those offsets.
std::string ihdr(unsigned w, unsigned h, int depth, int colorType, int interlace = 0) {
  std::string d = be32(w) + be32(h);
  d += static_cast<char>(depth);
  d += static_cast<char>(colorType);
  // Compression and filter method are written as 0, the only values PNG defines.
  d += '\0';
  d += '\0';
  d += static_cast<char>(interlace);
  return d;
}

// The fixed 8-byte PNG signature; the explicit length takes exactly eight characters from the
// literal.
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG with the given filtered scanlines and chunks placed before IDAT.
std::string png(unsigned w, unsigned h, int depth, int colorType, const std::string& scanlines,
                const std::string& before = "", int interlace = 0) {
  // Always one IDAT holding the whole compressed stream, so callers pass the raw scanlines, each
  // starting with its filter byte.
  return kSignature + chunk("IHDR", ihdr(w, h, depth, colorType, interlace)) + before +
         chunk("IDAT", zlibOf(scanlines)) + chunk("IEND", "");
}

// The default cap is 256u << 20 = 268,435,456 bytes; tests that want a refusal pass a smaller one.
unsigned decode(const std::string& file, std::vector<unsigned char>& out, unsigned long& w, unsigned long& h,
                size_t cap = 256u << 20) {
  return decodePNG(out, w, h, reinterpret_cast<const unsigned char*>(file.data()), file.size(), cap);
}

// Only the error number matters here, so the pixels and size are discarded.
unsigned decodeError(const std::string& file) {
  std::vector<unsigned char> out;
  unsigned long w, h;
  return decode(file, out, w, h);
}

}  // namespace

// good is a 1x1 8-bit grey image whose single scanline is filter byte 0 followed by one sample;
// with() copies it and overwrites one byte, so each altered case differs from a file that decodes
// in exactly one place.
TEST(PngDecoder, ErrorNumbers) {
  std::string good = png(1, 1, 8, 0, std::string("\0\x7f", 2));
  auto with = [&](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  std::string noIhdr = good;
  // Offset 12 is the IHDR chunk's type field, after the 8-byte signature and 4-byte length, so the
  // first chunk is no longer IHDR.
  std::memcpy(&noIhdr[12], "IHDX", 4);
  // Worked sizes for the truncated cases: good's IHDR chunk spans 8 + 4 + 4 + 13 + 4 = 33 bytes,
  // so "short" at 28 bytes stops before the interlace byte, and 33 + 4 = 37 bytes keeps only the
  // next chunk's length with no type. The zlib cases put a two-byte or shorter stream into IDAT,
  // and "image data short" gives a 2x2 image three bytes where each of its two rows needs 1 + 2.
  struct Case {
    const char* what;
    std::string file;
    unsigned error;
  } cases[] = {
      {"empty", "", 48},
      {"short", good.substr(0, 28), 27},
      {"signature", with(1, 'Q'), 28},
      {"first chunk", noIhdr, 29},
      {"compression", with(26, 1), 32},
      {"filter method", with(27, 1), 33},
      {"interlace", with(28, 2), 34},
      {"colour type", kSignature + chunk("IHDR", ihdr(1, 1, 8, 5)) + chunk("IEND", ""), 31},
      {"depth for palette", kSignature + chunk("IHDR", ihdr(1, 1, 16, 3)) + chunk("IEND", ""), 37},
      {"depth for rgb", kSignature + chunk("IHDR", ihdr(1, 1, 4, 2)) + chunk("IEND", ""), 37},
      {"chunk head past the end", good.substr(0, 33 + 4), 30},
      {"huge length", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + be32(0x80000000u) + "IDAT", 63},
      {"data past the end", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + be32(100) + "IDATxx", 35},
      {"palette too long", png(1, 1, 8, 3, std::string(2, '\0'), chunk("PLTE", std::string(3 * 257, 'a'))), 38},
      {"palette alphas past the palette",
       png(1, 1, 8, 3, std::string(2, '\0'), chunk("PLTE", std::string(3, 'a')) + chunk("tRNS", "ab")), 39},
      {"grey key length", png(1, 1, 8, 0, std::string(2, '\0'), chunk("tRNS", "abc")), 40},
      {"rgb key length", png(1, 1, 8, 2, std::string(4, '\0'), chunk("tRNS", "abcd")), 41},
      {"key on grey+alpha", png(1, 1, 8, 4, std::string(3, '\0'), chunk("tRNS", "ab")), 42},
      {"unknown critical chunk", png(1, 1, 8, 0, std::string(2, '\0'), chunk("ABCD", "x")), 69},
      {"zlib too short", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + chunk("IDAT", "x") + chunk("IEND", ""), 53},
      {"zlib check", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + chunk("IDAT", "\x78\x02") + chunk("IEND", ""), 24},
      {"zlib method", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + chunk("IDAT", std::string("\x09\x15", 2)) + chunk("IEND", ""), 25},
      {"zlib dictionary", kSignature + chunk("IHDR", ihdr(1, 1, 8, 0)) + chunk("IDAT", std::string("\x78\x20", 2)) + chunk("IEND", ""), 26},
      {"scanline filter", png(1, 1, 8, 0, std::string("\x05\x10", 2)), 36},
      {"image data short", png(2, 2, 8, 0, std::string("\0\1\2", 3)), 91},
  };
  // The streamed case name says which row failed.
  for (auto& c : cases) EXPECT_EQ(decodeError(c.file), c.error) << c.what;
  // The unaltered file must decode, so every error above comes from the single change made to it.
  EXPECT_EQ(decodeError(good), 0u);
}

// 60000 x 60000 RGBA at 8 bits is 14,400,000,000 bytes against a cap of 1u << 20 = 1,048,576. The
// file carries no IDAT, so the test only asserts some nonzero error and that nothing was written
// to out.
TEST(PngDecoder, AllocationCapRefusesHugeImages) {
  std::vector<unsigned char> out;
  unsigned long w, h;
  std::string huge = kSignature + chunk("IHDR", ihdr(60000, 60000, 8, 6)) + chunk("IEND", "");
  EXPECT_NE(decode(huge, out, w, h, 1u << 20), 0u);
  EXPECT_TRUE(out.empty());
}

// The decoder's output is always 8-bit RGBA, four bytes per pixel, whatever the source format.
TEST(PngDecoder, PaletteTransparencyKeysAndSixteenBits) {
  std::vector<unsigned char> out;
  unsigned long w, h;
  // 1x1 palette image whose only entry has alpha 0.
  ASSERT_EQ(decode(png(1, 1, 8, 3, std::string(2, '\0'), chunk("PLTE", "\x10\x20\x30") + chunk("tRNS", std::string(1, '\0'))),
                   out, w, h), 0u);
  // The palette's single entry gives the colour and the one tRNS byte gives its alpha of 0.
  EXPECT_EQ(std::vector<unsigned char>(out), (std::vector<unsigned char>{0x10, 0x20, 0x30, 0}));
  // Grey key 0x0102 at 16 bits: only the exact sample is transparent; the high byte is kept.
  std::string rows = std::string("\0\x01\x02\x01\x03", 5);
  ASSERT_EQ(decode(png(2, 1, 16, 0, rows, chunk("tRNS", std::string("\x01\x02", 2))), out, w, h), 0u);
  // Each sample becomes its high byte, 1, in R, G and B; alpha is 0 for the matching pixel and 255
  // for the other.
  EXPECT_EQ(out, (std::vector<unsigned char>{1, 1, 1, 0, 1, 1, 1, 255}));
  // RGB key.
  rows = std::string("\0\x0a\x0b\x0c\x0a\x0b\x0d", 7);
  ASSERT_EQ(decode(png(2, 1, 8, 2, rows, chunk("tRNS", std::string("\0\x0a\0\x0b\0\x0c", 6))), out, w, h), 0u);
  // Byte 3 is the first pixel's alpha and byte 7 the second's, which differs from the key only in
  // blue.
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[7], 255);
}

namespace {

// One ImageMagick recipe and the IHDR colour type and depth it is expected to produce.
struct Variant {
  const char* name;
  const char* options;  // ImageMagick options for the output
  int colorType, depth;
};

// The -define options name the PNG colour type and bit depth outright, and -colors bounds the
// palette size to what the depth can index. The alpha variants set alpha with -fx from the pixel
// coordinates, so alpha varies across the image instead of staying opaque.
const Variant kVariants[] = {
    {"grey1", "-colorspace Gray -depth 1 -define png:color-type=0 -define png:bit-depth=1", 0, 1},
    {"grey2", "-colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2", 0, 2},
    {"grey4", "-colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4", 0, 4},
    {"grey8", "-colorspace Gray -define png:color-type=0 -define png:bit-depth=8", 0, 8},
    {"grey16", "-colorspace Gray -depth 16 -define png:color-type=0 -define png:bit-depth=16", 0, 16},
    {"rgb8", "-define png:color-type=2 -define png:bit-depth=8", 2, 8},
    {"rgb16", "-depth 16 -define png:color-type=2 -define png:bit-depth=16", 2, 16},
    {"palette1", "-colors 2 -depth 1 -define png:color-type=3 -define png:bit-depth=1", 3, 1},
    {"palette2", "-colors 3 -depth 2 -define png:color-type=3 -define png:bit-depth=2", 3, 2},
    {"palette4", "-colors 12 -depth 4 -define png:color-type=3 -define png:bit-depth=4", 3, 4},
    {"palette8", "-colors 200 -define png:color-type=3 -define png:bit-depth=8", 3, 8},
    {"greyalpha8", "-colorspace Gray -alpha set -channel A -fx '(i+j)/(w+h)' +channel -define png:color-type=4 -define png:bit-depth=8", 4, 8},
    {"greyalpha16", "-colorspace Gray -depth 16 -alpha set -channel A -fx '(i+j)/(w+h)' +channel -define png:color-type=4 -define png:bit-depth=16", 4, 16},
    {"rgba8", "-alpha set -channel A -fx '(i+j)/(w+h)' +channel -define png:color-type=6 -define png:bit-depth=8", 6, 8},
    {"rgba16", "-depth 16 -alpha set -channel A -fx '(i+j)/(w+h)' +channel -define png:color-type=6 -define png:bit-depth=16", 6, 16},
};

}  // namespace

// Every colour type and bit depth, plain and interlaced, made by ImageMagick and decoded by
// both our decoder and stb_image: the pixels must be identical; interlaced must equal plain.
TEST(PngDecoder, MatchesReferenceDecoderOnEveryColourTypeDepthAndInterlace) {
  // A fresh directory per run, so files from an earlier run cannot be read by mistake.
  auto dir = testsupport::freshDir("png");
  std::string source = (dir / "source.png").string();
  // A fixed seed makes the plasma picture the same on every run; 37 x 23 divides by neither 8 nor
  // any byte width, so at 1 bit a row is 37 bits in 5 bytes with 3 bits of padding, and the Adam7
  // passes get uneven rows.
  std::string make = "convert -seed 7 -size 37x23 plasma:fractal -blur 0x1 '" + source + "' 2>/dev/null";
  // std::system returns 0 only when the command ran and succeeded, so a missing convert fails here
  // instead of later.
  ASSERT_EQ(std::system(make.c_str()), 0) << "ImageMagick's convert is needed";
  for (const Variant& v : kVariants) {
    std::vector<unsigned char> plain;
    for (int interlace = 0; interlace < 2; ++interlace) {
      std::string out = (dir / (std::string(v.name) + (interlace ? "-i.png" : ".png"))).string();
      // The PNG: prefix fixes the output format whatever the name; -interlace PNG writes Adam7 and
      // -interlace none a plain file.
      std::string cmd = "convert '" + source + "' " + v.options + (interlace ? " -interlace PNG" : " -interlace none") +
                        " 'PNG:" + out + "' 2>/dev/null";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
      std::string file = testsupport::readFile(out);
      // At least 29 bytes so that offsets 24, 25 and 28 exist.
      ASSERT_GT(file.size(), 29u);
      // Checks that ImageMagick wrote the intended format; had it chosen another, the comparison
      // would silently test a different case.
      ASSERT_EQ(static_cast<unsigned char>(file[25]), v.colorType) << v.name << ": ImageMagick chose another colour type";
      ASSERT_EQ(static_cast<unsigned char>(file[24]), v.depth) << v.name << ": ImageMagick chose another depth";
      ASSERT_EQ(static_cast<unsigned char>(file[28]), interlace) << v.name;
      std::vector<unsigned char> ours;
      unsigned long w = 0, h = 0;
      ASSERT_EQ(decode(file, ours, w, h), 0u) << v.name << (interlace ? " interlaced" : "");
      int sw, sh, sn;
      // Requesting 4 channels makes stb_image return 8-bit RGBA even for 16-bit and palette files,
      // the same layout decodePNG produces.
      unsigned char* ref = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()),
                                                 &sw, &sh, &sn, 4);
      ASSERT_NE(ref, nullptr) << v.name;
      EXPECT_EQ(static_cast<int>(w), sw);
      EXPECT_EQ(static_cast<int>(h), sh);
      // Compares sw * sh * 4 bytes, the whole reference image.
      EXPECT_EQ(ours, std::vector<unsigned char>(ref, ref + sw * sh * 4)) << v.name << (interlace ? " interlaced" : "");
      stbi_image_free(ref);
      // The plain file is decoded first, so its pixels are kept and the interlaced one must equal
      // them.
      if (interlace == 0) plain = ours;
      else EXPECT_EQ(ours, plain) << v.name << ": interlaced differs from plain";
    }
  }
}

// The file holds an embedded zero byte, so reading must count bytes rather than stop at a
// terminator; buf starts non-empty to show a read replaces its contents and a missing file empties
// it.
TEST(PngDecoder, LoadFileReadsWholeFileAndLeavesMissingEmpty) {
  auto dir = testsupport::freshDir("pngload");
  testsupport::writeFile(dir / "a.bin", std::string("abc\0def", 7));
  std::vector<unsigned char> buf{1, 2};
  loadFile(buf, (dir / "a.bin").string());
  EXPECT_EQ(buf.size(), 7u);
  loadFile(buf, (dir / "missing.bin").string());
  EXPECT_TRUE(buf.empty());
}
