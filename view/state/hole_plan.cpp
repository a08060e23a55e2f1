/*
 * Chooses the holes of a round and the tee-off order. holesToPlay gives the first hole and the
 * stop hole. The list builders fill paired levels/courses arrays of 20 places, which returnIndex
 * searches. sortOrderOfPlay rewrites each player's place after a hole.
 */
#include "view/state/hole_plan.h"

#include <algorithm>
#include <cstdlib>

namespace view {

// levelEnd itself is not played: front nine {1, 10} covers holes 1-9.
HolePlan holesToPlay(int type, int practiceHole) {
  switch (type) {
    case kFrontNine: return {1, 10};
    case kBackNine: return {10, 19};
    case kPracticeHole: return {practiceHole, 19};
    case kDrivingRange: return {1, 2};
    case kHoleList: return {1, 100};  // the first entry of the list replaces the hole
    default: return {1, 19};
  }
}

void drawRandomHoleList(int maxCourses, int (&levels)[20], int (&courses)[20]) {
  const int n = std::clamp(maxCourses, 1, kMaxRandomCourses);
  if (n == 1) {
    int holes[18];
    for (int i = 0; i < 18; ++i) holes[i] = i + 1;
    // Fisher-Yates shuffle: each place from 17 down swaps with a random place at or below it.
    for (int i = 17; i > 0; --i) std::swap(holes[i], holes[rand() % (i + 1)]);
    for (int k = 0; k < 20; ++k) {
      levels[k] = k < 18 ? holes[k] : 0;
      courses[k] = k < 18 ? 1 : 0;
    }
    return;
  }
  bool repeat = true;
  // With n of 2 or more there are at least 36 pairs, so the redraw can end; the break only leaves
  // the inner loop, and !repeat stops the outer one.
  while (repeat) {
    for (int k = 0; k < 20; ++k) {
      levels[k] = rand() % 18 + 1;
      courses[k] = rand() % n + 1;
    }
    repeat = false;
    for (int i = 0; i < 20 && !repeat; ++i)
      for (int j = i + 1; j < 20; ++j)
        if (levels[i] == levels[j] && courses[i] == courses[j]) {
          repeat = true;
          break;
        }
  }
}

void hardestHoleList(int (&levels)[20], int (&courses)[20]) {
  static const int kPairs[18][2] = {{1, 6},   {15, 14}, {1, 14},  {13, 9}, {9, 8},   {12, 8},
                                    {8, 10},  {12, 16}, {13, 2},  {15, 18}, {14, 8}, {15, 15},
                                    {7, 9},   {11, 14}, {50, 16}, {8, 5},  {15, 6},  {15, 16}};
  for (int k = 0; k < 20; ++k) {
    courses[k] = k < 18 ? kPairs[k][0] : 0;
    levels[k] = k < 18 ? kPairs[k][1] : 0;
  }
}

void firstHolesList(int (&levels)[20], int (&courses)[20]) {
  for (int k = 0; k < 20; ++k) {
    courses[k] = k < 18 ? k + 1 : 0;
    levels[k] = k < 18 ? 1 : 0;
  }
}

int returnIndex(const int (&levels)[20], const int (&courses)[20], int levelNumber, int course) {
  int found = 0;
  // There is no break, so a later match overwrites an earlier one.
  for (int k = 0; k < 20; ++k)
    if (levels[k] == levelNumber && courses[k] == course) found = k + 1;
  return found;
}

void sortOrderOfPlay(int players, const int* score, int (&lastOrder)[4]) {
  players = std::clamp(players, 1, 4);
  int s[4], order[4], id[4];
  for (int p = 0; p < players; ++p) {
    s[p] = score[p];
    order[p] = lastOrder[p];
    id[p] = p;
  }
  // The exact double loop the order has always been sorted with.
  for (int i = 0; i < players; ++i)
    for (int j = 0; j < players; ++j)
      if (s[i] < s[j] || (s[i] == s[j] && order[i] < order[j])) {
        std::swap(s[i], s[j]);
        std::swap(order[i], order[j]);
        std::swap(id[i], id[j]);
      }
  // Scores {5, 3, 5} with lastOrder {0, 1, 2} sort to ids 1, 0, 2, giving lastOrder {1, 0, 2}.
  for (int k = 0; k < players; ++k) lastOrder[id[k]] = k;
}

}  // namespace view
