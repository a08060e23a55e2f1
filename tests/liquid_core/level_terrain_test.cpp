// The level images are distinct levels, not one basin redrawn: no two of them share more than
// 60 % of their terrain.
//
// Overlap of two images A and B: the pixels that are terrain (G below 100) in both, divided by the
// terrain pixels of the smaller of the two, |A ∩ B| / min(|A|, |B|). Two levels whose terrain is the
// same shape at the same place overlap by 100 %, whatever else differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "tests/support/test_support.h"

namespace {

struct LevelTerrain {
  std::string name;
  std::vector<bool> solid;
  int count = 0;
};

bool readTerrain(const std::filesystem::path& file, LevelTerrain& t) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes(kImageBytes);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), kImageBytes)) return false;
  t.solid.assign(kImageSide * kImageSide, false);
  for (int i = 0; i < kImageSide * kImageSide; ++i)
    if (bytes[3 * i + 1] < 100) t.solid[i] = true, t.count++;
  return true;
}

double overlap(const LevelTerrain& a, const LevelTerrain& b) {
  int both = 0;
  for (size_t i = 0; i < a.solid.size(); ++i) both += a.solid[i] && b.solid[i];
  int smaller = std::min(a.count, b.count);
  return smaller > 0 ? static_cast<double>(both) / smaller : 1.0;
}

}  // namespace

TEST(LevelTerrain, NoTwoLevelImagesShareMoreThanSixtyPercentOfTheirTerrain) {
  std::vector<LevelTerrain> levels;
  for (int zone = 0; zone <= 5; ++zone)
    for (int level = 1; level <= (zone <= 1 ? 4 : 5); ++level) {
      LevelTerrain t;
      t.name = std::to_string(zone) + "-" + std::to_string(level);
      ASSERT_TRUE(readTerrain(testsupport::varnoltResources() / ("Level" + t.name + ".raw"), t)) << t.name;
      EXPECT_GT(t.count, 0) << t.name << " has no terrain";
      levels.push_back(std::move(t));
    }
  ASSERT_EQ(levels.size(), 28u);
  double highest = 0;
  std::string highestPair;
  for (size_t i = 0; i < levels.size(); ++i) {
    double nearest = 0;
    std::string nearestName;
    for (size_t j = 0; j < levels.size(); ++j) {
      if (i == j) continue;
      double o = overlap(levels[i], levels[j]);
      if (o > nearest) nearest = o, nearestName = levels[j].name;
      if (j > i) {
        EXPECT_LE(o, 0.60) << "levels " << levels[i].name << " and " << levels[j].name << " share "
                           << static_cast<int>(o * 100 + 0.5) << " % of their terrain";
        if (o > highest) highest = o, highestPair = levels[i].name + " and " + levels[j].name;
      }
    }
    std::printf("level %s: %d terrain pixels, nearest level %s shares %.0f %%\n", levels[i].name.c_str(),
                levels[i].count, nearestName.c_str(), nearest * 100);
  }
  std::printf("highest overlap: %s, %.0f %%\n", highestPair.c_str(), highest * 100);
}
