// The picture generator: the same bytes on every run, a painter for every manifest entry's
// family, noise that repeats over the tile, and painted pictures that join at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/golftextures/seam_ratio.h"
#include "tools/golftextures/pictures.h"

using namespace golftextures;

namespace {

const PictureEntry& entry(const char* name) {
  for (const PictureEntry& e : kPictures)
    if (std::strcmp(e.name, name) == 0) return e;
  ADD_FAILURE() << "no manifest entry " << name;
  return kPictures[0];
}

double seamRatio(const Canvas& c, bool rowsToo) {
  auto diff = [](const Col& a, const Col& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); };
  return golftextures_test::seamRatio(c.width(), c.height(), rowsToo, [&](int x0, int y0, int x1, int y1) {
    return diff(c.get(x0, y0), c.get(x1, y1));
  });
}

}  // namespace

TEST(GolfPictureGenerator, PaintsTheSameBytesEveryTime) {
  for (const char* name : {"Water1-TE2", "Exclimation", "M1-Club Handle"}) {
    const PictureEntry& e = entry(name);
    Canvas a, b;
    ASSERT_TRUE(paintPicture(e, a)) << name;
    ASSERT_TRUE(paintPicture(e, b)) << name;
    EXPECT_EQ(a.encode(e.type, e.channels), b.encode(e.type, e.channels)) << name;
  }
}

TEST(GolfPictureGenerator, ManifestNamesAreUniqueAndShapesAreWhatTheViewUploads) {
  std::set<std::string> names;
  for (const PictureEntry& e : kPictures) {
    EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
    EXPECT_TRUE(e.channels == 3 || e.channels == 4) << e.name;
    EXPECT_TRUE(std::strcmp(e.type, "png") == 0 || std::strcmp(e.type, "jpg") == 0) << e.name;
    // JPEG carries no alpha.
    if (std::strcmp(e.type, "jpg") == 0) {
      EXPECT_EQ(e.channels, 3) << e.name;
    }
    EXPECT_TRUE(e.size == 64 || e.size == 128 || e.size == 256 || e.size == 512 || e.size == 1024) << e.name;
  }
}

TEST(GolfPictureGenerator, NoiseRepeatsOverTheTile) {
  for (double v : {0.0, 0.13, 0.5, 0.77}) {
    EXPECT_NEAR(fbm(0.0, v, 4, 5, 7), fbm(1.0, v, 4, 5, 7), 1e-9);
    EXPECT_NEAR(fbm(v, 0.0, 3, 4, 9), fbm(v, 1.0, 3, 4, 9), 1e-9);
    EXPECT_NEAR(fbm2(0.0, v, 2, 9, 4, 3), fbm2(1.0, v, 2, 9, 4, 3), 1e-9);
    const Cell a = cellular(0.0, v, 6, 5), b = cellular(1.0, v, 6, 5);
    EXPECT_NEAR(a.f1, b.f1, 1e-9);
    EXPECT_EQ(a.id, b.id);
  }
}

TEST(GolfPictureGenerator, TiledPicturesJoinAtTheirEdges) {
  // Small stand-ins of the same painters: the seam must look like any other pixel step.
  const Canvas pictures[] = {greenPicture(0, 128, false), sandPicture(1, 128), waterPicture(3, 128, true),
                             slopeShadePicture(1, 128)};
  for (const Canvas& c : pictures) EXPECT_LT(seamRatio(c, true), 1.5) << &c - pictures;
  // A picture that does not repeat fails the same measure.
  Canvas cut(128, 128);
  cut.fill([](double u, double v) { return Col{0.3 + 0.4 * u, 0.5 + 0.1 * std::sin(40 * v), 0.2, 1}; });
  EXPECT_GT(seamRatio(cut, false), 3.0);
  // The sky joins left to right only.
  EXPECT_LT(seamRatio(skyPicture(0, 128), false), 1.5);
}
