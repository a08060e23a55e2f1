// Keyframe swing models, font bitmap packing and image decoding (headless).
#include <gtest/gtest.h>

#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "assets/FontRaster.h"
#include "assets/ImageDecode.h"
#include "assets/animatedModel.h"
#include "tests/assets/asset_fixture.h"

namespace {

// Four key frames of a two-triangle square; key frame f lifts vertex 3 by f.
std::string squareModel(int frames, const std::string& triangles = "0 1 2 4\n2 1 3 4\n") {
  std::string text = "/ a square\n" + std::to_string(frames) + " 4 5 2\n";
  for (int f = 0; f < frames; ++f) {
    text += "\n/ frame\n0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\n1 1 " + std::to_string(f) + " 1 1\n";
  }
  return text + triangles;
}

TEST(KeyframeModel, LoadsScalesAndSortsByTexture) {
  animatedModel m;
  ASSERT_TRUE(m.loadModelText(squareModel(4, "0 1 2 7\n2 1 3 4\n"), "square", 0.33f));
  EXPECT_EQ(m.frames, 4);
  EXPECT_EQ(m.numVertice, 4);
  EXPECT_EQ(m.edges, 5);
  EXPECT_EQ(m.types, 2);
  EXPECT_EQ(m.tused[0], 7);
  EXPECT_EQ(m.tused[1], 4);
  EXPECT_EQ(m.tsep[1], 1);
  EXPECT_EQ(m.tsep[2], 2);
  EXPECT_FLOAT_EQ(m.vertice[0][1].x, 0.8f);  // positions scaled by 0.8
  // The shared edge 1-2 joins the two triangles; the outer edges have no partner.
  EXPECT_EQ(m.neighbourIndices[1], 1);
  EXPECT_EQ(m.neighbourIndices[0], -1);
  // Drawn positions have y negated; texture coordinates come from key frame 0.
  m.interpolate(0);
  EXPECT_FLOAT_EQ(m.vert1[2].y, -0.8f);
  EXPECT_FLOAT_EQ(m.vert2[3].u, 1.0f);
  m.change(4, 48);
  EXPECT_EQ(m.tused[1], 48);
  EXPECT_EQ(m.tused[0], 7);
  m.changeBack(4, 48);
  EXPECT_EQ(m.tused[1], 4);
}

TEST(KeyframeModel, ClockWrapsAndClamps) {
  animatedModel m;
  ASSERT_TRUE(m.loadModelText(squareModel(4), "square", 0.33f));
  struct Step {
    double dt;
    float clock;
    int frame, next;
  } steps[] = {
      {1.30, 1.30f, 3, 0},   // between the last frame and the cycle end: blends back to frame 0
      {0.05, 0.03f, 0, 1},   // 1.35 wraps to 0.03
      {-1.0, 0.0f, 0, 1},    // below 0 holds at 0
      {1.32, 0.0f, 0, 1},    // exactly the cycle end: frame 0, not a frame past the end
      {5.0, std::fmod(5.0f, 1.32f), 3, 0},  // a step over several cycles still lands inside one
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dt);
    m.interpolate(s.dt);
    EXPECT_NEAR(m.totalTime, s.clock, 1e-4);
    EXPECT_EQ(m.currentFrame(), s.frame);
    EXPECT_EQ(m.nextFrame(), s.next);
    EXPECT_GE(m.blend(), 0.0f);
    EXPECT_LE(m.blend(), 1.0f);
  }
  m.zeroTime();
  m.interpolate(0.05);
  EXPECT_NEAR(m.blend(), 0.05 / 0.33, 1e-4);
  EXPECT_NEAR(m.vert1[3].z, 0.8 * 0.05 / 0.33, 1e-4);

  animatedModel still;
  ASSERT_TRUE(still.loadModelText(squareModel(1), "still", 0.33f));
  still.interpolate(0.2);
  EXPECT_EQ(still.currentFrame(), 0);
  EXPECT_EQ(still.nextFrame(), 0);
}

