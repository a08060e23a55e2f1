#include "tools/coursegen/catalogue.h"

#include "course/catalogue/catalogue.h"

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

// Starting points of the characters; each course then sets what its description asks for.
CourseStyle parkland(int number) {
  CourseStyle s = S(number);
  s.character = kParkland;
  s.pines = 0.1f;
  s.bushes = 0.2f;
  s.crossHoles = 1;
  s.centreHoles = 1;
  return s;
}

// Treeless links: dunes (low, short hills), pot bunkers, gorse; bushes but no trees.
CourseStyle links(int number) {
  CourseStyle s = S(number);
  s.character = kLinks;
  s.hills = 3.5f;
  s.hillScale = 38;
  s.trees = 0;
  s.woods = 0;
  s.pines = 0;
  s.bushes = 1;
  s.scrub = 0.35f;
  s.potBunkers = true;
  s.bunkers = 1.5f;
  s.fairway = 48;
  s.green = 17;
  s.dogleg = 0.25f;
  s.water = 0.1f;
  s.waterKind = 2;
  s.drivable = true;
  s.centreHoles = 4;
  s.crossHoles = 2;
  s.dunes = 4;
  return s;
}

// Desert target golf: fairways framed by sandy waste, scrub and a few trees, no conifers.
CourseStyle desert(int number) {
  CourseStyle s = S(number);
  s.character = kDesert;
  s.trees = 0.05f;
  s.woods = 0.02f;
  s.pines = 0;
  s.bushes = 1;
  s.scrub = 0.3f;
  s.waste = true;
  s.water = 0.1f;
  s.waterKind = 1;
  s.crossHoles = 1;
  return s;
}

