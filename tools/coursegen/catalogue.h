// The course catalogue as the generator sees it: which courses and holes exist and the
// character each course is generated with. Names, pars and seasons come from the game's own
// catalogue (course/catalogue); the driving range (course 99, hole 1) is the generator's addition.
#pragma once

#include <string>
#include <vector>

namespace coursegen {

// How a course looks and plays. Lengths are in yards (one course unit).
struct CourseStyle {
  int number = 0;
  const char* name = "";     // the catalogue's name
  int season = 0;            // the catalogue's default season: 0 summer, 1 winter, 2 spring, 3 fall
  float hills = 4.0f;        // relief amplitude away from the fairways
  float hillScale = 90.0f;   // size of the hills
  float trees = 0.5f;        // tree density 0..1
  float pines = 0.3f;        // share of conifers among the trees
  float bushes = 0.3f;       // share of bushes
  float water = 0.2f;        // chance that a hole has water
  int waterKind = 0;         // preferred water: 0 mixed, 1 ponds, 2 creeks, 3 coast, 4 islands, 5 river, 6 a great lake
  float bunkers = 1.0f;      // bunkering, 1 = normal
  bool potBunkers = false;   // many small deep bunkers (links)
  bool waste = false;        // large sandy waste areas (desert)
  float fairway = 36.0f;     // fairway width
  float green = 14.0f;       // green radius
  float length = 0.5f;       // 0 short .. 1 long within the par's range
  float dogleg = 0.5f;       // chance and strength of doglegs
  int character = 0;         // kParkland, kLinks, kDesert, kCoast, kMountain, kIslands, kLakes, kRiver
  float woods = -1.0f;       // tree density away from the fairways (woods); below 0: as `trees`
  float scrub = 0.0f;        // bushes (gorse, scrub) standing on their own in the rough
  bool drivable = false;     // one par 4 short enough to drive
  float splitHoles = 0;      // holes per 18 with a split fairway
  float crossHoles = 0;      // holes per 18 with bunkers across the fairway
  float centreHoles = 0;     // holes per 18 with a bunker on the fairway's centre line
  int islandGreens = 0;      // island greens on a course of islands
  float dunes = 0;           // yards of short, steep hummocks (dunes) away from the fairways
  float clearing = 0;        // cells of open rough between the fairway and its line of trees
};

// Course characters, from the catalogue's descriptions.
enum : int { kParkland = 0, kLinks, kDesert, kCoast, kMountain, kIslands, kLakes, kRiver };

// One hole to generate: the course file of (course, fileHole); holes that reuse a file
// (courses 9 and 50, holes 10-18) are not listed separately.
struct CatalogueHole {
  int course = 0;
  int hole = 0;  // file hole number
  int par = 4;
};

const CourseStyle& courseStyle(int course);

// Par of a hole, 0 when the catalogue has none; the range's one hole is a par 3.
int parOf(int course, int hole);

// Courses whose holes 10-18 reuse the files of holes 1-9.
bool reusesFrontNine(int course);

// Course 27 stores 16-bit values.
inline bool wideValues(int course) { return course == 27; }

// The driving range is course 99, hole 1.
constexpr int kRangeCourse = 99;

// Every course file the game opens, in catalogue order: courses 1-34, course 50, the range.
std::vector<CatalogueHole> allHoles();

// The courses and holes of "Yard Markers.txt", in its fixed order (631 lines).
std::vector<std::pair<int, int>> markerOrder();

}  // namespace coursegen
