// The club's texture swap on the swing models finds a picture number the generated models really
// use: every swap of the club table changes at least one group of the model the club swings with.
#include <gtest/gtest.h>

#include <string>

#include "assets/animatedModel.h"
#include "tests/support/test_support.h"
#include "view/draw/scene_math.h"

TEST(SwingModels, EveryClubTextureSwapChangesAGroupOfTheModelItSwingsWith) {
  // The frame step's golfer model for a club kind: woods the driver swing, irons and wedges the
  // iron swing, the putter the putter swing.
  const struct {
    int kind, yards;
    const char* model;
  } swaps[] = {{1, 315, "Driver"}, {1, 330, "Driver"}, {2, 140, "Iron"}, {2, 40, "Iron"}, {2, 30, "Iron"},
               {3, 60, "Putter"}};
  for (const auto& s : swaps) {
    animatedModel m;
    const std::string path = (testsupport::tarnwickResources() / (std::string(s.model) + ".txt")).string();
    ASSERT_TRUE(m.loadModel(path.c_str(), 0.33f)) << path;
    const view::draw::ClubModelChoice c = view::draw::clubModelFor(s.kind, s.yards);
    ASSERT_NE(c.swapFrom, 0) << s.kind << "/" << s.yards;
    int before[animatedModel::kMaxGroups];
    for (int g = 0; g < animatedModel::kMaxGroups; ++g) before[g] = m.tused[g];
    m.change(c.swapFrom, c.swapTo);
    int changed = 0;
    for (int g = 0; g < animatedModel::kMaxGroups; ++g) changed += m.tused[g] != before[g];
    EXPECT_GT(changed, 0) << s.model << " has no picture " << c.swapFrom;
    // The swapped picture's slot (number + 13) is one of the view's slots, and the swap undoes.
    EXPECT_LT(c.swapTo + 13, 74);
    m.changeBack(c.swapFrom, c.swapTo);
    for (int g = 0; g < animatedModel::kMaxGroups; ++g) EXPECT_EQ(m.tused[g], before[g]);
  }
}
