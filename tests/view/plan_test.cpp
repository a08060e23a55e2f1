// Which holes a round plays and who tees off first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "view/state/hole_plan.h"

// holesToPlay maps a round type to its first hole and end. Type 0 gives 1 and 19, type 1 gives 1
// and 10, and type 2 gives 10 and 19. Type 3 starts at the practice hole (7 here) and ends at 19.
// Type 10 gives 1 and 2, and type 20 gives 1 and 100.
TEST(HolePlan, FirstHoleAndEndByRoundType) {
  const struct {
    int type, practice, first, end;
  } cases[] = {{0, 5, 1, 19}, {1, 5, 1, 10}, {2, 5, 10, 19}, {3, 7, 7, 19}, {10, 5, 1, 2}, {20, 5, 1, 100}};
  for (const auto& c : cases) {
    const view::HolePlan p = view::holesToPlay(c.type, c.practice);
    EXPECT_EQ(p.levelNumber, c.first) << c.type;
    EXPECT_EQ(p.levelEnd, c.end) << c.type;
  }
}

// Course counts are clamped to 1..34, as n does here. With one course only its 18 holes are
// available, so only 18 distinct pairs are checked instead of 20.
TEST(HolePlan, RandomListHasTwentyDifferentPairsFromTheCoursesThereAre) {
  for (int maxCourses : {34, 50, 2, 1, 0, -3}) {
    // Reseeding for each count makes every run of the test draw the same lists.
    srand(7);
    int levels[20], courses[20];
    view::drawRandomHoleList(maxCourses, levels, courses);  // terminates for every count
    const int n = maxCourses < 1 ? 1 : (maxCourses > 34 ? 34 : maxCourses);
    std::set<std::pair<int, int>> pairs;
    const int used = n == 1 ? 18 : 20;
    for (int k = 0; k < used; ++k) {
      EXPECT_GE(levels[k], 1);
      EXPECT_LE(levels[k], 18);
      EXPECT_GE(courses[k], 1);
      EXPECT_LE(courses[k], n) << "max courses " << maxCourses;
      pairs.insert({courses[k], levels[k]});
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), used) << "max courses " << maxCourses;
  }
}

TEST(HolePlan, RandomListRepeatsForTheSameSeed) {
  int a[20], b[20], c[20], d[20];
  srand(99);
  view::drawRandomHoleList(34, a, b);
  srand(99);
  view::drawRandomHoleList(34, c, d);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(a[k], c[k]);
    EXPECT_EQ(b[k], d[k]);
  }
}

TEST(HolePlan, FixedListsAndTheIndexOfAHole) {
  int levels[20], courses[20];
  view::hardestHoleList(levels, courses);
  EXPECT_EQ(courses[0], 1);
  EXPECT_EQ(levels[0], 6);
  EXPECT_EQ(courses[14], 50);
  EXPECT_EQ(levels[14], 16);
  // returnIndex returns the 1-based place of a (level, course) pair, or 0 when the pair is absent.
  // The hardest list's first entry, hole 6 on course 1, gives 1.
  EXPECT_EQ(view::returnIndex(levels, courses, 16, 15), 18);
  EXPECT_EQ(view::returnIndex(levels, courses, 6, 1), 1);
  EXPECT_EQ(view::returnIndex(levels, courses, 1, 1), 0);
  view::firstHolesList(levels, courses);
  for (int k = 0; k < 18; ++k) {
    EXPECT_EQ(courses[k], k + 1);
    EXPECT_EQ(levels[k], 1);
  }
  // The last place wins when a pair stands twice.
  levels[19] = 1;
  courses[19] = 3;
  // The pair now stands at both an earlier place and place 20, and the later one is returned.
  EXPECT_EQ(view::returnIndex(levels, courses, 1, 3), 20);
}

// order[p] is golfer p's place in the order of play. Places are given by ascending score, and a
// tie keeps the golfers' previous relative order. In the fourth row, golfer 1 (score 3) goes
// first. Golfers 2 and 0 tie on 6, and golfer 2 was ahead before, so the result is {2, 0, 1}.
TEST(OrderOfPlay, LowestScoreFirstTiesKeepThePreviousOrder) {
  struct Case {
    int players;
    int score[4];
    int before[4];
    int after[4];
  };
  const Case cases[] = {
      {2, {5, 4}, {0, 1, 2, 3}, {1, 0, 2, 3}},
      {2, {4, 4}, {1, 0, 2, 3}, {1, 0, 2, 3}},
      {3, {6, 3, 6}, {0, 1, 2, 3}, {1, 0, 2, 3}},
      {3, {6, 3, 6}, {2, 1, 0, 3}, {2, 0, 1, 3}},
      {4, {7, 5, 5, 3}, {0, 1, 2, 3}, {3, 1, 2, 0}},
      {1, {9}, {0, 1, 2, 3}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    int order[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
    view::sortOrderOfPlay(c.players, c.score, order);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(order[p], c.after[p]) << "players " << c.players << " golfer " << p;
  }
}
