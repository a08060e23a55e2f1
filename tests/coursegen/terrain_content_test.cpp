// How the generated catalogue plays, hole by hole through the game's own loader: fairways and
// landing zones a golfer can stand on, greens as gentle as the height step allows, a flag seen
// from every par 3's tee, and the ground the driving range's drawing stands its flags on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "course/level.h"
#include "hole_checks.h"
#include "tools/coursegen/catalogue.h"

using namespace coursegen;

namespace {

constexpr double kPole = 10.0;  // the flagstick's height (the cloth is its top 2.5)

struct Measured {
  int course = 0, hole = 0, par = 0;
  coursechecks::TerrainFigures figures;
  double flagFrom[4] = {};  // lowest point of each hole position's stick seen from the regular tee
};

std::string holeName(const Measured& m) { return std::to_string(m.course) + "-" + std::to_string(m.hole); }

// Every hole file of the catalogue, loaded once.
const std::vector<Measured>& catalogueFigures() {
  static const std::vector<Measured> all = [] {
    std::vector<Measured> out;
    for (const CatalogueHole& e : allHoles()) {
      if (e.course == kRangeCourse || level::fileHoleNumber(e.course, e.hole) != e.hole) continue;
      level c;
      if (!c.loadLevel(nullptr, 5, 1, nullptr, 0, 0, 0, e.course, e.hole)) {
        ADD_FAILURE() << e.course << "-" << e.hole << " does not load";
        continue;
      }
      Measured m;
      m.course = e.course;
      m.hole = e.hole;
      m.par = e.par;
      m.figures = coursechecks::measureTerrain(c, e.par);
      if (e.par == 3)
        for (int k = 0; k < 4; ++k) m.flagFrom[k] = coursechecks::flagShownFrom(c, coursechecks::teeEye(c, 0, k), k, kPole);
      out.push_back(m);
    }
    // The catalogue's figures, for the record.
    int steepFairways = 0, tilted = 0, greens = 0, landing = 0, landing10 = 0, par3 = 0, hiddenTop = 0, hiddenCloth = 0;
    for (const Measured& m : out) {
      steepFairways += m.figures.fairwayOver15 > 0.2 * m.figures.fairway;
      tilted += m.figures.greenTilted;
      greens += m.figures.green;
      landing += m.figures.landing;
      landing10 += m.figures.landingOver10;
      if (m.par != 3) continue;
      ++par3;
      hiddenTop += m.flagFrom[0] > kPole;
      hiddenCloth += m.flagFrom[0] > kPole - 2.5;
    }
    std::printf("terrain: %d of %zu holes with over a fifth of their fairway steeper than 15 %%; %.1f %% of landing "
                "zones over 10 %%; %.1f %% of green triangles tilting 4 %% or more; %d of %d par 3s hide the flag's "
                "top, %d its cloth\n",
                steepFairways, out.size(), 100.0 * landing10 / std::max(1, landing), 100.0 * tilted / std::max(1, greens),
                hiddenTop, par3, hiddenCloth);
    return out;
  }();
  return all;
}

// The holes failing `bad`, worst first by `score`, as a line for the failure message.
std::string worst(const std::function<bool(const Measured&)>& bad, const std::function<double(const Measured&)>& score,
                  int* count) {
  std::vector<const Measured*> hits;
  for (const Measured& m : catalogueFigures())
    if (bad(m)) hits.push_back(&m);
  std::stable_sort(hits.begin(), hits.end(), [&](const Measured* a, const Measured* b) { return score(*a) > score(*b); });
  *count = int(hits.size());
  std::string out;
  for (size_t i = 0; i < hits.size() && i < 12; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s (%.3g)", i ? ", " : "", holeName(*hits[i]).c_str(), score(*hits[i]));
    out += buf;
  }
  return out;
}

double share(int part, int whole) { return whole > 0 ? double(part) / whole : 0.0; }

}  // namespace

TEST(GeneratedTerrain, FairwaysAreCalm) {
  int n = 0;
  const auto fairway = [](const Measured& m) { return share(m.figures.fairwayOver15, m.figures.fairway); };
  const std::string list = worst([&](const Measured& m) { return fairway(m) > 0.03; }, fairway, &n);
  EXPECT_EQ(n, 0) << n << " holes have more than 3 % of their fairway steeper than 15 %: " << list;
}

TEST(GeneratedTerrain, LandingZonesStayUnderTenPercent) {
  int n = 0;
  const auto over10 = [](const Measured& m) { return share(m.figures.landingOver10, m.figures.landing); };
  // Over the catalogue, landing ground steeper than 10 % is rare: a few holes have some where a
  // bank comes down to water or a bunker just beyond the lips left out, on at most ten holes
  // steeper than 15 % and nowhere steeper than 22 %.
  int over = 0, all = 0;
  for (const Measured& m : catalogueFigures()) {
    over += m.figures.landingOver10;
    all += m.figures.landing;
  }
  EXPECT_LT(share(over, all), 0.005) << "share of landing zones steeper than 10 %";
  std::string list = worst([&](const Measured& m) { return over10(m) > 0.3; }, over10, &n);
  EXPECT_EQ(n, 0) << n << " holes have more than 30 % of their landing zones steeper than 10 %: " << list;
  const auto steepest = [](const Measured& m) { return m.figures.landingSteepest; };
  list = worst([&](const Measured& m) { return m.figures.landingSteepest > 0.22; }, steepest, &n);
  EXPECT_EQ(n, 0) << n << " holes have landing ground steeper than 22 %: " << list;
  list = worst([&](const Measured& m) { return m.figures.landingOver15 > 0; }, steepest, &n);
  EXPECT_LE(n, 10) << n << " holes have landing ground steeper than 15 % (steepest): " << list;
  // Every hole with a drive has landing ground to measure.
  list = worst([](const Measured& m) { return m.par >= 4 && m.figures.landing < 20; }, [](const Measured& m) { return -m.figures.landing; }, &n);
  EXPECT_EQ(n, 0) << n << " holes have almost no landing zone: " << list;
}

