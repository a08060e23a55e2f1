// Every level of the menus, played headless with scripted plans on seeds 1 to 5. With no defence
// it is lost; with its scripted defence (the plan lines of its description) it is won on every
// seed; from zone 2 on the plan is no larger than the level needs (without its most valuable
// structure, or with 60 % of its spending, it loses). The table below holds the difficulty curve:
// the first levels fall to the plans a new player tries first, the levels from zone 3 on beat them,
// those of zones 4 and 5 (and 3-1) cost the scripted defence some lives, and zones 1 and 2 stay
// gentler than that.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "liquid/core/LiquidCore.h"
#include "tests/support/test_support.h"
#include "tools/liquid_runner/runner.h"

namespace {

constexpr unsigned kSeeds = 5;

// How a level sits on the curve.
enum class Naive {
  Unchecked,
  StreamsWin,  // heaters where the streams land win on at least 4 of the 5 seeds (a first level)
  BothLose,    // both naive plans lose on every seed
};

struct LevelCase {
  int zone, level;
  Naive naive;
  // The scripted defence's lives lost, over the seeds, as a share of the lives the level gives:
  // at most `mostLost` (a gentle level) and at least `leastLost` (a level that asks for care).
  double mostLost, leastLost;
};

LevelCase curveOf(int zone, int level) {
  LevelCase c{zone, level, Naive::Unchecked, 1.0, 0.0};
  if (zone == 0) c.mostLost = 0.2;
  if (zone == 1 || zone == 2) c.mostLost = 0.1;
  if (zone >= 3) c.naive = Naive::BothLose;
  if (zone >= 4) c.leastLost = 0.12;
  // 3-1 opens zone 3 asking for care: its crusher scatters the stream over four exits.
  if (zone == 3 && level == 1) c.leastLost = 0.12;
  if ((zone == 0 || zone == 1) && level <= 2) c.naive = Naive::StreamsWin;
  return c;
}

std::vector<LevelCase> menuLevels() {
  std::vector<LevelCase> ids;
  for (int zone = 0; zone <= 5; ++zone)
    for (int level = 1; level <= (zone <= 1 ? 4 : 5); ++level) ids.push_back(curveOf(zone, level));
  return ids;
}

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.zone << "-" << c.level; }

const char* outcome(const runner::Result& r) { return !r.finished ? "unfinished" : r.verdict == 1 ? "won" : "lost"; }
bool won(const runner::Result& r) { return r.finished && r.verdict == 1; }

class EveryLevel : public ::testing::TestWithParam<LevelCase> {};

}  // namespace

TEST_P(EveryLevel, LostWithoutDefenceWonWithItsPlanAndLostWithLess) {
  const LevelCase c = GetParam();
  const int zone = c.zone, level = c.level;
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
  // Plays whose outcome alone counts stop once the lives have run out.
  runner::Result none = runner::play(resources, zone, level, {}, 120, false, 1, true);
  std::vector<runner::Result> defended;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) defended.push_back(runner::play(resources, zone, level, plan, 120, false, seed));
  runner::Result withoutBest, partSpent;
  if (weakened && tables.tablesLoaded) {
    const ObjectTemplate& kinds = *tables.objectTemplates;
    withoutBest = runner::play(resources, zone, level, runner::withoutMostValuable(kinds, plan), 120, false, 1, true);
    partSpent = runner::play(resources, zone, level, runner::withSpending(kinds, plan, 0.6), 120, false, 1, true);
  }
  int naiveWins[2] = {0, 0};
  size_t naiveSize[2] = {0, 0};
  const runner::NaivePlan naiveKinds[2] = {runner::NaivePlan::OverExits, runner::NaivePlan::WhereStreamsLand};
  for (int k = 0; k < 2 && c.naive != Naive::Unchecked; ++k) {
    if (c.naive == Naive::StreamsWin && naiveKinds[k] != runner::NaivePlan::WhereStreamsLand) continue;
    const auto naive = runner::naivePlan(resources, zone, level, naiveKinds[k]);
    naiveSize[k] = naive.size();
    for (unsigned seed = 1; seed <= kSeeds && !naive.empty(); ++seed)
      naiveWins[k] += won(runner::play(resources, zone, level, naive, 120, false, seed, true)) ? 1 : 0;
  }
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(tables.tablesLoaded);
  const LevelEntry& entry = tables.level->entries[zone][level];
  const int cost = runner::planCost(*tables.objectTemplates, plan);
  int lost = 0;
  std::string lives;
  for (const runner::Result& r : defended) {
    lost += entry.lives - r.lives;
    lives += (lives.empty() ? "" : " ") + (won(r) ? std::to_string(r.lives) : std::string(outcome(r)));
  }
  const double lostShare = static_cast<double>(lost) / (kSeeds * entry.lives);
  std::printf("level %d-%d: plan cost %d of money %d; won with %s of %d lives left (seeds 1-%u, %.0f %% lost)", zone,
              level, cost, entry.money, lives.c_str(), entry.lives, kSeeds, 100 * lostShare);
  if (weakened)
    std::printf("; without its most valuable structure %s (lives %d, liquid %d); with 60 %% spending %s (lives %d, liquid %d)",
                outcome(withoutBest), withoutBest.lives, withoutBest.liquid, outcome(partSpent), partSpent.lives,
                partSpent.liquid);
  if (c.naive != Naive::Unchecked)
    std::printf("; naive plans won %d/%u over the exits, %d/%u where the streams land", naiveWins[0], kSeeds,
                naiveWins[1], kSeeds);
  std::printf("\n");

  ASSERT_TRUE(none.loaded);
  EXPECT_TRUE(none.finished);
  EXPECT_NE(none.verdict, 1) << "no defence still wins";
  EXPECT_GT(none.cues[11] + none.cues[6], 0) << "no drop reached the exit or left the world";
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const runner::Result& r = defended[seed - 1];
    ASSERT_TRUE(r.loaded);
    EXPECT_TRUE(won(r)) << "seed " << seed << ": " << outcome(r) << ", lives " << r.lives << ", liquid " << r.liquid;
    EXPECT_EQ(r.planFailures, 0) << "seed " << seed;
  }
  EXPECT_LE(lostShare, c.mostLost) << "the scripted defence loses too many lives for this zone";
  EXPECT_GE(lostShare, c.leastLost) << "the scripted defence loses too few lives for this zone";
  if (c.naive == Naive::StreamsWin) {
    EXPECT_GT(naiveSize[1], 0u);
    EXPECT_GE(naiveWins[1], 4) << "heaters where the streams land should win a first level";
  }
  if (c.naive == Naive::BothLose) {
    EXPECT_EQ(naiveWins[0], 0) << "structures over the exits win";
    EXPECT_EQ(naiveWins[1], 0) << "structures where the streams land win";
  }
  if (!weakened) return;
  EXPECT_TRUE(withoutBest.finished);
  EXPECT_NE(withoutBest.verdict, 1) << "won without the plan's most valuable structure";
  EXPECT_TRUE(partSpent.finished);
  EXPECT_NE(partSpent.verdict, 1) << "won with 60 % of the plan's spending";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(menuLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return "Level" + std::to_string(info.param.zone) + "_" + std::to_string(info.param.level);
                         });
