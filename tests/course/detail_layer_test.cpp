// The course detail layer: placement, capacity, the newest record and fading.
#include <gtest/gtest.h>

#include "assets/static/levelDetailpp.h"
#include "tests/course/fake_view.h"

TEST(DetailLayer, PlacesRecordsOnTheTerrain) {
  FlatTerrain terrain(3);
  levelDetailpp layer;
  layer.init(0, 50, 0, 0, &terrain);
  // initDetail returns how many records it placed; each takes its height from the terrain's
  // findHeight, which FlatTerrain(3) answers with 3 at every point.
  EXPECT_EQ(layer.initDetail(3, -10, 20, 0, 0, 1), 3);
  ASSERT_EQ(layer.numDetails, 3);
  for (const tagDETAIL& d : layer.detail) {
    EXPECT_FLOAT_EQ(d.x, -10);
    EXPECT_FLOAT_EQ(d.z, 20);
    EXPECT_FLOAT_EQ(d.y, 3);
    EXPECT_EQ(d.type, 0);
  }
  // Only the newest record, detail[2], takes the new alpha and colour; detail[1] keeps its alpha
  // of 0.
  layer.changeLastDetail(0.5f, 2, 0.1f, 0.2f, 0.3f);
  EXPECT_FLOAT_EQ(layer.detail[2].alpha, 0.5f);
  EXPECT_FLOAT_EQ(layer.detail[1].alpha, 0);
  EXPECT_FLOAT_EQ(layer.detail[2].blue, 0.3f);
}

TEST(DetailLayer, EmptyLayerAndCapacity) {
  FlatTerrain terrain(3);
  levelDetailpp layer;
  layer.init(0, 50, 0, 0, &terrain);
  layer.changeLastDetail(1, 1, 1, 1, 1);  // nothing to change
  EXPECT_EQ(layer.numDetails, 0);
  EXPECT_TRUE(layer.detail.empty());
  // Memory grows with use; the capacity holds.
  EXPECT_EQ(layer.initDetail(levelDetailpp::kCapacity - 2, 0, 0, 5, 5, 0), levelDetailpp::kCapacity - 2);
  testing::internal::CaptureStderr();
  // With kCapacity - 2 records already held, a request for 5 places only the 2 that fit and a
  // further request places none; stderr is captured around both calls so their output is
  // swallowed.
  EXPECT_EQ(layer.initDetail(5, 0, 0, 5, 5, 0), 2);
  EXPECT_EQ(layer.initDetail(1, 0, 0, 5, 5, 0), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(layer.numDetails, levelDetailpp::kCapacity);
  EXPECT_EQ(layer.detail.size(), static_cast<size_t>(levelDetailpp::kCapacity));
}

TEST(DetailLayer, FadeFactor) {
  struct Case {
    float q, nearQ, farQ, want;
  } cases[] = {{200, 625, 3600, 1}, {900, 625, 3600, 1}, {3600, 625, 3600, -1}, {626, 625, 3600, 1.214f},
               {1225, 1225, 4900, 1}, {4899, 1225, 4900, 0.0000001f}};
  // Each case is checked to within 1e-3 and reports its q when it fails.
  for (const Case& c : cases) EXPECT_NEAR(levelDetailpp::fadeFactor(c.q, c.nearQ, c.farQ), c.want, 1e-3) << c.q;
}
