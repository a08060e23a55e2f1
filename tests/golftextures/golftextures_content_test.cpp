// The pictures golftextures wrote into the build's resources, read back through the game's
// image loader: every file the view's texture table and the panels name is there, with the size
// and channels of the manifest; the ground and sky pictures join where the course repeats them;
// every texture number of the swing models has its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/ImageDecode.h"
#include "tests/golftextures/seam_ratio.h"
#include "tests/support/test_support.h"
#include "tools/golftextures/manifest.h"

using namespace golftextures;

namespace {

// Joins the manifest's name and type into the resource file name; for example, name "Skybox-TE1"
// with type "png" gives "Skybox-TE1.png".
std::string fileOf(const PictureEntry& e) { return std::string(e.name) + "." + e.type; }

// Linear search for an exact name match that returns nullptr when the manifest has no such entry;
// the season test relies on that null to skip the type check for names the manifest does not list.
const PictureEntry* find(const std::string& name) {
  for (const PictureEntry& e : kPictures)
    if (name == e.name) return &e;
  return nullptr;
}

// Returns the first entry bound to the view's slot number, or nullptr when none is; the
// swing-model test turns that null into a failure for the texture number.
const PictureEntry* findSlot(int slot) {
  for (const PictureEntry& e : kPictures)
    if (e.slot == slot) return &e;
  return nullptr;
}

// Goes through the game's own resource loader with the full file name, so a pass means the game
// itself can open the picture.
bool load(const PictureEntry& e, assets::Image& image) { return assets::loadImageResource(fileOf(e).c_str(), image); }

// Adapts a decoded image to the shared seam check: the step between two pixels is the sum of
// absolute differences of the first three channels, so alpha never counts; rowsToo also measures
// the wrap from the last row to the first.
double seamRatio(const assets::Image& im, bool rowsToo) {
  // Pixels are row-major with interleaved channels: channel k of (x, y) sits at (y * width + x) *
  // channels + k; for width 256 and 3 channels, channel 0 of (2, 1) is byte (256 + 2) * 3 = 774.
  auto px = [&](int x, int y, int k) { return double(im.pixels[(std::size_t(y) * im.width + x) * im.channels + k]); };
  return golftextures_test::seamRatio(im.width, im.height, rowsToo, [&](int x0, int y0, int x1, int y1) {
    return std::fabs(px(x0, y0, 0) - px(x1, y1, 0)) + std::fabs(px(x0, y0, 1) - px(x1, y1, 1)) +
           std::fabs(px(x0, y0, 2) - px(x1, y1, 2));
  });
}

}  // namespace

// checkImageShape compares the decoded size and channels with the manifest entry, expecting alpha
// exactly when the entry has 4 channels; the ASSERT stops the test at the first picture that fails
// to load.
TEST(GolfPictures, EveryPictureLoadsWithTheSizeAndChannelsOfItsSlot) {
  for (const PictureEntry& e : kPictures) {
    assets::Image image;
    ASSERT_TRUE(load(e, image)) << fileOf(e);
    EXPECT_TRUE(assets::checkImageShape(image, fileOf(e).c_str(), e.size, e.channels == 4)) << fileOf(e);
  }
}

TEST(GolfPictures, EverySeasonHasEveryPictureItsEnvironmentNames) {
  // The four seasons' image names, environment slot by environment slot, and the type the
  // texture loader adds.
  const char* table[][5] = {
      {"Grass1-TE1", "Grass1-TE2", "Grass1-TE3", "Grass1-TE4", "jpg"},
      {"Grass2-TE1", "Grass2-TE2", "Grass2-TE3", "Grass2-TE4", "jpg"},
      {"Grass3-TE1", "Grass3-TE2", "Grass3-TE3", "Grass3-TE4", "jpg"},
      {"GrassGrid3-TE1", "GrassGrid3-TE2", "GrassGrid3-TE3", "GrassGrid3-TE4", "jpg"},
      {"Water1-TE1", "Water1-TE2", "Water1-TE3", "Water1-TE4", "jpg"},
      {"Water2-TE1", "Water2-TE2", "Water2-TE3", "Water2-TE4", "jpg"},
      {"Sand1-TE1", "Sand1-TE2", "Sand1-TE3", "Sand1-TE4", "jpg"},
      {"Tree1-TE1", "Tree1-TE1", "Tree1-TE1", "Tree1-TE1", "png"},
      {"Bush1-TE1", "Bush1-TE1", "Bush1-TE1", "Bush1-TE1", "png"},
      {"Tree3-TE1", "Tree3-TE1", "Tree3-TE1", "Tree3-TE1", "png"},
      {"Skybox-TE1", "Skybox-TE2", "Skybox-TE3", "Skybox-TE4", "png"},
      {"Sand Effect", "Sand Effect-TE2", "Sand Effect", "Sand Effect", "png"},
      {"Grass Effect-TE1", "Grass Effect-TE1", "Grass Effect-TE1", "Grass Effect-TE1", "png"},
      {"Water Effect", "Water Effect-TE2", "Water Effect", "Water Effect-TE4", "png"},
      {"Reflection3", "Reflection3", "Reflection3-TE3", "Reflection3-TE4", "jpg"},
      {"Reflection6", "Reflection6", "Reflection6-TE3", "Reflection6-TE4", "jpg"},
      {"Reflection3a", "Reflection3a", "Reflection3a-TE3", "Reflection3a-TE4", "jpg"},
      {"Reflection6a", "Reflection6a", "Reflection6a-TE3", "Reflection6a-TE4", "jpg"},
      {"grassdetail", "grassdetail", "grassdetail", "grassdetail-TE4", "png"},
      {"fgrassdetail", "fgrassdetail", "fgrassdetail", "fgrassdetail", "png"},
  };
  // Every name in the table must load, even one the manifest lacks; a row repeats a name where a
  // season reuses the same picture.
  for (const auto& row : table) {
    for (int season = 0; season < 4; ++season) {
      const std::string file = std::string(row[season]) + "." + row[4];
      assets::Image image;
      EXPECT_TRUE(assets::loadImageResource(file.c_str(), image)) << file;
      // Only names the manifest holds have their type compared, because the game appends the
      // table's last column as the extension.
      if (const PictureEntry* e = find(row[season])) {
        EXPECT_STREQ(e->type, row[4]) << file;
      }
    }
  }
}

