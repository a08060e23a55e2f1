// The golf game's course catalogue: what the game knows about each course number (name, par of
// every hole, default season, difficulty rating, the new-game panel's title line and
// description), and the names of round types, difficulties and seasons. Constant tables only;
// the course generator, the game view and the controller all read this one copy.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace catalogue {

// Default season of the courses whose season is drawn at random among the first three
// ("Summer", "Winter", "Spring") when the course is chosen.
constexpr int kRandomSeason = 10;

struct CourseEntry {
  int number = 0;              // 1-34, 50 in courses(); see allEntries() for the others
  std::string name;            // the course's name as menus and score lists show it
  std::array<int, 18> pars{};  // par of holes 1-18; all 0 for a course without a par table
  int season = 0;              // default season: 0 summer, 1 winter, 2 spring, 3 fall, kRandomSeason
  int difficulty = 0;          // rating out of 5 from the title line, whole steps rounded down
                               // (2.5 -> 2); 6 for the hardest holes; 0 when the title says "?"
  std::string description;     // the new-game panel's text; empty for a course without a title
  bool reusesFrontNine = false;  // holes 10-18 use the files of holes 1-9 (courses 9 and 50)

  std::string title;           // the new-game panel's title line, exactly as shown; may be empty
  float rating = 0;            // the exact rating of the title line (2.5, 4.5, 6); 0 for "?"
  int par = 0;                 // the course's par as the score lists give it
  bool hasHoleFiles = false;   // the course's holes exist as course files (1-34 and 50)
};

// The playable courses, in catalogue order: 1-34, then 50.
const std::vector<CourseEntry>& courses();

// Every number the catalogue knows, ascending: 0 (the demonstration course), 1-34, the spare
// numbers 35-38, 50, the two hardest-holes selections 81 and 82, 98 (a course at random) and
// 99 (18 random holes).
const std::vector<CourseEntry>& allEntries();

// The entry of a course number, nullptr when the catalogue does not know it.
const CourseEntry* findCourse(int number);

// Par of a hole (1-18) of a course; 0 when there is none.
int parOf(int course, int hole);

// The course's par: 69 for course 81 and 24 for course 0 (no par table), otherwise the sum of
// its holes' pars; 0 for a number the catalogue does not know.
int coursePar(int course);

// Display names; the empty string for any number outside the table.
std::string courseName(int course);      // the name column of allEntries()
std::string typeName(int type);          // 0 "Normal", 1 "Front 9", 2 "Back 9", 3 "Practice"
std::string difficultyName(int mode);    // 1 "Normal", 2 "Expert", 3 "Pro"
std::string seasonName(int season);      // 0 "Summer", 1 "Winter", 2 "Spring", 3 "Fall"

constexpr int kRandomRoundCourses = 34;  // the controller's maxCourses: random picks come from 1-34

}  // namespace catalogue