std::vector<CourseStyle> makeStyles() {
  std::vector<CourseStyle> v;
  CourseStyle s;
  // Gently rolling autumn hardwoods and a few ponds; open, a classic.
  s = parkland(1); s.hills = 4; s.trees = 0.55f; s.woods = 0.45f; s.water = 0.25f; s.waterKind = 1; s.fairway = 40; s.length = 0.3f; s.dogleg = 0.35f; s.drivable = true; s.clearing = 3; v.push_back(s);
  // Cliffs and the ocean on most holes, few trees, deep greenside bunkers.
  s = S(2); s.character = kCoast; s.hills = 5; s.hillScale = 70; s.trees = 0.12f; s.woods = 0.05f; s.pines = 0.4f; s.bushes = 0.7f; s.scrub = 0.15f; s.water = 0.75f; s.waterKind = 3; s.bunkers = 1.5f; s.fairway = 36; s.drivable = true; v.push_back(s);
  // Desert: narrow landing areas, long carries over the waste.
  s = desert(3); s.hills = 6; s.hillScale = 60; s.fairway = 28; s.length = 0.6f; s.bunkers = 1.2f; s.splitHoles = 1; v.push_back(s);
  // Wide, gently sloping fairways; slow creeks in front of many greens.
  s = parkland(4); s.hills = 3; s.hillScale = 120; s.trees = 0.4f; s.woods = 0.35f; s.water = 0.5f; s.waterKind = 2; s.fairway = 46; s.dogleg = 0.3f; s.splitHoles = 1; v.push_back(s);
  // A chain of small islands joined by narrow strips of fairway; water on nearly every shot.
  s = S(5); s.character = kIslands; s.hills = 3; s.trees = 0.2f; s.woods = 0.2f; s.pines = 0; s.bushes = 0.4f; s.water = 1.0f; s.waterKind = 4; s.islandGreens = 2; s.fairway = 26; s.green = 11; s.length = 0.45f; v.push_back(s);
  // Broad fairways between rugged desert hills.
  s = desert(6); s.hills = 7; s.hillScale = 110; s.fairway = 46; s.length = 0.35f; s.drivable = true; v.push_back(s);
  // Steep pine woods, fast creeks, narrow fairways bending sharply.
  s = S(7); s.character = kMountain; s.hills = 9; s.hillScale = 70; s.trees = 0.85f; s.pines = 0.5f; s.bushes = 0.15f; s.water = 0.35f; s.waterKind = 2; s.fairway = 28; s.green = 12; s.length = 0.6f; s.dogleg = 0.8f; v.push_back(s);
  // Autumn meadows: doglegs on nearly every hole, creeks, long and narrow; trees line the holes, little wood.
  s = parkland(8); s.hills = 3; s.hillScale = 100; s.trees = 0.3f; s.woods = 0.08f; s.bushes = 0.45f; s.scrub = 0.05f; s.water = 0.45f; s.waterKind = 2; s.fairway = 30; s.length = 0.2f; s.dogleg = 0.95f; s.crossHoles = 0; s.clearing = 5; v.push_back(s);
  // Nine short par 3s among trees and ponds.
  s = parkland(9); s.hills = 3; s.trees = 0.7f; s.pines = 0.25f; s.water = 0.35f; s.waterKind = 1; s.bunkers = 1.3f; s.green = 13; s.length = 0.3f; v.push_back(s);
  // Pine headlands, rocky inlets and the sea, hilly.
  s = S(10); s.character = kCoast; s.hills = 8; s.hillScale = 65; s.trees = 0.35f; s.woods = 0.3f; s.pines = 0.5f; s.bushes = 0.4f; s.water = 0.6f; s.waterKind = 3; s.fairway = 34; v.push_back(s);
  // Towering pines, wide fairways, large greens, creeks in the lower holes, long.
  s = S(11); s.character = kParkland; s.hills = 6; s.hillScale = 110; s.trees = 0.8f; s.woods = 0.7f; s.pines = 0.5f; s.bushes = 0.3f; s.water = 0.3f; s.waterKind = 2; s.bunkers = 0.8f; s.fairway = 46; s.green = 17; s.length = 0.7f; s.crossHoles = 0; s.drivable = true; v.push_back(s);
  // Tree-lined, quiet ponds, the largest greens: a line of trees, little wood beyond.
  s = parkland(12); s.hills = 3; s.trees = 0.75f; s.woods = 0.15f; s.pines = 0.2f; s.water = 0.4f; s.waterKind = 1; s.fairway = 36; s.green = 19; s.dogleg = 0.3f; s.centreHoles = 0; s.clearing = 3; v.push_back(s);
  // A links on the desert's edge: sandy waste, scrub, pot bunkers.
  s = links(13); s.hills = 4; s.hillScale = 45; s.waste = true; s.scrub = 0.45f; s.water = 0.05f; s.fairway = 40; v.push_back(s);
  // Open links, broad fairways, huge greens.
  s = links(14); s.hills = 3; s.hillScale = 40; s.scrub = 0.25f; s.fairway = 52; s.green = 19; s.bunkers = 1.6f; v.push_back(s);
  // Island greens and island fairways in a warm sea.
  s = S(15); s.character = kIslands; s.hills = 2.5f; s.trees = 0.2f; s.woods = 0.15f; s.pines = 0; s.bushes = 0.5f; s.water = 0.95f; s.waterKind = 4; s.islandGreens = 2; s.fairway = 28; s.green = 12; s.length = 0.5f; v.push_back(s);
  // Flat, wide fairways round a string of lakes; few bunkers.
  s = parkland(16); s.character = kLakes; s.hills = 2; s.trees = 0.45f; s.woods = 0.3f; s.pines = 0.2f; s.water = 0.7f; s.waterKind = 1; s.bunkers = 0.5f; s.fairway = 46; s.length = 0.3f; s.dogleg = 0.3f; s.crossHoles = 0; s.centreHoles = 0; s.clearing = 3; v.push_back(s);
  // Rumpled seaside links, pot bunkers, wide greens.
  s = links(17); s.hills = 3.5f; s.hillScale = 34; s.water = 0.2f; s.waterKind = 3; s.fairway = 44; s.green = 16; v.push_back(s);
  // Long, hilly, narrow fairways through thick woods, sharp doglegs, well-bunkered greens.
  s = parkland(18); s.hills = 6; s.hillScale = 80; s.trees = 0.95f; s.woods = 0.95f; s.pines = 0.3f; s.water = 0.15f; s.bunkers = 1.4f; s.fairway = 28; s.green = 13; s.length = 0.55f; s.dogleg = 0.85f; s.crossHoles = 0; v.push_back(s);
  // Flat, wide open, big greens, a few ponds, light bunkering.
  s = parkland(19); s.hills = 2.5f; s.trees = 0.3f; s.woods = 0.25f; s.pines = 0.15f; s.water = 0.25f; s.waterKind = 1; s.bunkers = 0.6f; s.fairway = 50; s.green = 17; s.length = 0.35f; s.dogleg = 0.2f; s.centreHoles = 0; s.clearing = 4; v.push_back(s);
  // Deep autumn woods on every fairway, tight doglegs, creeks hidden among the trees.
  s = parkland(20); s.hills = 5; s.trees = 1.0f; s.woods = 1.0f; s.pines = 0.15f; s.bushes = 0.1f; s.water = 0.3f; s.waterKind = 2; s.fairway = 30; s.green = 14; s.length = 0.55f; s.dogleg = 0.8f; s.crossHoles = 0; v.push_back(s);
  // Coastal bluffs, wind-bent pines, long.
  s = S(21); s.character = kCoast; s.hills = 6; s.hillScale = 115; s.trees = 0.3f; s.woods = 0.25f; s.pines = 0.5f; s.water = 0.55f; s.waterKind = 3; s.bunkers = 1.3f; s.fairway = 36; s.length = 0.75f; v.push_back(s);
  // A great lake: water on nearly every hole, carries over it, long.
  s = parkland(22); s.character = kLakes; s.hills = 3; s.trees = 0.45f; s.woods = 0.35f; s.pines = 0.25f; s.water = 0.9f; s.waterKind = 6; s.fairway = 34; s.length = 0.7f; v.push_back(s);
  // Mountain pines, steep slopes, tumbling creeks, narrow fairways.
  s = S(23); s.character = kMountain; s.hills = 10; s.hillScale = 75; s.trees = 0.8f; s.pines = 0.5f; s.bushes = 0.15f; s.water = 0.35f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.6f; v.push_back(s);
  // Bunkers everywhere, little water, trees kept back from the long rolling fairways.
  s = parkland(24); s.hills = 3.5f; s.trees = 0.1f; s.woods = 0.45f; s.pines = 0.05f; s.water = 0.1f; s.bunkers = 2.2f; s.fairway = 34; s.green = 15; s.length = 0.65f; s.dogleg = 0.3f; s.crossHoles = 4; s.centreHoles = 4; s.drivable = true; s.clearing = 6; v.push_back(s);
  // Big hills and bluffs, doglegs round the ridges, fall leaves.
  s = parkland(25); s.hills = 11; s.hillScale = 85; s.trees = 0.6f; s.woods = 0.6f; s.pines = 0.1f; s.water = 0.2f; s.fairway = 34; s.dogleg = 0.75f; v.push_back(s);
  // Short and flat in winter: the widest fairways, the biggest greens, snow-covered pines.
  s = S(26); s.character = kParkland; s.hills = 1.5f; s.hillScale = 130; s.trees = 0.35f; s.woods = 0.35f; s.pines = 0.5f; s.bushes = 0.1f; s.water = 0.15f; s.waterKind = 1; s.bunkers = 0.5f; s.fairway = 58; s.green = 20; s.length = 0.0f; s.dogleg = 0.15f; s.clearing = 3; v.push_back(s);
  // A river valley.
  s = parkland(27); s.character = kRiver; s.hills = 6; s.hillScale = 120; s.trees = 0.6f; s.pines = 0.3f; s.water = 0.8f; s.waterKind = 5; s.fairway = 40; s.length = 0.55f; s.dogleg = 0.6f; v.push_back(s);
  // The oldest links: huge shared fairways, enormous greens, pot bunkers in unexpected places.
  s = links(28); s.hills = 3; s.hillScale = 32; s.scrub = 0.3f; s.fairway = 58; s.green = 21; s.bunkers = 1.8f; s.centreHoles = 7; s.splitHoles = 1; v.push_back(s);
  // Hilltop climbs and drops between tree-lined holes.
  s = parkland(29); s.hills = 9; s.hillScale = 100; s.trees = 0.6f; s.woods = 0.5f; s.pines = 0.35f; s.water = 0.15f; s.fairway = 36; s.length = 0.55f; v.push_back(s);
  // Flat pines and marshland, lagoons, island greens.
  s = S(30); s.character = kIslands; s.hills = 2; s.trees = 0.5f; s.woods = 0.45f; s.pines = 0.5f; s.bushes = 0.2f; s.water = 0.75f; s.waterKind = 4; s.islandGreens = 1; s.bunkers = 1.1f; s.fairway = 36; s.green = 14; s.drivable = true; v.push_back(s);
  // Rolling hills and mixed woods; every club in the bag.
  s = parkland(31); s.hills = 8; s.hillScale = 110; s.trees = 0.6f; s.woods = 0.8f; s.pines = 0.4f; s.bushes = 0.3f; s.water = 0.3f; s.fairway = 38; s.length = 0.55f; s.dogleg = 0.5f; s.splitHoles = 1; s.drivable = true; s.clearing = 1.5f; v.push_back(s);
  // Dense maple woods on steep ridges, creeks, sharp doglegs.
  s = parkland(32); s.character = kMountain; s.hills = 8; s.hillScale = 80; s.trees = 0.95f; s.woods = 0.95f; s.pines = 0; s.water = 0.3f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.75f; s.crossHoles = 0; v.push_back(s);
  // Tree-lined, small greens and heavy bunkering.
  s = parkland(33); s.hills = 4; s.trees = 0.65f; s.woods = 0.5f; s.pines = 0.15f; s.water = 0.1f; s.bunkers = 1.8f; s.fairway = 34; s.green = 11; s.dogleg = 0.4f; s.crossHoles = 2; s.centreHoles = 2; s.clearing = 1.5f; v.push_back(s);
  // A long harbour course, the sea on many holes, pines along the shore.
  s = S(34); s.character = kCoast; s.hills = 4; s.hillScale = 70; s.trees = 0.4f; s.woods = 0.35f; s.pines = 0.5f; s.water = 0.6f; s.waterKind = 3; s.fairway = 38; s.length = 0.7f; v.push_back(s);
  // Northern, steep and twisted, in the snow.
  s = S(50); s.character = kMountain; s.hills = 10; s.hillScale = 70; s.trees = 0.85f; s.pines = 0.5f; s.bushes = 0.15f; s.water = 0.2f; s.waterKind = 2; s.fairway = 30; s.green = 13; s.dogleg = 0.85f; v.push_back(s);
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
