// Every level of the menus, played headless: with no defence it is lost, with its scripted
// defence (the plan lines of its description) it is won, and from zone 2 on the plan is no larger
// than the level needs: without its most valuable structure, or with 60 % of its spending, it loses.
#include <gtest/gtest.h>

#include <cstdio>

#include "liquid/core/LiquidCore.h"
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

const char* outcome(const runner::Result& r) { return !r.finished ? "unfinished" : r.verdict == 1 ? "won" : "lost"; }

class EveryLevel : public ::testing::TestWithParam<LevelId> {};

}  // namespace

TEST_P(EveryLevel, LostWithoutDefenceWonWithItsPlanAndLostWithLess) {
  auto [zone, level] = GetParam();
  auto resources = testsupport::varnoltResources();
  auto description = testsupport::sourceDir() / "data" / "Varnolt" / "levels" /
                     ("L" + std::to_string(zone) + "-" + std::to_string(level) + ".txt");
  std::vector<runner::PlanStep> plan;
  std::string error;
  ASSERT_TRUE(runner::readPlan(description, plan, error)) << error;
  ASSERT_FALSE(plan.empty());
  testing::internal::CaptureStdout();
  Gameplay tables(resources);
  const bool weakened = zone >= 2;
  runner::Result none = runner::play(resources, zone, level, {}, 120, false);
  runner::Result defended = runner::play(resources, zone, level, plan, 120, false);
  runner::Result withoutBest, partSpent;
  if (weakened && tables.tablesLoaded) {
    withoutBest = runner::play(resources, zone, level, runner::withoutMostValuable(*tables.objectTemplates, plan), 120, false);
    partSpent = runner::play(resources, zone, level, runner::withSpending(*tables.objectTemplates, plan, 0.6), 120, false);
  }
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(tables.tablesLoaded);
  const LevelEntry& entry = tables.level->entries[zone][level];
  const int cost = runner::planCost(*tables.objectTemplates, plan);
  std::printf("level %d-%d: plan cost %d of money %d; %s with %d of %d lives left", zone, level, cost, entry.money,
              outcome(defended), defended.lives, entry.lives);
  if (weakened)
    std::printf("; without its most valuable structure %s (lives %d, liquid %d); with 60 %% spending %s (lives %d, liquid %d)",
                outcome(withoutBest), withoutBest.lives, withoutBest.liquid, outcome(partSpent), partSpent.lives,
                partSpent.liquid);
  std::printf("\n");

  ASSERT_TRUE(none.loaded);
  EXPECT_TRUE(none.finished);
  EXPECT_NE(none.verdict, 1) << "no defence still wins";
  EXPECT_GT(none.cues[11] + none.cues[6], 0) << "no drop reached the exit or left the world";
  ASSERT_TRUE(defended.loaded);
  EXPECT_TRUE(defended.finished);
  EXPECT_EQ(defended.verdict, 1) << "lives " << defended.lives << ", liquid " << defended.liquid;
  EXPECT_EQ(defended.planFailures, 0);
  if (!weakened) return;
  EXPECT_TRUE(withoutBest.finished);
  EXPECT_NE(withoutBest.verdict, 1) << "won without the plan's most valuable structure";
  EXPECT_TRUE(partSpent.finished);
  EXPECT_NE(partSpent.verdict, 1) << "won with 60 % of the plan's spending";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(menuLevels()),
                         [](const ::testing::TestParamInfo<LevelId>& info) {
                           return "Level" + std::to_string(info.param.zone) + "_" + std::to_string(info.param.level);
                         });
