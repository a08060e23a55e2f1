#include "tools/coursegen/catalogue.h"

#include <array>

namespace coursegen {
namespace {

struct ParRow {
  int course;
  std::array<int, 18> pars;
};

const ParRow kPars[] = {
    {1, {4, 4, 5, 5, 4, 3, 3, 5, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5}},
    {2, {4, 3, 4, 4, 5, 4, 4, 4, 3, 4, 5, 4, 5, 4, 4, 3, 3, 3}},
    {3, {3, 4, 5, 5, 3, 4, 4, 4, 4, 3, 4, 4, 5, 3, 3, 4, 4, 5}},
    {4, {4, 3, 4, 3, 4, 4, 3, 4, 3, 4, 4, 5, 4, 4, 5, 4, 4, 5}},
    {5, {3, 3, 4, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3, 3, 4, 3, 4, 4}},
    {6, {3, 3, 4, 4, 3, 4, 3, 4, 4, 4, 3, 3, 3, 4, 3, 3, 4, 4}},
    {7, {4, 4, 3, 5, 4, 4, 3, 5, 4, 4, 3, 4, 3, 4, 4, 4, 4, 5}},
    {8, {5, 4, 5, 4, 5, 3, 4, 4, 5, 4, 4, 4, 4, 4, 4, 5, 4, 4}},
    {9, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {10, {4, 5, 4, 4, 3, 5, 3, 4, 4, 4, 4, 3, 4, 5, 4, 4, 3, 5}},
    {11, {4, 5, 4, 3, 4, 3, 4, 5, 4, 4, 4, 3, 5, 4, 5, 3, 4, 4}},
    {12, {4, 3, 5, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 5}},
    {13, {5, 4, 4, 3, 3, 3, 4, 4, 4, 5, 4, 4, 5, 3, 4, 3, 4, 4}},
    {14, {4, 4, 5, 4, 3, 4, 4, 4, 3, 4, 4, 5, 3, 4, 4, 4, 3, 4}},
    {15, {3, 4, 4, 4, 3, 4, 3, 4, 5, 4, 4, 3, 3, 4, 3, 3, 3, 5}},
    {16, {3, 3, 3, 4, 5, 3, 3, 4, 4, 5, 5, 4, 5, 4, 5, 5, 4, 5}},
    {17, {4, 4, 5, 4, 3, 5, 4, 4, 3, 4, 5, 5, 3, 4, 4, 4, 3, 4}},
    {18, {4, 5, 3, 5, 4, 4, 5, 4, 4, 3, 4, 4, 5, 5, 3, 4, 4, 4}},
    {19, {5, 3, 4, 4, 5, 4, 4, 3, 4, 4, 4, 5, 3, 5, 3, 4, 3, 5}},
    {20, {4, 3, 4, 5, 5, 3, 5, 3, 5, 3, 4, 5, 4, 4, 3, 4, 5, 4}},
    {21, {4, 4, 3, 4, 4, 5, 4, 3, 5, 4, 3, 4, 5, 4, 4, 3, 4, 5}},
    {22, {5, 3, 5, 3, 5, 4, 4, 5, 4, 3, 4, 3, 4, 5, 5, 5, 3, 5}},
    {23, {5, 3, 4, 4, 3, 5, 4, 3, 4, 4, 4, 3, 5, 4, 4, 3, 4, 4}},
    {24, {4, 4, 4, 5, 4, 3, 5, 3, 5, 4, 4, 5, 3, 4, 5, 4, 3, 4}},
    {25, {3, 4, 4, 4, 4, 5, 4, 3, 3, 4, 4, 3, 5, 4, 4, 5, 4, 4}},
    {26, {3, 4, 3, 4, 4, 3, 4, 4, 4, 3, 3, 4, 4, 4, 3, 4, 5, 4}},
    {27, {4, 4, 3, 4, 4, 5, 3, 5, 3, 5, 5, 7, 5, 7, 7, 8, 7, 8}},
    {28, {4, 4, 4, 4, 5, 4, 4, 3, 4, 4, 3, 4, 4, 5, 4, 4, 4, 4}},
    {29, {4, 5, 4, 4, 3, 4, 4, 5, 4, 3, 4, 4, 4, 3, 4, 4, 4, 5}},
    {30, {4, 5, 3, 4, 4, 4, 4, 3, 5, 4, 5, 4, 3, 4, 4, 5, 3, 4}},
    {31, {5, 3, 4, 4, 4, 4, 5, 3, 4, 3, 5, 5, 3, 4, 4, 3, 4, 5}},
    {32, {4, 4, 3, 5, 4, 4, 4, 3, 4, 4, 4, 4, 5, 3, 4, 4, 3, 4}},
    {33, {4, 4, 3, 4, 4, 3, 4, 5, 4, 4, 4, 3, 5, 4, 4, 4, 4, 4}},
    {34, {4, 3, 4, 4, 4, 5, 4, 3, 5, 4, 3, 4, 3, 5, 4, 4, 5, 5}},
    {50, {4, 3, 4, 3, 4, 5, 4, 3, 5, 4, 3, 4, 3, 4, 5, 4, 3, 5}},
};

CourseStyle S(int number, const char* name, int season) {
  CourseStyle s;
  s.number = number;
  s.name = name;
  s.season = season;
  return s;
}

std::vector<CourseStyle> makeStyles() {
  std::vector<CourseStyle> v;
  CourseStyle s;
  // Each course gets its own terrain, trees, water, bunkering and widths.
  s = S(1, "Tarnwick Classic", 3); s.hills = 4; s.trees = 0.6f; s.pines = 0.2f; s.water = 0.25f; s.fairway = 40; s.length = 0.55f; v.push_back(s);
  s = S(2, "Breaker's Coast", 0); s.hills = 5; s.hillScale = 70; s.trees = 0.25f; s.pines = 0.5f; s.water = 0.7f; s.waterKind = 3; s.bunkers = 1.2f; s.fairway = 36; v.push_back(s);
  s = S(3, "Rattlesnake", 0); s.hills = 6; s.hillScale = 60; s.trees = 0.12f; s.bushes = 0.8f; s.water = 0.1f; s.waste = true; s.bunkers = 1.3f; s.fairway = 32; s.length = 0.6f; v.push_back(s);
  s = S(4, "Morrowsfield", 2); s.hills = 3; s.hillScale = 120; s.trees = 0.45f; s.pines = 0.1f; s.water = 0.3f; s.waterKind = 2; s.fairway = 42; s.dogleg = 0.3f; v.push_back(s);
  s = S(5, "Isle West", 0); s.hills = 3; s.trees = 0.35f; s.pines = 0.2f; s.bushes = 0.4f; s.water = 0.95f; s.waterKind = 4; s.fairway = 30; s.green = 12; s.length = 0.45f; v.push_back(s);
  s = S(6, "San Jacinto", 0); s.hills = 7; s.hillScale = 110; s.trees = 0.2f; s.pines = 0.3f; s.bushes = 0.7f; s.water = 0.15f; s.waste = true; s.fairway = 44; s.length = 0.35f; v.push_back(s);
  s = S(7, "Rocky Grove", 0); s.hills = 9; s.hillScale = 70; s.trees = 0.8f; s.pines = 0.6f; s.water = 0.2f; s.waterKind = 2; s.fairway = 28; s.green = 12; s.length = 0.6f; s.dogleg = 0.7f; v.push_back(s);
  s = S(8, "Winding Meadows", 3); s.hills = 4; s.hillScale = 100; s.trees = 0.55f; s.pines = 0.15f; s.water = 0.35f; s.waterKind = 2; s.fairway = 30; s.length = 0.7f; s.dogleg = 0.95f; v.push_back(s);
  s = S(9, "Iron Wood (9 Hole)", 0); s.hills = 3; s.trees = 0.7f; s.pines = 0.3f; s.water = 0.3f; s.waterKind = 1; s.bunkers = 1.3f; s.green = 13; s.length = 0.3f; v.push_back(s);
  s = S(10, "Rocky Coast", 2); s.hills = 8; s.hillScale = 65; s.trees = 0.3f; s.pines = 0.7f; s.water = 0.6f; s.waterKind = 3; s.fairway = 34; v.push_back(s);
  s = S(11, "Augusta", 0); s.hills = 6; s.hillScale = 110; s.trees = 0.85f; s.pines = 0.75f; s.bushes = 0.35f; s.water = 0.3f; s.waterKind = 2; s.bunkers = 0.8f; s.fairway = 46; s.green = 16; s.length = 0.75f; v.push_back(s);
  s = S(12, "Emerald Greens", 2); s.hills = 4; s.trees = 0.65f; s.pines = 0.25f; s.water = 0.35f; s.waterKind = 1; s.fairway = 38; s.green = 16; v.push_back(s);
  s = S(13, "Moroccan Links", 0); s.hills = 5; s.hillScale = 50; s.trees = 0.1f; s.pines = 0.0f; s.bushes = 0.7f; s.water = 0.1f; s.waste = true; s.potBunkers = true; s.bunkers = 1.3f; s.fairway = 40; v.push_back(s);
  s = S(14, "St. Andrew's New Course", 3); s.hills = 3; s.hillScale = 40; s.trees = 0.03f; s.bushes = 0.9f; s.water = 0.1f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.6f; s.fairway = 48; s.green = 17; s.dogleg = 0.2f; v.push_back(s);
  s = S(15, "Isle South", 0); s.hills = 2.5f; s.trees = 0.3f; s.pines = 0.1f; s.bushes = 0.5f; s.water = 0.95f; s.waterKind = 4; s.fairway = 28; s.green = 12; s.length = 0.5f; v.push_back(s);
  s = S(16, "Lakeside Municipal", 0); s.hills = 2; s.trees = 0.45f; s.pines = 0.2f; s.water = 0.7f; s.waterKind = 1; s.bunkers = 0.6f; s.fairway = 46; s.length = 0.3f; s.dogleg = 0.3f; v.push_back(s);
  s = S(17, "St. Andrew's Jubilee Course", 3); s.hills = 3.5f; s.hillScale = 45; s.trees = 0.04f; s.bushes = 0.9f; s.water = 0.15f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.4f; s.fairway = 44; s.green = 16; v.push_back(s);
  s = S(18, "Ashdown Country Club", 2); s.hills = 6; s.hillScale = 80; s.trees = 0.75f; s.pines = 0.4f; s.water = 0.3f; s.bunkers = 1.2f; s.fairway = 30; s.green = 13; s.length = 0.7f; s.dogleg = 0.7f; v.push_back(s);
  s = S(19, "Beauregard Country Club", 0); s.hills = 2.5f; s.trees = 0.5f; s.pines = 0.15f; s.water = 0.2f; s.waterKind = 1; s.bunkers = 0.7f; s.fairway = 50; s.green = 17; s.length = 0.35f; s.dogleg = 0.25f; v.push_back(s);
  s = S(20, "Ravenswood", 3); s.hills = 5; s.trees = 0.95f; s.pines = 0.5f; s.water = 0.25f; s.waterKind = 2; s.fairway = 32; s.length = 0.6f; s.dogleg = 0.6f; v.push_back(s);
  s = S(21, "Torrey Pines South", 2); s.hills = 7; s.hillScale = 90; s.trees = 0.35f; s.pines = 0.85f; s.water = 0.55f; s.waterKind = 3; s.bunkers = 1.2f; s.fairway = 36; s.length = 0.7f; v.push_back(s);
  s = S(22, "Grand Lake", 0); s.hills = 3; s.trees = 0.5f; s.pines = 0.3f; s.water = 0.85f; s.waterKind = 1; s.fairway = 34; s.length = 0.7f; v.push_back(s);
  s = S(23, "Badger Pass", 0); s.hills = 10; s.hillScale = 75; s.trees = 0.8f; s.pines = 0.9f; s.water = 0.25f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.6f; v.push_back(s);
  s = S(24, "Oakmont Country Club", 2); s.hills = 3.5f; s.trees = 0.45f; s.pines = 0.05f; s.water = 0.1f; s.bunkers = 2.0f; s.fairway = 34; s.green = 15; s.length = 0.65f; v.push_back(s);
  s = S(25, "Blind Man's Bluff", 3); s.hills = 11; s.hillScale = 85; s.trees = 0.6f; s.pines = 0.35f; s.water = 0.2f; s.fairway = 34; s.dogleg = 0.75f; v.push_back(s);
  s = S(26, "The Big Easy", 1); s.hills = 1.5f; s.hillScale = 130; s.trees = 0.35f; s.pines = 0.6f; s.water = 0.15f; s.waterKind = 1; s.bunkers = 0.5f; s.fairway = 56; s.green = 18; s.length = 0.2f; s.dogleg = 0.15f; v.push_back(s);
  s = S(27, "Long Shot", 0); s.hills = 6; s.hillScale = 120; s.trees = 0.6f; s.pines = 0.4f; s.water = 0.8f; s.waterKind = 5; s.fairway = 40; s.length = 0.6f; s.dogleg = 0.6f; v.push_back(s);
  s = S(28, "St. Andrew's Old Course", 3); s.hills = 3; s.hillScale = 35; s.trees = 0.02f; s.bushes = 1.0f; s.water = 0.12f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.8f; s.fairway = 52; s.green = 19; s.dogleg = 0.2f; v.push_back(s);
  s = S(29, "Hammond Heights", 0); s.hills = 9; s.hillScale = 100; s.trees = 0.55f; s.pines = 0.45f; s.water = 0.2f; s.fairway = 36; s.length = 0.55f; v.push_back(s);
  s = S(30, "TPC Sawgrass", 0); s.hills = 2; s.trees = 0.5f; s.pines = 0.55f; s.water = 0.75f; s.waterKind = 4; s.bunkers = 1.1f; s.fairway = 36; s.green = 14; v.push_back(s);
  s = S(31, "Iron Bear Country Club", 2); s.hills = 5; s.trees = 0.6f; s.pines = 0.35f; s.water = 0.3f; s.fairway = 38; s.length = 0.55f; v.push_back(s);
  s = S(32, "Maple Ridge", 0); s.hills = 8; s.hillScale = 80; s.trees = 0.9f; s.pines = 0.1f; s.water = 0.2f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.65f; v.push_back(s);
  s = S(33, "Inverness Club", 3); s.hills = 4; s.trees = 0.7f; s.pines = 0.2f; s.water = 0.15f; s.bunkers = 1.5f; s.fairway = 34; s.green = 13; v.push_back(s);
  s = S(34, "Port O'Brien Municipal", 0); s.hills = 4; s.hillScale = 70; s.trees = 0.4f; s.pines = 0.5f; s.water = 0.6f; s.waterKind = 3; s.fairway = 38; s.length = 0.65f; v.push_back(s);
  s = S(50, "Snowflake Ridge (9 Hole)", 1); s.hills = 10; s.hillScale = 70; s.trees = 0.85f; s.pines = 0.95f; s.bushes = 0.15f; s.water = 0.2f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.85f; v.push_back(s);
  s = S(99, "Driving Range", 0); s.hills = 1.5f; s.trees = 0.5f; s.pines = 0.3f; s.water = 0.0f; s.fairway = 200; v.push_back(s);
  return v;
}

}  // namespace

const CourseStyle& courseStyle(int course) {
  static const std::vector<CourseStyle> styles = makeStyles();
  for (const CourseStyle& s : styles)
    if (s.number == course) return s;
  return styles.front();
}

int parOf(int course, int hole) {
  if (course == kRangeCourse) return hole == 1 ? 3 : 0;
  if (hole < 1 || hole > 18) return 0;
  for (const ParRow& row : kPars)
    if (row.course == course) return row.pars[hole - 1];
  return 0;
}

bool reusesFrontNine(int course) { return course == 9 || course == 50; }

std::vector<CatalogueHole> allHoles() {
  std::vector<CatalogueHole> holes;
  auto addCourse = [&](int course) {
    const int last = reusesFrontNine(course) ? 9 : 18;
    for (int h = 1; h <= last; ++h) holes.push_back({course, h, parOf(course, h)});
  };
  for (int c = 1; c <= 34; ++c) addCourse(c);
  addCourse(50);
  holes.push_back({kRangeCourse, 1, parOf(kRangeCourse, 1)});
  return holes;
}

std::vector<std::pair<int, int>> markerOrder() {
  std::vector<std::pair<int, int>> order;
  for (int c = 1; c <= 34; ++c)
    for (int h = 1; h <= 18; ++h) order.emplace_back(c, h);
  for (int h = 1; h <= 18; ++h) order.emplace_back(50, h);
  order.emplace_back(kRangeCourse, 1);
  return order;
}

}  // namespace coursegen
