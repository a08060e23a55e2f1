// The course catalogue against the game's published course table: pars, seasons, titles,
// descriptions and the lookups' answers for numbers outside the table.
#include <gtest/gtest.h>

#include <set>

#include "course/catalogue/catalogue.h"

using namespace catalogue;

namespace {

// One row of the expected table. par is what coursePar must report, and season is the code the
// entry carries, which seasonName turns into a word (0 Summer, 1 Winter, 2 Spring, 3 Fall). 10 has
// no word, and a par of 0 is listed for entries that exist but report none (37, 38, 82, 98, 99).
struct Known {
  int number;
  int par;
  int season;
};

// Par and default season of every number of the course table.
const Known kKnown[] = {
    {0, 24, 0},  {1, 76, 3},  {2, 70, 0},  {3, 71, 0},  {4, 71, 2},  {5, 63, 0},  {6, 63, 0},
    {7, 71, 0},  {8, 76, 3},  {9, 54, 0},  {10, 72, 2}, {11, 72, 0}, {12, 71, 2}, {13, 70, 0},
    {14, 70, 3}, {15, 66, 0}, {16, 74, 0}, {17, 72, 3}, {18, 74, 2}, {19, 72, 0}, {20, 73, 3},
    {21, 72, 2}, {22, 75, 0}, {23, 70, 0}, {24, 73, 2}, {25, 71, 3}, {26, 67, 1}, {27, 94, 0},
    {28, 72, 3}, {29, 72, 0}, {30, 72, 0}, {31, 72, 2}, {32, 70, 0}, {33, 71, 3}, {34, 73, 0},
    {35, 72, 0}, {36, 72, 1}, {37, 0, 0},  {38, 0, 0},  {50, 70, 1}, {81, 69, 10}, {82, 0, 0},
    {98, 0, 10}, {99, 0, 10},
};

}  // namespace

// Every table number must resolve to an entry with its own number, par and season. Each entry's 18
// hole pars must add up to its par, except for 0 and 81. Course 81 reports 0 for its holes
// (HolePars checks hole 5) although its par is 69.
TEST(CourseCatalogue, EveryCourseHasThePublishedParAndSeason) {
  std::set<int> seen;
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.number);
    const CourseEntry* e = findCourse(k.number);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->number, k.number);
    EXPECT_EQ(coursePar(k.number), k.par);
    EXPECT_EQ(e->season, k.season);
    int sum = 0;
    for (int h = 1; h <= 18; ++h) sum += parOf(k.number, h);
    if (k.number != 0 && k.number != 81) {
      EXPECT_EQ(sum, k.par) << "hole pars do not add up to the course's par";
    }
    seen.insert(k.number);
  }
  // Nothing beyond the table.
  EXPECT_EQ(allEntries().size(), seen.size());
  // These numbers sit at the table's edges and gaps: below 0, after 38, either side of 50, either
  // side of 81–82 and either side of 98–99. Each must give null, an empty name and par 0.
  for (int n : {-1, 39, 49, 51, 80, 83, 97, 100}) {
    EXPECT_EQ(findCourse(n), nullptr) << n;
    EXPECT_EQ(courseName(n), "") << n;
    EXPECT_EQ(coursePar(n), 0) << n;
  }
}

// courses() is the playable subset in catalogue order: 1 to 34, then 50. Course 0, the spares
// 35–38, 81, 82, 98 and 99 are left out. Each playable entry needs hole files, a title and a par
// of at least 54, the lowest par in kKnown (course 9).
TEST(CourseCatalogue, PlayableCoursesComeInCatalogueOrderWithTheirFiles) {
  std::vector<int> numbers;
  for (const CourseEntry& e : courses()) {
    numbers.push_back(e.number);
    EXPECT_TRUE(e.hasHoleFiles) << e.number;
    EXPECT_FALSE(e.title.empty()) << e.number;
    EXPECT_GE(e.par, 54) << e.number;
  }
  std::vector<int> expected;
  for (int n = 1; n <= 34; ++n) expected.push_back(n);
  expected.push_back(50);
  EXPECT_EQ(numbers, expected);
  // Exactly courses 9 and 50 reuse their front nine. Both are described or titled as 9-hole
  // courses.
  for (const CourseEntry& e : allEntries())
    EXPECT_EQ(e.reusesFrontNine, e.number == 9 || e.number == 50) << e.number;
  // This is the count of courses 1–34, one less than courses().size(), which also holds 50.
  EXPECT_EQ(kRandomRoundCourses, 34);
}

