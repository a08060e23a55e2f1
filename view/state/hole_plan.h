// Which holes a round plays, and in which order the golfers tee off.
#pragma once

namespace view {

// Round types.
enum RoundType : int {
  kEighteenHoles = 0,
  kFrontNine = 1,
  kBackNine = 2,
  kPracticeHole = 3,
  kDrivingRange = 10,
  kHoleList = 20,  // a list of (course, hole) pairs: random, or the hardest holes
};

constexpr int kHardestHolesCourse = 81;   // the fixed hardest-holes list
constexpr int kFirstHolesCourse = 82;     // hole 1 of courses 1-18
constexpr int kRangeCourse = 99;
constexpr int kMaxRandomCourses = 34;

// First hole and the hole number at which the round ends, by round type.
struct HolePlan {
  int levelNumber = 1;
  int levelEnd = 19;
};
HolePlan holesToPlay(int type, int practiceHole);

// Draws the random list of 20 (course, hole) pairs, all different, from courses 1..maxCourses
// (taken as 1 when below 1 and as 34 when above). The list is drawn whole and drawn again until
// no pair repeats, with rand(): holes rand() % 18 + 1, courses rand() % N + 1. With one course
// there are only 18 pairs: its holes are then shuffled into the first 18 places and the last two
// are left empty (0, 0; a round never reaches them).
void drawRandomHoleList(int maxCourses, int (&levels)[20], int (&courses)[20]);

// The fixed lists of courses 81 and 82 (18 pairs; places 18 and 19 are zero).
void hardestHoleList(int (&levels)[20], int (&courses)[20]);
void firstHolesList(int (&levels)[20], int (&courses)[20]);

// 1 + the last place of (course, levelNumber) in the list, or 0 when it is not there.
int returnIndex(const int (&levels)[20], const int (&courses)[20], int levelNumber, int course);

// Sorts the order of play after a hole: ascending by the hole's score, ties kept in the previous
// order. score[p] is the score of player p on the hole just played; lastOrder is read and
// rewritten (lastOrder[p] = place of p). Only the first `players` entries (1-4) are used.
void sortOrderOfPlay(int players, const int* score, int (&lastOrder)[4]);

}  // namespace view
