/*
 * Turns the constant row table into the catalogue's entries once and answers every lookup from
 * that one copy. Each Row passes through makeEntry, which derives the whole-step difficulty, the
 * front-nine reuse flag, an empty title for rows without one, the hole-file flag and the course
 * par. On first use, tables() fills two vectors inside a function-local static: every entry in row
 * order, and the playable ones. findCourse searches every entry, so parOf, coursePar and
 * courseName also answer for numbers outside courses(), and give 0 or an empty string for an
 * unknown number. The three display-name helpers share pick, which subtracts the list's first
 * number and maps the result into a short name list.
 */
#include "course/catalogue/catalogue.h"

#include <cmath>
#include <numeric>

namespace catalogue {
namespace {

using Pars = std::array<int, 18>;

// An all-zero par table for rows with no per-hole pars. parOf then gives 0 for every hole, and the
// summed par would also be 0, which makeEntry replaces for courses 0 and 81 only.
constexpr Pars kNoPars{};

// One line of the source table. The rows below use aggregate initialisation, so they depend on
// this member order. The rating is a float so that 2.5 and 4.5 survive, and makeEntry rounds it
// down for the difficulty.
struct Row {
  int number;
  const char* name;
  const char* title;  // nullptr: the course has no title line (and no description)
  float rating;
  // 0-3 or kRandomSeason, copied to the entry unchanged.
  int season;
  Pars pars;
  // Never null, because the spare rows use an empty string, so makeEntry copies it without the
  // check that title needs.
  const char* description;
};

// The catalogue. Pars of holes 10-18 of course 50 repeat holes 1-9 (it reuses their files).
const Row kRows[] = {
    {0, "Demo Course", "Demo Course: Difficulty 3/5", 3, 0, kNoPars,
     "A short course of 6 holes selected from the 34 courses, for a quick look at what is in store. "
     "Play it through in a few minutes, then pick one of the full courses."},
    {1, "Tarnwick Classic", "Tarnwick Classic: Difficulty: 2/5", 2, 3,
     {4, 4, 5, 5, 4, 3, 3, 5, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5},
     "The course that started it all: gently rolling fairways lined with autumn hardwoods and a few well "
     "placed ponds. Three long par fives close the round and reward a patient player who keeps the ball "
     "in the short grass."},
    {2, "Breaker's Coast", "Breakers Coast: Difficulty 3/5", 3, 0,
     {4, 3, 4, 4, 5, 4, 4, 4, 3, 4, 5, 4, 5, 4, 4, 3, 3, 3},
     "Laid out along the cliffs of a windswept shoreline, this course puts the ocean in play on most of "
     "its holes. Few trees stand in the way, but deep bunkers guard the greens against anyone who bails "
     "out away from the water."},
    {3, "Rattlesnake", "Rattlesnake: Difficulty: 4/5", 4, 0,
     {3, 4, 5, 5, 3, 4, 4, 4, 4, 3, 4, 4, 5, 3, 3, 4, 4, 5},
     "A desert course carved out of sand and scrub, where anything off the fairway ends up in the waste "
     "areas or among the cactus. Narrow landing areas and long carries make accuracy off the tee a must."},
    {4, "Morrowsfield", "Morrowsfield: Difficulty 3/5", 3, 2,
     {4, 3, 4, 3, 4, 4, 3, 4, 3, 4, 4, 5, 4, 4, 5, 4, 4, 5},
     "Wide, gently sloping fairways and slow winding creeks make Morrowsfield a relaxed spring round for "
     "most of its length. The creeks find their way in front of more greens than you would expect, so "
     "choose your club with care."},
    {5, "Isle West", "Isle West: Difficulty 5/5", 5, 0,
     {3, 3, 4, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3, 3, 4, 3, 4, 4},
     "A chain of small islands joined by narrow strips of fairway, with water on nearly every shot. The "
     "greens are small and the par is only 63, but one loose swing can turn any hole into a disaster."},
    {6, "San Jacinto", "San Jacinto: Difficulty: 2/5", 2, 0,
     {3, 3, 4, 4, 3, 4, 3, 4, 4, 4, 3, 3, 3, 4, 3, 3, 4, 4},
     "Broad fairways wind between rugged desert hills at the foot of the mountains. A short course with "
     "generous landing areas, it is a good place to find your swing, as long as you stay clear of the "
     "sandy scrub."},
    {7, "Rocky Grove", "Rocky Grove: Difficulty: 5/5", 5, 0,
     {4, 4, 3, 5, 4, 4, 3, 5, 4, 4, 3, 4, 3, 4, 4, 4, 4, 5},
     "Steep hillsides, dense stands of pine and fast running creeks make this one of the toughest walks in "
     "the game. The fairways are narrow and many holes bend sharply, so a careful plan from the tee pays "
     "off."},
    {8, "Winding Meadows", "Winding Meadows: Difficulty: 5/5", 5, 3,
     {5, 4, 5, 4, 5, 3, 4, 4, 5, 4, 4, 4, 4, 4, 4, 5, 4, 4},
     "True to its name, nearly every hole here doglegs through the autumn meadows, with creeks cutting "
     "across the bends. Long and narrow, it punishes anyone who tries to cut too many corners."},
    {9, "Iron Wood (9 Hole)", "Iron Wood (9 Hole): Difficulty: 2/5", 2, 0,
     {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
     "Iron Wood is a classic 9 hole par 3 course that will test your long distance chipping skills. "
     "Created for beginners but challenging enough for the pros"},
    {10, "Rocky Coast", "Rocky Coast: Difficulty: 3/5", 3, 2,
     {4, 5, 4, 4, 3, 5, 3, 4, 4, 4, 4, 3, 4, 5, 4, 4, 3, 5},
     "Pine covered headlands and rocky inlets shape this hilly seaside course in the fresh colours of "
     "spring. Uneven lies and the sea along many holes will test every part of your game."},
    {11, "Augusta", "Augusta: Difficulty 5/5", 5, 0,
     {4, 5, 4, 3, 4, 3, 4, 5, 4, 4, 4, 3, 5, 4, 5, 3, 4, 4},
     "Towering pines, rolling hills and wide, immaculate fairways lead to large, sloping greens. Creeks "
     "wind through the lower holes, and the course plays long, making it a stern test for even the best."},
    {12, "Emerald Greens", "Emerald Greens: Difficulty 4/5", 4, 2,
     {4, 3, 5, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 3, 4, 4, 4, 5},
     "Tree lined fairways and quiet ponds frame some of the largest and most sloping greens you will "
     "find. Getting on in regulation is only half the battle here; three putts come easily."},
    {13, "Moroccan Links", "Moroccan Links: Difficulty 4/5", 4, 0,
     {5, 4, 4, 3, 3, 3, 4, 4, 4, 5, 4, 4, 5, 3, 4, 3, 4, 4},
     "A links course on the edge of the desert, where sandy waste, scrub and small, deep pot bunkers take "
     "the place of trees. The ground runs firm and fast, so plan for the roll."},
    {14, "St. Andrew's New Course", "St. Andrew's New Course: Difficulty 1/5", 1, 3,
     {4, 4, 5, 4, 3, 4, 4, 4, 3, 4, 4, 5, 3, 4, 4, 4, 3, 4},
     "Open links land with broad fairways and huge greens, dotted with small but punishing pot bunkers. "
     "Hardly a tree stands in the way, making it a friendly course for beginners on a calm autumn day."},
    {15, "Isle South", "Isle South: Difficulty 5/5", 5, 0,
     {3, 4, 4, 4, 3, 4, 3, 4, 5, 4, 4, 3, 3, 4, 3, 3, 3, 5},
     "Island greens and island fairways in a warm southern sea: water is everywhere on this short par 66. "
     "Narrow targets and small greens demand precise distance control on every shot."},
    {16, "Lakeside Municipal", "Lakeside Municipal: Difficulty 2/5", 2, 0,
     {3, 3, 3, 4, 5, 3, 3, 4, 4, 5, 5, 4, 5, 4, 5, 5, 4, 5},
     "A flat and friendly public course wrapped around a string of lakes. The fairways are wide and the "
     "bunkers few, but the water comes into play more often than the score card suggests."},
    {17, "St. Andrew's Jubilee Course", "St. Andrew's Jubilee Course: Difficulty 2/5", 2, 3,
     {4, 4, 5, 4, 3, 5, 4, 4, 3, 4, 5, 5, 3, 4, 4, 4, 3, 4},
     "Rumpled links fairways, pot bunkers and wide greens make up this seaside course with almost no "
     "trees. Keep the ball low and out of the sand, and a good score is within reach."},
    {18, "Ashdown Country Club", "Ashdown Country Club: Difficulty 5/5", 5, 2,
     {4, 5, 3, 5, 4, 4, 5, 4, 4, 3, 4, 4, 5, 5, 3, 4, 4, 4},
     "A long, hilly parkland course with narrow fairways that twist through thick woods. Sharp doglegs "
     "and well bunkered greens make Ashdown one of the hardest rounds you can play."},
    {19, "Beauregard Country Club", "Beauregard Country Club: Difficulty 1/5", 1, 0,
     {5, 3, 4, 4, 5, 4, 4, 3, 4, 4, 4, 5, 3, 5, 3, 4, 3, 5},
     "Flat, wide open fairways and big receiving greens make Beauregard the perfect place to learn the "
     "game. A few ponds and light bunkering add just enough challenge to keep it interesting."},
    {20, "Ravenswood", "Ravenswood: Difficulty 4/5", 4, 3,
     {4, 3, 4, 5, 5, 3, 5, 3, 5, 3, 4, 5, 4, 4, 3, 4, 5, 4},
     "Deep autumn woods close in on every fairway at Ravenswood. Tight doglegs and creeks hidden among the "
     "trees leave little room for a stray drive."},
    {21, "Torrey Pines South", "Torrey Pines South: Difficulty 3/5", 3, 2,
     {4, 4, 3, 4, 4, 5, 4, 3, 5, 4, 3, 4, 5, 4, 4, 3, 4, 5},
     "Perched on coastal bluffs above the ocean, this long course is lined with wind bent pines. Steep "
     "drops to the sea and well guarded greens reward a bold but accurate game."},
    {22, "Grand Lake", "Grand Lake: Difficulty 5/5", 5, 0,
     {5, 3, 5, 3, 5, 4, 4, 5, 4, 3, 4, 3, 4, 5, 5, 5, 3, 5},
     "A long course laid out around a great lake, with water on nearly every hole. Carries over the water "
     "are the rule rather than the exception, so bring plenty of golf balls."},
    {23, "Badger Pass", "Badger Pass: Difficulty 5/5", 5, 0,
     {5, 3, 4, 4, 3, 5, 4, 3, 4, 4, 4, 3, 5, 4, 4, 3, 4, 4},
     "A mountain course high in the pines, with steep slopes, tumbling creeks and narrow fairways. Expect "
     "uneven lies and blind shots on almost every hole."},
    {24, "Oakmont Country Club", "Oakmont Country Club: Difficulty 2/5", 2, 2,
     {4, 4, 4, 5, 4, 3, 5, 3, 5, 4, 4, 5, 3, 4, 5, 4, 3, 4},
     "Quick greens and more bunkers than you can count defend this long, rolling course. There is little "
     "water and the trees mostly stay out of the way, but the sand is everywhere."},
    {25, "Blind Man's Bluff", "Blind Man's Bluff: Difficulty 4/5", 4, 3,
     {3, 4, 4, 4, 4, 5, 4, 3, 3, 4, 4, 3, 5, 4, 4, 5, 4, 4},
     "Big hills and bluffs hide the landing areas and greens of many holes, so you often play to a target "
     "you cannot see. Doglegs wind around the ridges, and the fall leaves make it easy to lose your ball."},
    {26, "The Big Easy", "The Big Easy: Difficulty 1/5", 1, 1,
     {3, 4, 3, 4, 4, 3, 4, 4, 4, 3, 3, 4, 4, 4, 3, 4, 5, 4},
     "A short, flat winter course with the widest fairways and the biggest greens of them all. Snow "
     "covered pines frame the holes, but there is little else to worry about."},
    {27, "Long Shot", "Long shot: Difficulty 4/5", 4, 0,
     {4, 4, 3, 4, 4, 5, 3, 5, 3, 5, 5, 7, 5, 7, 7, 8, 7, 8},
     "A moderately difficult front nine hides a tricky and trying back game. Lay ups and strategic shot "
     "placement will be a requirement when navigating this river valley"},
    {28, "St. Andrew's Old Course", "Saint Andrew's Old Course: Difficulty 2/5", 2, 3,
     {4, 4, 4, 4, 5, 4, 4, 3, 4, 4, 3, 4, 4, 5, 4, 4, 4, 4},
     "Links golf at its oldest: huge, shared fairways, enormous greens and deep pot bunkers in the most "
     "unexpected places. With hardly a tree in sight, the challenge lies in the ground itself."},
    {29, "Hammond Heights", "Hammond Heights: Difficulty 3/5", 3, 0,
     {4, 5, 4, 4, 3, 4, 4, 5, 4, 3, 4, 4, 4, 3, 4, 4, 4, 5},
     "A hilltop course with steep climbs and drops between tree lined holes. Judging distances up and "
     "down the slopes is the key to scoring well here."},
    {30, "TPC Sawgrass", "TPC Sawgrass: Difficulty 2.5/5", 2.5f, 0,
     {4, 5, 3, 4, 4, 4, 4, 3, 5, 4, 5, 4, 3, 4, 4, 5, 3, 4},
     "A flat course of pines and marshland, with lagoons and island greens waiting on many holes. Water "
     "is in play on most shots, and a single island green can undo a good round."},
    {31, "Iron Bear Country Club", "Iron Bear Country Club: Difficulty 3/5", 3, 2,
     {5, 3, 4, 4, 4, 4, 5, 3, 4, 3, 5, 5, 3, 4, 4, 3, 4, 5},
     "A parkland course of rolling hills and mixed woods in the fresh green of spring. Every club in the "
     "bag gets used, making it a fair and complete test of golf."},
    {32, "Maple Ridge", "Maple Ridge: Difficulty 5/5", 5, 0,
     {4, 4, 3, 5, 4, 4, 4, 3, 4, 4, 4, 4, 5, 3, 4, 4, 3, 4},
     "Dense maple woods cover the steep ridges of this hilly course, and narrow fairways twist between "
     "them. Creeks and sharp doglegs leave no room for a wayward shot."},
    {33, "Inverness Club", "Inverness Club: Difficulty 2/5", 2, 3,
     {4, 4, 3, 4, 4, 3, 4, 5, 4, 4, 4, 3, 5, 4, 4, 4, 4, 4},
     "A tree lined autumn course known for its small greens and heavy bunkering. The fairways are fair, "
     "but every approach must be precise."},
    {34, "Port O'Brien Municipal", "Port O'Brien Municipal: Difficulty 4.5/5", 4.5f, 0,
     {4, 3, 4, 4, 4, 5, 4, 3, 5, 4, 3, 4, 3, 5, 4, 4, 5, 5},
     "A long public course along a busy harbour, where the sea comes into play on many holes. The pines "
     "along the shore and the wind off the water make it much harder than it looks."},
    // Spare numbers: they carry course 31's name and have no title line of their own.
    {35, "Iron Bear Country Club", nullptr, 0, 0, {4, 5, 3, 4, 4, 4, 4, 3, 5, 4, 5, 4, 3, 4, 4, 5, 3, 4}, ""},
    {36, "Iron Bear Country Club", nullptr, 0, 1, {4, 5, 3, 4, 4, 4, 4, 3, 5, 4, 5, 4, 3, 4, 4, 5, 3, 4}, ""},
    {37, "Iron Bear Country Club", nullptr, 0, 0, kNoPars, ""},
    {38, "Iron Bear Country Club", nullptr, 0, 0, kNoPars, ""},
    {50, "Snowflake Ridge (9 Hole)", "Snowflake Ridge (9 Hole): Difficulty 4/5", 4, 1,
     {4, 3, 4, 3, 4, 5, 4, 3, 5, 4, 3, 4, 3, 4, 5, 4, 3, 5},
     "This 9 hole northern course is known for it's frigid weather, steep landscaping, and twisted holes. "
     "Try to stay out of the snow and on the cleared grass or you could find yourself with a very bad lie "
     "on this challenging course."},
    {81, "Hardest Holes", "Hardest Holes: Difficulty 6/5", 6, kRandomSeason, kNoPars,
     "Tens of Thousands of games have been recorded to find the 18 hardest holes relative to pars. This "
     "course is sure to have you wishing for more mulligans! Volume 1 includes courses up to and including "
     "Ashdown Country Club."},
    {82, "Hardest Holes Two", "Hardest Holes Two: Difficulty 6/5", 6, 0, kNoPars,
     "The second installment of Hardest Holes features eighteen of the most difficult holes from Ashdown "
     "Country Club to Hammond Heights. Data has been compiled from XXX online submitted scores, and these "
     "holes have frustrated golfers the most."},
    {98, "Random Course", "Random Course: Difficulty ?/5", 0, kRandomSeason, kNoPars,
     "Can't decide what course? This option will pick one of the courses you have available for you."},
    {99, "Random 18 Holes", "Random 18 Holes: Difficulty ?/5", 0, kRandomSeason, kNoPars,
     "Tired of the same 18 holes in a row? Try a random 18 holes, selected from all of the available "
     "courses you own!"},
};

// Only 1-34 and 50 have course files. Numbers 0, 35-38, 81, 82, 98 and 99 are entries without
// files: tables() leaves them out of courses(), while findCourse still finds them.
bool hasHoleFiles(int number) { return (number >= 1 && number <= 34) || number == 50; }

// Builds one entry from one row. Every field is copied except four derived ones: difficulty,
// reusesFrontNine, hasHoleFiles and par.
CourseEntry makeEntry(const Row& r) {
  CourseEntry e;
  e.number = r.number;
  e.name = r.name;
  e.pars = r.pars;
  e.season = r.season;
  e.rating = r.rating;
  // Rounds down, not to nearest: 2.5 gives 2, 4.5 gives 4, 6 stays 6, and the 0 of the "?" rows
  // stays 0.
  e.difficulty = static_cast<int>(std::floor(r.rating));
  e.description = r.description;
  // Only the two nine-hole courses. level::fileHoleNumber applies the same rule to map their holes
  // 10-18 onto the files of holes 1-9, so the two tests must agree.
  e.reusesFrontNine = r.number == 9 || r.number == 50;
  // The spare rows have a null title, and a std::string cannot be built from a null pointer, so
  // they get the empty string.
  e.title = r.title ? r.title : "";
  e.hasHoleFiles = hasHoleFiles(r.number);
  // Courses 0 and 81 have no par table, so their par is fixed. Every other row sums its 18 pars:
  // course 9, with par 3 on each hole, gives 54, and the other rows without pars (37, 38, 82, 98,
  // 99) give 0.
  if (r.number == 81)
    e.par = 69;
  else if (r.number == 0)
    e.par = 24;
  else
    e.par = std::accumulate(r.pars.begin(), r.pars.end(), 0);
  return e;
}

// The two lists tables() keeps: all holds one entry per row, and playable holds copies of the
// entries that have course files.
struct Tables {
  std::vector<CourseEntry> all;
  std::vector<CourseEntry> playable;
};

const Tables& tables() {
  // Built once, on first use. C++ initialises a function-local static exactly once, even when
  // threads race, and the vectors are never changed afterwards, so references and pointers into
  // them stay valid for the rest of the program.
  static const Tables t = [] {
    Tables t;
    // Keeps row order, so all is ascending by number just as kRows is written.
    for (const Row& r : kRows) t.all.push_back(makeEntry(r));
    // Two passes, so course 50 always comes last in playable, after 1-34, wherever its row stands.
    for (const CourseEntry& e : t.all)
      if (e.hasHoleFiles && e.number != 50) t.playable.push_back(e);
    for (const CourseEntry& e : t.all)
      if (e.number == 50) t.playable.push_back(e);
    return t;
  }();
  return t;
}

// Returns names[n - first], or the empty string when that index falls outside the list. For
// example, difficultyName(2) gives index 1, "Expert", and difficultyName(0) gives index -1, the
// empty string.
std::string pick(int n, int first, std::initializer_list<const char*> names) {
  const int i = n - first;
  if (i < 0 || i >= static_cast<int>(names.size())) return "";
  return *(names.begin() + i);
}

}  // namespace

// The 35 playable entries, 1-34 then 50.
const std::vector<CourseEntry>& courses() { return tables().playable; }

const std::vector<CourseEntry>& allEntries() { return tables().all; }

// A linear search over all 44 rows. The pointer refers into the static table, and the caller never
// owns it.
const CourseEntry* findCourse(int number) {
  for (const CourseEntry& e : tables().all)
    if (e.number == number) return &e;
  return nullptr;
}

// The hole range is checked first, so pars is only indexed 0-17. Unknown courses and rows without
// pars give 0. For example, parOf(27, 16) reads pars[15], which is 8.
int parOf(int course, int hole) {
  if (hole < 1 || hole > 18) return 0;
  const CourseEntry* e = findCourse(course);
  return e ? e->pars[static_cast<size_t>(hole - 1)] : 0;
}

// The par that makeEntry computed, or 0 for an unknown number.
int coursePar(int course) {
  const CourseEntry* e = findCourse(course);
  return e ? e->par : 0;
}

// The name column as stored, so the spare numbers 35-38 all give course 31's name.
std::string courseName(int course) {
  const CourseEntry* e = findCourse(course);
  return e ? e->name : "";
}

// 0-3. Any other value, negative ones included, gives the empty string.
std::string typeName(int type) { return pick(type, 0, {"Normal", "Front 9", "Back 9", "Practice"}); }

// The list starts at 1, so 0 falls outside it and gives the empty string.
std::string difficultyName(int mode) { return pick(mode, 1, {"Normal", "Expert", "Pro"}); }

// 0-3 only. kRandomSeason (10) falls outside the list and gives the empty string.
std::string seasonName(int season) { return pick(season, 0, {"Summer", "Winter", "Spring", "Fall"}); }

}  // namespace catalogue