TEST(KeyframeModel, BadFilesFailWithTheFileNamed) {
  struct Case {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"empty", "", "header"},
      {"short file", "4 4 5 2\n0 0 0 0 0\n", "shorter"},
      {"vertex out of range", squareModel(1, "0 1 9 4\n2 1 3 4\n"), "vertex number"},
      {"texture number 0", squareModel(1, "0 1 2 0\n2 1 3 4\n"), "texture number"},
      {"six texture groups", "", ""},
      {"hash lines are not comments", "# comment\n" + squareModel(1), "header"},
      {"missing triangles", squareModel(1, "0 1 2 4\n"), "triangle line"},
      {"not a number", "1 3 0 1\nnan 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 1 2 1\n", "out of range"},
  };
  // A file with six different texture numbers.
  std::string six = "1 8 0 6\n";
  for (int i = 0; i < 8; ++i) six += std::to_string(i) + " " + std::to_string(i % 2) + " 0 0 0\n";
  for (int t = 0; t < 6; ++t) six += "0 " + std::to_string(t + 1) + " " + std::to_string(t + 2) + " " + std::to_string(t + 1) + "\n";
  cases[4].text = six;
  cases[4].problem = "five texture numbers";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animatedModel m;
    const std::string err = stderrOf([&] { EXPECT_FALSE(m.loadModelText(c.text, "Swing.txt", 0.33f)); });
    EXPECT_NE(err.find("Swing.txt"), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_FALSE(m.isLoaded());
    m.interpolate(0.1);  // an empty model stays safe
  }
  animatedModel missing;
  EXPECT_FALSE(missing.loadModel("/nonexistent/Swing.txt", 0.33f));
}

TEST(FontBitmap, PackingBottomRowFirstMostSignificantBitFirst) {
  ZvGlyphImage g;
  g.width = 10;
  g.height = 2;
  g.samplesPerPixel = 4;
  g.bytesPerRow = 40;
  g.data.assign(80, 0);
  // Top row: pixels 0 and 9 inked. Bottom row: pixels 8 and 9 inked.
  g.data[0] = 255;
  g.data[9 * 4] = 7;
  g.data[40 + 8 * 4] = 1;
  g.data[40 + 9 * 4] = 255;
  const std::vector<uint8_t> bits = ZvFont::packBitmap(g);
  ASSERT_EQ(bits.size(), 4u);  // two bytes a row, no padding between rows
  EXPECT_EQ(bits[0], 0x00);    // bottom row first
  EXPECT_EQ(bits[1], 0xC0);    // its last two pixels in the two highest bits
  EXPECT_EQ(bits[2], 0x80);
  EXPECT_EQ(bits[3], 0x40);
}

TEST(FontBitmap, GlyphsFromTheMonospaceFace) {
  auto font = ZvFont::fontWithName("Courier-Bold", 15);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->facePath().find("DejaVuSansMono-Bold"), std::string::npos);
  ZvGlyphImage a, space, big;
  ASSERT_TRUE(font->glyphImage('A', a));
  ASSERT_TRUE(font->glyphImage(' ', space));
  EXPECT_GT(a.width, 5);
  EXPECT_GT(a.height, 12);
  EXPECT_EQ(space.width, a.width);  // monospace, and the space is not empty
  int ink = 0, spaceInk = 0;
  for (uint8_t v : a.data) {
    ink += v != 0;
    EXPECT_TRUE(v == 0 || v == 255);  // no grey edges
  }
  for (uint8_t v : space.data) spaceInk += v != 0;
  EXPECT_GT(ink, 15);
  EXPECT_EQ(spaceInk, 0);
  auto large = ZvFont::fontWithName("Courier-Bold", 36);
  ASSERT_TRUE(large->glyphImage('A', big));
  EXPECT_GT(big.height, 2 * a.height);
}

std::string pngOf(int w, int h, int channels) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * channels);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  int len = 0;
  unsigned char* data = stbi_write_png_to_mem(px.data(), w * channels, w, h, channels, &len);
  std::string out(reinterpret_cast<char*>(data), static_cast<std::size_t>(len));
  STBIW_FREE(data);
  return out;
}

TEST(Images, DecodeTightRowsTopFirstAndCheckShape) {
  struct Case {
    int channels;
    int expected;
  } cases[] = {{1, 3}, {2, 4}, {3, 3}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    const std::string png = pngOf(5, 3, c.channels);
    assets::Image img;
    std::string error;
    ASSERT_TRUE(assets::decodeImage(png.data(), png.size(), img, error)) << error;
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.channels, c.expected);
    EXPECT_EQ(img.pixels.size(), 5u * 3 * c.expected);
  }
  const std::string png = pngOf(4, 4, 3);
  assets::Image img;
  std::string error;
  ASSERT_TRUE(assets::decodeImage(png.data(), png.size(), img, error));
  EXPECT_EQ(img.pixels[0], 0);
  EXPECT_EQ(img.pixels[4 * 3], static_cast<uint8_t>(12 * 7));  // second row starts right after the first
  EXPECT_TRUE(assets::checkImageShape(img, "x.png", 4, false));
  const std::string err = stderrOf([&] { EXPECT_FALSE(assets::checkImageShape(img, "x.png", 8, true)); });
  EXPECT_NE(err.find("x.png"), std::string::npos);
  // Truncated and foreign data fail with a reason.
  EXPECT_FALSE(assets::decodeImage(png.data(), png.size() / 2, img, error));
  EXPECT_FALSE(assets::decodeImage("GIF89a......", 12, img, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
