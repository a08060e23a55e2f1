// What gives each course its character before a hole is drawn: the trees dealt out to the models
// the course wants, and the course plan's lengths, hole shapes and water.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/coursegen/catalogue.h"
#include "tools/coursegen/features.h"

using namespace coursegen;

namespace {

// The loader deals each list out in turn: even entries to the list's first model, odd to its
// second. Model 0 old broadleaf, 1 conifer, 2 and 3 newer broadleaf trees, 4 and 5 bushes.
std::map<std::pair<int, int>, int> modelsAsLoaded(const std::array<std::vector<TreeSpot>, 3>& lists) {
  std::map<std::pair<int, int>, int> at;
  for (int l = 0; l < 3; ++l)
    for (size_t e = 0; e < lists[size_t(l)].size(); ++e)
      at[{lists[size_t(l)][e].x, lists[size_t(l)][e].z}] = 2 * l + int(e % 2);
  return at;
}

std::vector<TreeCandidate> candidates(int conifers, int broadleaf, int bushes) {
  std::vector<TreeCandidate> v;
  uint32_t key = 0;
  auto add = [&](int n, int kind) {
    for (int i = 0; i < n; ++i, ++key) v.push_back({(key * 7919u) % 1000u, int(key), kind, kind});
  };
  add(conifers, TreeCandidate::kConifer);
  add(broadleaf, TreeCandidate::kBroadleaf);
  add(bushes, TreeCandidate::kBush);
  return v;
}

}  // namespace

TEST(CourseTrees, EachPlaceGetsAModelOfTheKindWantedThere) {
  struct Case {
    const char* what;
    int conifers, broadleaf, bushes, cap;
    int wrongAllowed;  // places that must take another tree kind
  };
  const Case cases[] = {
      {"no conifers (desert, maple woods)", 0, 40, 10, 255, 0},
      {"a few conifers among broadleaf trees", 7, 50, 0, 255, 0},
      {"as many conifers as broadleaf", 30, 30, 5, 255, 0},
      {"more conifers than a list can alternate", 60, 20, 0, 255, 20},
      {"only bushes (links)", 0, 0, 33, 255, 0},
      {"full lists", 10, 400, 300, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TreeCandidate> cands = candidates(c.conifers, c.broadleaf, c.bushes);
    const auto lists = arrangeTrees(cands, c.cap);
    for (const auto& l : lists) EXPECT_LE(int(l.size()), c.cap);
    const auto models = modelsAsLoaded(lists);
    int wrong = 0, placed = 0;
    for (const TreeCandidate& t : cands) {
      const auto it = models.find({t.x, t.z});
      if (it == models.end()) continue;
      ++placed;
      const int m = it->second;
      const int kind = m == 1 ? TreeCandidate::kConifer : m >= 4 ? TreeCandidate::kBush : TreeCandidate::kBroadleaf;
      wrong += kind != t.kind;
      // a bush never becomes a tree, nor a tree a bush
      EXPECT_EQ(m >= 4, t.kind == TreeCandidate::kBush) << "place " << t.x;
    }
    EXPECT_EQ(wrong, c.wrongAllowed);
    const int all = c.conifers + c.broadleaf + c.bushes;
    if (c.bushes <= c.cap && c.broadleaf + c.conifers <= c.cap) {
      EXPECT_EQ(placed, all);
    }
  }
}

TEST(CourseTrees, FullListsKeepTheNearestPlaces) {
  std::vector<TreeCandidate> cands;
  for (int i = 0; i < 300; ++i) cands.push_back({uint32_t(1000 - i), i, 0, TreeCandidate::kBush});
  const auto lists = arrangeTrees(cands, 255);
  ASSERT_EQ(lists[2].size(), 255u);
  for (const TreeSpot& s : lists[2]) EXPECT_GE(s.x, 45) << "a far bush kept before a near one";
}

TEST(CoursePlan, IslandCoursesVaryTheirWater) {
  // One or two island greens, and the other holes' water of several kinds.
  for (int course : {5, 15, 30}) {
    std::map<WaterPlan, int> kinds;
    for (int h = 1; h <= 18; ++h) {
      const HolePlan p = planHole({course, h, parOf(course, h)}, courseStyle(course));
      ++kinds[p.water];
    }
    EXPECT_GE(kinds[WaterPlan::island], 1) << "course " << course;
    EXPECT_LE(kinds[WaterPlan::island], 2) << "course " << course;
    kinds.erase(WaterPlan::none);
    EXPECT_GE(kinds.size(), 4u) << "course " << course;
  }
}

TEST(CoursePlan, HoleShapesAreMixedOverTheCatalogue) {
  int drivable = 0, split = 0, cross = 0, centre = 0;
  std::set<int> bothWays;
  for (const CatalogueHole& h : allHoles()) {
    if (h.course == kRangeCourse) continue;
    const HolePlan p = planHole(h, courseStyle(h.course));
    drivable += p.drivable;
    split += p.split;
    cross += p.crossBunkers;
    centre += p.centreBunker;
    if (p.drivable) {
      EXPECT_EQ(h.par, 4);
      EXPECT_GE(p.yards, 290);
      EXPECT_LE(p.yards, 330);
    }
    if (h.par >= 4) bothWays.insert(h.course * 10 + (p.turn > 0 ? 1 : 0));
  }
  EXPECT_GE(drivable, 6);
  EXPECT_GE(split, 4);
  EXPECT_GE(cross, 10);
  EXPECT_GE(centre, 10);
  // every course with par 4s and 5s turns both ways
  for (const CatalogueHole& h : allHoles())
    if (h.par >= 4 && h.course != kRangeCourse) {
      EXPECT_TRUE(bothWays.count(h.course * 10) && bothWays.count(h.course * 10 + 1)) << "course " << h.course;
    }
}
