// Every level of the menus, played headless: with no defence it is lost, with its scripted
// defence (the plan lines of its description) it is won.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tools/liquid_runner/runner.h"

namespace {

struct LevelId {
  int zone, level;
};

std::vector<LevelId> menuLevels() {
  std::vector<LevelId> ids;
  for (int zone = 0; zone <= 5; ++zone)
    for (int level = 1; level <= (zone <= 1 ? 4 : 5); ++level) ids.push_back({zone, level});
  return ids;
}

class EveryLevel : public ::testing::TestWithParam<LevelId> {};

}  // namespace

TEST_P(EveryLevel, LostWithoutDefenceAndWonWithItsPlan) {
  auto [zone, level] = GetParam();
  auto resources = testsupport::varnoltResources();
  auto description = testsupport::sourceDir() / "data" / "Varnolt" / "levels" /
                     ("L" + std::to_string(zone) + "-" + std::to_string(level) + ".txt");
  std::vector<runner::PlanStep> plan;
  std::string error;
  ASSERT_TRUE(runner::readPlan(description, plan, error)) << error;
  ASSERT_FALSE(plan.empty());
  testing::internal::CaptureStdout();
  runner::Result none = runner::play(resources, zone, level, {}, 120, false);
  runner::Result defended = runner::play(resources, zone, level, plan, 120, false);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(none.loaded);
  EXPECT_TRUE(none.finished);
  EXPECT_NE(none.verdict, 1) << "no defence still wins";
  EXPECT_GT(none.cues[11], 0) << "no drop reached the exit";
  ASSERT_TRUE(defended.loaded);
  EXPECT_TRUE(defended.finished);
  EXPECT_EQ(defended.verdict, 1) << "lives " << defended.lives << ", liquid " << defended.liquid;
  EXPECT_EQ(defended.planFailures, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(menuLevels()),
                         [](const ::testing::TestParamInfo<LevelId>& info) {
                           return "Level" + std::to_string(info.param.zone) + "_" + std::to_string(info.param.level);
                         });