TEST(GeneratedTerrain, GreensAreGentle) {
  // One height step across a cell tilts a triangle 4.2 %: a green rises one step over two or more
  // cells, so most of its triangles lie flat and none holds two steps.
  int n = 0;
  const auto tilted = [](const Measured& m) { return share(m.figures.greenTilted, m.figures.green); };
  std::string list = worst([&](const Measured& m) { return tilted(m) > 0.7; }, tilted, &n);
  EXPECT_EQ(n, 0) << n << " holes have more than 70 % of their green tilting 4 % or more: " << list;
  int tiltedAll = 0, greenAll = 0;
  for (const Measured& m : catalogueFigures()) {
    tiltedAll += m.figures.greenTilted;
    greenAll += m.figures.green;
  }
  EXPECT_LT(share(tiltedAll, greenAll), 0.3) << "share of green triangles tilting 4 % or more";
  const auto steepest = [](const Measured& m) { return m.figures.greenSteepest; };
  list = worst([](const Measured& m) { return m.figures.greenOver7 > 0; }, steepest, &n);
  EXPECT_EQ(n, 0) << n << " holes have green steeper than 7 % (steepest): " << list;
}

TEST(GeneratedTerrain, EveryParThreeShowsItsFlagFromTheRegularTee) {
  // The stick is seen over the terrain from the tee camera's eye down to a yard above the cup,
  // for every hole position.
  int n = 0;
  const auto lowestSeen = [](const Measured& m) { return *std::max_element(m.flagFrom, m.flagFrom + 4); };
  const std::string list = worst([&](const Measured& m) { return m.par == 3 && lowestSeen(m) > 1.0; }, lowestSeen, &n);
  EXPECT_EQ(n, 0) << n << " par 3s hide their flagstick from the regular tee (lowest point of the stick seen): " << list;
}

TEST(GeneratedTerrain, RangeFlagsAndTeesStandOnFlatGround) {
  // The range's drawing stands each target flag on the grid point (x, z) at the height of the
  // first triangle of that cell, whose corner is the point one row further: both points lie on
  // one level of green. The tees stand on flat ground.
  level c;
  ASSERT_TRUE(c.loadLevel(nullptr, 5, 1, nullptr, 0, 0, 0, kRangeCourse, 1));
  const int ly = c.levely;
  auto heightAt = [&](int gx, int gz) { return c.triangles[size_t(2 * (gx * ly + gz - 1))].vertex[0].y; };
  const int targets[10][2] = {{58, 81}, {66, 98}, {78, 115}, {88, 107}, {97, 89}, {106, 71}, {49, 105}, {57, 115}, {69, 113}, {97, 116}};
  for (const auto& t : targets) {
    const int gx = t[0] - 40, gz = t[1] - 40;
    SCOPED_TRACE("target at " + std::to_string(gx) + ", " + std::to_string(gz));
    EXPECT_EQ(heightAt(gx, gz), heightAt(gx, gz + 1));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 2; ++dz) {
        c.textureOn(coursechecks::courseX(gx + 0.5 * dx), coursechecks::courseZ(gz + 0.5 * dz));
        EXPECT_EQ(c.textureOn2(), level::kGreen) << dx << ", " << dz;
        EXPECT_EQ(heightAt(gx + dx, gz + dz), heightAt(gx, gz)) << dx << ", " << dz;
      }
  }
  for (int k = 0; k < 3; ++k) {
    const int gx = int(c.start[k].x), gz = int(c.start[k].y);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) EXPECT_EQ(heightAt(gx + dx, gz + dz), heightAt(gx, gz)) << "tee " << k;
  }
}

TEST(GeneratedTerrain, GreensHaveCollarsToChipFrom) {
  // Within 10 yards of a green, away from its bunkers, the ground is fit to stand on: an island
  // green's collar lies at its level before the bank down to the water.
  int n = 0;
  const auto steep = [](const Measured& m) { return share(m.figures.collarOver15, m.figures.collar); };
  const std::string list = worst([&](const Measured& m) { return steep(m) > 0.02; }, steep, &n);
  EXPECT_EQ(n, 0) << n << " holes have more than 2 % of the ground round their greens steeper than 15 %: " << list;
}

TEST(GeneratedTerrain, TheBoardBeyondPlayGoesOnAsLandOrWater) {
  // Past the point lookup's reach the land keeps some relief (no shelf at one height), and the
  // outer rows and columns have no walls.
  int n = 0;
  std::string list = worst([](const Measured& m) { return m.figures.outerLand >= 100 && m.figures.outerHeights < 2; },
                           [](const Measured& m) { return -m.figures.outerHeights; }, &n);
  EXPECT_EQ(n, 0) << n << " holes have their land flat past the lookup's reach (heights there): " << list;
  list = worst([](const Measured& m) { return m.figures.outerSteepest > 1.0; },
               [](const Measured& m) { return m.figures.outerSteepest; }, &n);
  EXPECT_EQ(n, 0) << n << " holes have walls between play and the board's edges (steepest): " << list;
}