TEST(CourseCatalogue, HolePars) {
  // Holes 10-18 of course 50 repeat its front nine; course 27 alone has pars above 5.
  for (int h = 1; h <= 9; ++h) EXPECT_EQ(parOf(50, h + 9), parOf(50, h)) << h;
  // Course 27's back nine adds up to 59 (5+5+7+5+7+7+8+7+8). With its listed par of 94, that
  // leaves 35 for the front nine.
  const int longBack[9] = {5, 5, 7, 5, 7, 7, 8, 7, 8};
  for (int h = 10; h <= 18; ++h) EXPECT_EQ(parOf(27, h), longBack[h - 10]) << h;
  for (const CourseEntry& e : allEntries())
    for (int h = 1; h <= 18; ++h) {
      if (e.number != 27) {
        EXPECT_LE(parOf(e.number, h), 5) << e.number << " hole " << h;
      }
    }
  // The spare numbers carry course 31's name but not its pars.
  for (int n = 35; n <= 38; ++n) {
    EXPECT_EQ(courseName(n), "Iron Bear Country Club") << n;
    EXPECT_NE(findCourse(n)->pars, findCourse(31)->pars) << n;
    EXPECT_TRUE(findCourse(n)->title.empty()) << n;
  }
  // Hole numbers outside 1..18 give 0. The random course 99 has no hole pars at all.
  for (int h : {-1, 0, 19}) EXPECT_EQ(parOf(1, h), 0) << h;
  EXPECT_EQ(parOf(1, 1), 4);
  EXPECT_EQ(parOf(1, 18), 5);
  EXPECT_EQ(parOf(99, 1), 0);
  EXPECT_EQ(parOf(81, 5), 0);
}

TEST(CourseCatalogue, TitlesAndRatingsAreShownAsPublished) {
  struct Title {
    int number;
    const char* title;
    float rating;
    int difficulty;
  };
  const Title titles[] = {
      {1, "Tarnwick Classic: Difficulty: 2/5", 2, 2},
      {2, "Breakers Coast: Difficulty 3/5", 3, 3},
      {27, "Long shot: Difficulty 4/5", 4, 4},
      {28, "Saint Andrew's Old Course: Difficulty 2/5", 2, 2},
      {30, "TPC Sawgrass: Difficulty 2.5/5", 2.5f, 2},
      {34, "Port O'Brien Municipal: Difficulty 4.5/5", 4.5f, 4},
      {50, "Snowflake Ridge (9 Hole): Difficulty 4/5", 4, 4},
      {81, "Hardest Holes: Difficulty 6/5", 6, 6},
      {82, "Hardest Holes Two: Difficulty 6/5", 6, 6},
      {98, "Random Course: Difficulty ?/5", 0, 0},
      {99, "Random 18 Holes: Difficulty ?/5", 0, 0},
  };
  for (const Title& t : titles) {
    const CourseEntry* e = findCourse(t.number);
    ASSERT_NE(e, nullptr) << t.number;
    EXPECT_EQ(e->title, t.title);
    EXPECT_EQ(e->rating, t.rating) << t.number;
    EXPECT_EQ(e->difficulty, t.difficulty) << t.number;
  }
  // These names differ from the start of their titles in spelling, so courseName must be read on
  // its own and not cut from the title.
  EXPECT_EQ(courseName(2), "Breaker's Coast");
  EXPECT_EQ(courseName(27), "Long Shot");
  EXPECT_EQ(courseName(28), "St. Andrew's Old Course");
  // Every title names its rating, and the rating agrees with it.
  for (const CourseEntry& e : allEntries()) {
    if (e.title.empty()) continue;
    // fraction is the text after the last space, for example "2.5/5" for course 30. std::stof
    // reads "2.5" and stops at the '/'. The "?/5" case is taken first because stof cannot read it.
    const size_t at = e.title.rfind(' ');
    const std::string fraction = e.title.substr(at + 1);
    if (fraction == "?/5") {
      EXPECT_EQ(e.rating, 0) << e.number;
    } else {
      EXPECT_FLOAT_EQ(std::stof(fraction), e.rating) << e.title;
    }
  }
}

