#include "tools/coursegen/catalogue.h"

#include "app/catalogue/catalogue.h"

namespace coursegen {
namespace {

// A course's style starts from its catalogue entry: name and default season.
CourseStyle S(int number) {
  CourseStyle s;
  s.number = number;
  const catalogue::CourseEntry* entry = catalogue::findCourse(number);
  s.name = entry->name.c_str();
  s.season = entry->season;
  return s;
}

// The driving range is no course of the catalogue.
CourseStyle rangeStyle() {
  CourseStyle s;
  s.number = kRangeCourse;
  s.name = "Driving Range";
  s.season = 0;
  return s;
}

std::vector<CourseStyle> makeStyles() {
  std::vector<CourseStyle> v;
  CourseStyle s;
  // Each course gets its own terrain, trees, water, bunkering and widths.
  s = S(1); s.hills = 4; s.trees = 0.6f; s.pines = 0.2f; s.water = 0.25f; s.fairway = 40; s.length = 0.55f; v.push_back(s);
  s = S(2); s.hills = 5; s.hillScale = 70; s.trees = 0.25f; s.pines = 0.5f; s.water = 0.7f; s.waterKind = 3; s.bunkers = 1.2f; s.fairway = 36; v.push_back(s);
  s = S(3); s.hills = 6; s.hillScale = 60; s.trees = 0.12f; s.bushes = 0.8f; s.water = 0.1f; s.waste = true; s.bunkers = 1.3f; s.fairway = 32; s.length = 0.6f; v.push_back(s);
  s = S(4); s.hills = 3; s.hillScale = 120; s.trees = 0.45f; s.pines = 0.1f; s.water = 0.3f; s.waterKind = 2; s.fairway = 42; s.dogleg = 0.3f; v.push_back(s);
  s = S(5); s.hills = 3; s.trees = 0.35f; s.pines = 0.2f; s.bushes = 0.4f; s.water = 0.95f; s.waterKind = 4; s.fairway = 30; s.green = 12; s.length = 0.45f; v.push_back(s);
  s = S(6); s.hills = 7; s.hillScale = 110; s.trees = 0.2f; s.pines = 0.3f; s.bushes = 0.7f; s.water = 0.15f; s.waste = true; s.fairway = 44; s.length = 0.35f; v.push_back(s);
  s = S(7); s.hills = 9; s.hillScale = 70; s.trees = 0.8f; s.pines = 0.6f; s.water = 0.2f; s.waterKind = 2; s.fairway = 28; s.green = 12; s.length = 0.6f; s.dogleg = 0.7f; v.push_back(s);
  s = S(8); s.hills = 4; s.hillScale = 100; s.trees = 0.55f; s.pines = 0.15f; s.water = 0.35f; s.waterKind = 2; s.fairway = 30; s.length = 0.7f; s.dogleg = 0.95f; v.push_back(s);
  s = S(9); s.hills = 3; s.trees = 0.7f; s.pines = 0.3f; s.water = 0.3f; s.waterKind = 1; s.bunkers = 1.3f; s.green = 13; s.length = 0.3f; v.push_back(s);
  s = S(10); s.hills = 8; s.hillScale = 65; s.trees = 0.3f; s.pines = 0.7f; s.water = 0.6f; s.waterKind = 3; s.fairway = 34; v.push_back(s);
  s = S(11); s.hills = 6; s.hillScale = 110; s.trees = 0.85f; s.pines = 0.75f; s.bushes = 0.35f; s.water = 0.3f; s.waterKind = 2; s.bunkers = 0.8f; s.fairway = 46; s.green = 16; s.length = 0.75f; v.push_back(s);
  s = S(12); s.hills = 4; s.trees = 0.65f; s.pines = 0.25f; s.water = 0.35f; s.waterKind = 1; s.fairway = 38; s.green = 16; v.push_back(s);
  s = S(13); s.hills = 5; s.hillScale = 50; s.trees = 0.1f; s.pines = 0.0f; s.bushes = 0.7f; s.water = 0.1f; s.waste = true; s.potBunkers = true; s.bunkers = 1.3f; s.fairway = 40; v.push_back(s);
  s = S(14); s.hills = 3; s.hillScale = 40; s.trees = 0.03f; s.bushes = 0.9f; s.water = 0.1f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.6f; s.fairway = 48; s.green = 17; s.dogleg = 0.2f; v.push_back(s);
  s = S(15); s.hills = 2.5f; s.trees = 0.3f; s.pines = 0.1f; s.bushes = 0.5f; s.water = 0.95f; s.waterKind = 4; s.fairway = 28; s.green = 12; s.length = 0.5f; v.push_back(s);
  s = S(16); s.hills = 2; s.trees = 0.45f; s.pines = 0.2f; s.water = 0.7f; s.waterKind = 1; s.bunkers = 0.6f; s.fairway = 46; s.length = 0.3f; s.dogleg = 0.3f; v.push_back(s);
  s = S(17); s.hills = 3.5f; s.hillScale = 45; s.trees = 0.04f; s.bushes = 0.9f; s.water = 0.15f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.4f; s.fairway = 44; s.green = 16; v.push_back(s);
  s = S(18); s.hills = 6; s.hillScale = 80; s.trees = 0.75f; s.pines = 0.4f; s.water = 0.3f; s.bunkers = 1.2f; s.fairway = 30; s.green = 13; s.length = 0.7f; s.dogleg = 0.7f; v.push_back(s);
  s = S(19); s.hills = 2.5f; s.trees = 0.5f; s.pines = 0.15f; s.water = 0.2f; s.waterKind = 1; s.bunkers = 0.7f; s.fairway = 50; s.green = 17; s.length = 0.35f; s.dogleg = 0.25f; v.push_back(s);
  s = S(20); s.hills = 5; s.trees = 0.95f; s.pines = 0.5f; s.water = 0.25f; s.waterKind = 2; s.fairway = 32; s.length = 0.6f; s.dogleg = 0.6f; v.push_back(s);
  s = S(21); s.hills = 7; s.hillScale = 90; s.trees = 0.35f; s.pines = 0.85f; s.water = 0.55f; s.waterKind = 3; s.bunkers = 1.2f; s.fairway = 36; s.length = 0.7f; v.push_back(s);
  s = S(22); s.hills = 3; s.trees = 0.5f; s.pines = 0.3f; s.water = 0.85f; s.waterKind = 1; s.fairway = 34; s.length = 0.7f; v.push_back(s);
  s = S(23); s.hills = 10; s.hillScale = 75; s.trees = 0.8f; s.pines = 0.9f; s.water = 0.25f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.6f; v.push_back(s);
  s = S(24); s.hills = 3.5f; s.trees = 0.45f; s.pines = 0.05f; s.water = 0.1f; s.bunkers = 2.0f; s.fairway = 34; s.green = 15; s.length = 0.65f; v.push_back(s);
  s = S(25); s.hills = 11; s.hillScale = 85; s.trees = 0.6f; s.pines = 0.35f; s.water = 0.2f; s.fairway = 34; s.dogleg = 0.75f; v.push_back(s);
  s = S(26); s.hills = 1.5f; s.hillScale = 130; s.trees = 0.35f; s.pines = 0.6f; s.water = 0.15f; s.waterKind = 1; s.bunkers = 0.5f; s.fairway = 56; s.green = 18; s.length = 0.2f; s.dogleg = 0.15f; v.push_back(s);
  s = S(27); s.hills = 6; s.hillScale = 120; s.trees = 0.6f; s.pines = 0.4f; s.water = 0.8f; s.waterKind = 5; s.fairway = 40; s.length = 0.6f; s.dogleg = 0.6f; v.push_back(s);
  s = S(28); s.hills = 3; s.hillScale = 35; s.trees = 0.02f; s.bushes = 1.0f; s.water = 0.12f; s.waterKind = 2; s.potBunkers = true; s.bunkers = 1.8f; s.fairway = 52; s.green = 19; s.dogleg = 0.2f; v.push_back(s);
  s = S(29); s.hills = 9; s.hillScale = 100; s.trees = 0.55f; s.pines = 0.45f; s.water = 0.2f; s.fairway = 36; s.length = 0.55f; v.push_back(s);
  s = S(30); s.hills = 2; s.trees = 0.5f; s.pines = 0.55f; s.water = 0.75f; s.waterKind = 4; s.bunkers = 1.1f; s.fairway = 36; s.green = 14; v.push_back(s);
  s = S(31); s.hills = 5; s.trees = 0.6f; s.pines = 0.35f; s.water = 0.3f; s.fairway = 38; s.length = 0.55f; v.push_back(s);
  s = S(32); s.hills = 8; s.hillScale = 80; s.trees = 0.9f; s.pines = 0.1f; s.water = 0.2f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.65f; v.push_back(s);
  s = S(33); s.hills = 4; s.trees = 0.7f; s.pines = 0.2f; s.water = 0.15f; s.bunkers = 1.5f; s.fairway = 34; s.green = 13; v.push_back(s);
  s = S(34); s.hills = 4; s.hillScale = 70; s.trees = 0.4f; s.pines = 0.5f; s.water = 0.6f; s.waterKind = 3; s.fairway = 38; s.length = 0.65f; v.push_back(s);
  s = S(50); s.hills = 10; s.hillScale = 70; s.trees = 0.85f; s.pines = 0.95f; s.bushes = 0.15f; s.water = 0.2f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.85f; v.push_back(s);
  s = rangeStyle(); s.hills = 1.5f; s.trees = 0.5f; s.pines = 0.3f; s.water = 0.0f; s.fairway = 200; v.push_back(s);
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
  return catalogue::parOf(course, hole);
}

bool reusesFrontNine(int course) {
  const catalogue::CourseEntry* entry = catalogue::findCourse(course);
  return entry && entry->hasHoleFiles && entry->reusesFrontNine;
}

std::vector<CatalogueHole> allHoles() {
  std::vector<CatalogueHole> holes;
  auto addCourse = [&](int course) {
    const int last = reusesFrontNine(course) ? 9 : 18;
    for (int h = 1; h <= last; ++h) holes.push_back({course, h, parOf(course, h)});
  };
  for (const catalogue::CourseEntry& course : catalogue::courses()) addCourse(course.number);
  holes.push_back({kRangeCourse, 1, parOf(kRangeCourse, 1)});
  return holes;
}

std::vector<std::pair<int, int>> markerOrder() {
  std::vector<std::pair<int, int>> order;
  for (const catalogue::CourseEntry& course : catalogue::courses())
    for (int h = 1; h <= 18; ++h) order.emplace_back(course.number, h);
  order.emplace_back(kRangeCourse, 1);
  return order;
}

}  // namespace coursegen