// Ground pictures are chosen by name prefix; a "Water" name containing "Effect" is left out of the
// ground set.
TEST(GolfPictures, GroundWaterAndSkyJoinWhereTheyRepeat) {
  for (const PictureEntry& e : kPictures) {
    const std::string name = e.name;
    const bool ground = name.rfind("Grass1-", 0) == 0 || name.rfind("Grass2-", 0) == 0 || name.rfind("Grass3-", 0) == 0 ||
                        name.rfind("GrassGrid3-", 0) == 0 || name.rfind("Sand1-", 0) == 0 ||
                        (name.rfind("Water", 0) == 0 && name.find("Effect") == std::string::npos) ||
                        name.rfind("Grass Shade", 0) == 0;
    const bool sky = name.rfind("Skybox-", 0) == 0;
    // Pictures that are neither ground nor sky are not checked.
    if (!ground && !sky) continue;
    assets::Image image;
    ASSERT_TRUE(load(e, image)) << name;
    // The green grid draws its lines along the tile's edges: half a line on each side.
    const double limit = name.rfind("GrassGrid3-", 0) == 0 ? 2.5 : 1.5;
    // Passing the ground value as rowsToo makes ground tiles join in both directions and the sky
    // only left to right; below the limit, the wrap step is less than 1.5 times (2.5 for the grid)
    // the 95th-percentile step inside the picture.
    EXPECT_LT(seamRatio(image, ground), limit) << name;
  }
}

// After comment lines are dropped, a model starts with frames, verts, edges and tris, then frames
// * verts vertex lines, then tris triangle lines ending in a texture number; with 2 frames of 10
// vertices and 4 triangles there are 25 data lines, and the triangles are at indices 21 to 24.
TEST(GolfPictures, EveryTextureNumberOfTheSwingModelsHasItsPicture) {
  // A swing model's texture number t binds the view's slot t + 13; the club in hand swaps the
  // driver face (12 to 53) and the grips (4 to 48-51).
  std::set<int> numbers = {53, 48, 49, 50, 51};
  for (const char* model : {"Putter.txt", "Iron.txt", "Driver.txt"}) {
    std::ifstream in(testsupport::tarnwickResources() / model);
    ASSERT_TRUE(in) << model;
    std::string line;
    std::vector<std::string> data;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '/') data.push_back(line);
    ASSERT_FALSE(data.empty()) << model;
    int frames = 0, verts = 0, edges = 0, tris = 0;
    ASSERT_EQ(std::sscanf(data[0].c_str(), "%d %d %d %d", &frames, &verts, &edges, &tris), 4) << model;
    // Checking the line count first keeps the triangle reads below inside data.
    ASSERT_EQ(data.size(), 1u + std::size_t(frames) * verts + tris) << model;
    for (int i = 0; i < tris; ++i) {
      int a, b, c, t;
      ASSERT_EQ(std::sscanf(data[1 + std::size_t(frames) * verts + i].c_str(), "%d %d %d %d", &a, &b, &c, &t), 4);
      numbers.insert(t);
    }
  }
  // Each number, from the models or the club swaps seeded above, needs a three-channel picture at
  // slot t + 13; for example, 53 needs slot 66.
  for (int t : numbers) {
    const PictureEntry* e = findSlot(t + 13);
    ASSERT_NE(e, nullptr) << "texture number " << t;
    assets::Image image;
    EXPECT_TRUE(load(*e, image)) << e->name;
    EXPECT_EQ(image.channels, 3) << e->name;
  }
}

// The preview picture and the hole map are loaded by bare name, and they must agree in width,
// height and channels.
TEST(GolfPictures, TheRandomRoundHasItsPreviewPictureBesideTheHoleMaps) {
  assets::Image question, map;
  ASSERT_TRUE(assets::loadImageResource("question", question));
  ASSERT_TRUE(assets::loadImageResource("1-1", map));
  EXPECT_EQ(question.width, map.width);
  EXPECT_EQ(question.height, map.height);
  EXPECT_EQ(question.channels, map.channels);
}