// The texts are compared word for word, spelling and missing final periods included. Any edit to a
// description has to be made here as well.
TEST(CourseCatalogue, DescriptionsOfEveryTitledCourse) {
  EXPECT_EQ(findCourse(9)->description,
            "Iron Wood is a classic 9 hole par 3 course that will test your long distance chipping skills. "
            "Created for beginners but challenging enough for the pros");
  EXPECT_EQ(findCourse(27)->description,
            "A moderately difficult front nine hides a tricky and trying back game. Lay ups and strategic shot "
            "placement will be a requirement when navigating this river valley");
  EXPECT_EQ(findCourse(50)->description,
            "This 9 hole northern course is known for it's frigid weather, steep landscaping, and twisted holes. "
            "Try to stay out of the snow and on the cleared grass or you could find yourself with a very bad "
            "lie on this challenging course.");
  EXPECT_EQ(findCourse(81)->description,
            "Tens of Thousands of games have been recorded to find the 18 hardest holes relative to pars. This "
            "course is sure to have you wishing for more mulligans! Volume 1 includes courses up to and "
            "including Ashdown Country Club.");
  EXPECT_EQ(findCourse(82)->description,
            "The second installment of Hardest Holes features eighteen of the most difficult holes from "
            "Ashdown Country Club to Hammond Heights. Data has been compiled from XXX online submitted "
            "scores, and these holes have frustrated golfers the most.");
  EXPECT_EQ(findCourse(98)->description,
            "Can't decide what course? This option will pick one of the courses you have available for you.");
  EXPECT_EQ(findCourse(99)->description,
            "Tired of the same 18 holes in a row? Try a random 18 holes, selected from all of the available "
            "courses you own!");
  // Course 0's tells what it is; every other titled course has a text of its own.
  EXPECT_NE(findCourse(0)->description.find("6 holes"), std::string::npos);
  // A false second flag from texts.insert exposes a duplicate description. Untitled entries (the
  // spares 35–38) must have no description. Every titled one must be longer than 60 characters and
  // sit on one line.
  std::set<std::string> texts;
  for (const CourseEntry& e : allEntries()) {
    if (e.title.empty()) {
      EXPECT_TRUE(e.description.empty()) << e.number;
      continue;
    }
    EXPECT_GT(e.description.size(), 60u) << e.number;
    EXPECT_EQ(e.description.find('\n'), std::string::npos) << e.number;
    EXPECT_TRUE(texts.insert(e.description).second) << e.number << " repeats another course's text";
  }
}

// Each name lookup gives "" just outside its range: types 0–3, difficulties 1–3 (0 has no name)
// and seasons 0–3. Season 10, which kKnown gives to 81, 98 and 99, also has no name.
TEST(CourseCatalogue, NamesOfTypesDifficultiesAndSeasons) {
  const std::pair<int, const char*> types[] = {{-1, ""}, {0, "Normal"}, {1, "Front 9"}, {2, "Back 9"}, {3, "Practice"}, {4, ""}};
  for (const auto& [n, s] : types) EXPECT_EQ(typeName(n), s) << n;
  const std::pair<int, const char*> modes[] = {{0, ""}, {1, "Normal"}, {2, "Expert"}, {3, "Pro"}, {4, ""}};
  for (const auto& [n, s] : modes) EXPECT_EQ(difficultyName(n), s) << n;
  const std::pair<int, const char*> seasons[] = {{-1, ""}, {0, "Summer"}, {1, "Winter"}, {2, "Spring"}, {3, "Fall"}, {10, ""}};
  for (const auto& [n, s] : seasons) EXPECT_EQ(seasonName(n), s) << n;
}
