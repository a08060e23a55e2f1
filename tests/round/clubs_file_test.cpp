// Which club lines go into the bag for the club boxes, the difficulty and the kind of game, and
// what happens to faulty files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/round/round_fixture.h"
#include "view/round/clubs_file.h"

using view::readClubsText;

namespace {

// 24 club lines named L1..L24 (line n has yards 300 - n), with comments and empty lines between.
std::string numberedFile() {
  std::ostringstream out;
  out << "// a comment\n\n";
  for (int n = 1; n <= 24; ++n) {
    if (n == 10) out << "/ another comment\n\n";
    out << "L" << n << " 50.5 30.25 " << (n <= 9 ? 1 : n >= 23 ? 3 : 2) << " " << 300 - n << " 0.8\n";
  }
  return out.str();
}

std::vector<std::string> names(const view::ClubsFileResult& r) {
  std::vector<std::string> out;
  for (const tagCLUB& c : r.clubs) out.push_back(c.name);
  return out;
}

}  // namespace

TEST(ClubsFile, TheBagFollowsTheBoxesDifficultyAndKindOfGame) {
  struct Case {
    const char* what;
    std::vector<int> set;  // boxes ticked
    int mode, type;
    std::vector<std::string> bag;
    int expected;
  };
  const std::vector<std::string> all = {"L1",  "L2",  "L3",  "L4",  "L5",  "L6",  "L7",  "L8",
                                        "L9",  "L10", "L11", "L12", "L13", "L14", "L15", "L16",
                                        "L17", "L18", "L19", "L20", "L21", "L22", "L23", "L24"};
  const Case cases[] = {
      {"boxes 0-14 and 16 at Normal", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}, 1, 0,
       {"L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16", "L17", "L22"}, 14},
      {"the driving range takes every line", {}, 1, 10, all, 24},
      // A practice hole plays the player's own bag, never a club left unticked.
      {"a practice hole takes the ticked lines only", {3, 16, 17}, 3, 3, {"L6", "L22", "L23", "L24"}, 4},
      {"box 20 without box 15", {20}, 1, 0, {"L20"}, 14},
      {"box 15 brings three clubs", {15}, 2, 0, {"L18", "L19", "L21"}, 14},
      {"box 17 brings the two putters, box 18 and 19 the first lines", {17, 18, 19}, 3, 0,
       {"L1", "L2", "L23", "L24"}, 11},
  };
  const std::string text = numberedFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int flags[21] = {};
    for (int f : c.set) flags[f] = 1;
    const view::ClubsFileResult r = readClubsText(text, flags, c.mode, c.type, 16);
    EXPECT_EQ(names(r), c.bag);
    EXPECT_EQ(r.expectedCount, c.expected);
    EXPECT_TRUE(r.problems.empty());
    for (int f = 0; f < 21; ++f) {
      const bool ticked = std::find(c.set.begin(), c.set.end(), f) != c.set.end();
      EXPECT_EQ(flags[f], c.type == 10 || ticked ? 1 : 0) << "box " << f;
    }
  }
}

TEST(ClubsFile, FieldsAreReadInTheirOrder) {
  int flags[21] = {};
  const view::ClubsFileResult r = readClubsText(numberedFile(), flags, 1, 10, 16);
  ASSERT_EQ(r.clubs.size(), 24u);
  EXPECT_FLOAT_EQ(r.clubs[0].power, 50.5f);
  EXPECT_FLOAT_EQ(r.clubs[0].loft, 30.25f);
  EXPECT_EQ(r.clubs[0].kind, 1);
  EXPECT_EQ(r.clubs[0].yards, 299);
  EXPECT_FLOAT_EQ(r.clubs[0].scale, 0.8f);
}

TEST(ClubsFile, FaultyLinesAreLeftOutAndReported) {
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"a name longer than 19 characters", "ANameOfTwentyLetters 50 30 2 150 0.8"},
      {"a kind outside 1-3", "Odd 50 30 4 150 0.8"},
      {"kind zero", "Odd 50 30 0 150 0.8"},
      {"a missing field", "Odd 50 30 2 150"},
      {"a power that is no number", "Odd fifty 30 2 150 0.8"},
      {"a number with trailing junk", "Odd 50 30x 2 150 0.8"},
      {"an infinite loft", "Odd 50 inf 2 150 0.8"},
      {"a huge yards value", "Odd 50 30 2 99999999999999999999 0.8"},
      {"a line longer than 254 characters", "Odd 50 30 2 150 0.8" + std::string(300, ' ') + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = numberedFile();
    // Replace club line 5 (a taken line at every difficulty below).
    const size_t at = text.find("L5 ");
    text.replace(at, text.find('\n', at) - at, c.line);
    int flags[21] = {};
    const view::ClubsFileResult r = readClubsText(text, flags, 1, 10, 16);
    EXPECT_EQ(r.clubs.size(), 23u);  // the faulty club is out, no club of zeros
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("club 5"), std::string::npos) << r.problems[0];
    for (const tagCLUB& club : r.clubs) EXPECT_NE(club.kind, 0);
    EXPECT_EQ(r.clubs[4].name, "L6");  // the lines after keep their places
  }
}

TEST(ClubsFile, AShortOrMissingFileIsReported) {
  int flags[21] = {};
  const std::string text = numberedFile();
  const std::string firstTen = text.substr(0, text.find("L11 "));
  view::ClubsFileResult r = readClubsText(firstTen, flags, 1, 10, 16);
  EXPECT_EQ(r.clubs.size(), 10u);
  EXPECT_EQ(r.problems.size(), 14u);

  r = view::readClubsFile((testsupport::freshDir("clubs-missing") / "clubs.txt").string(), flags, 1, 0, 16);
  EXPECT_FALSE(r.opened);
  EXPECT_TRUE(r.clubs.empty());
  EXPECT_EQ(r.problems.size(), 1u);
}

// The view's reader: the bag is what was read, never more clubs than were read, and the
// player hears of a faulty file.
TEST(ClubsFile, TheViewsBagNeverHoldsClubsOfZeros) {
  roundtest::Round r(0, 1, "clubs-view");
  const auto dir = testsupport::freshDir("clubs-view-files");
  // The game's file at Normal with the default boxes: the bag is as read.
  EXPECT_EQ(r.v->numberOfClubs, static_cast<int>(r.v->clubs.size()));
  EXPECT_GT(r.v->numberOfClubs, 0);
  EXPECT_TRUE(r.h.alerts.shown.empty());

  // Only ten club lines: the count follows the records, and an alert says the file is faulty.
  const std::string text = numberedFile();
  std::ofstream((dir / "short.txt").string()) << text.substr(0, text.find("L11 "));
  for (int& f : r.v->usableClubs) f = 1;
  r.v->loadClubs((dir / "short.txt").string());
  EXPECT_EQ(r.v->numberOfClubs, 10);
  EXPECT_EQ(r.v->clubs.size(), 10u);
  for (const tagCLUB& c : r.v->clubs) EXPECT_FALSE(c.name.empty());
  EXPECT_EQ(r.h.alerts.shown.size(), 1u);

  // No file: an empty bag, an alert, and a frame step that does not fail.
  r.v->loadClubs((dir / "none.txt").string());
  EXPECT_EQ(r.v->numberOfClubs, 0);
  EXPECT_EQ(r.h.alerts.shown.size(), 2u);
  r.flatCourse(1);
  r.v->keyDown(platform::kCharUpArrow);
  r.v->keyDown(' ');
  for (int i = 0; i < 200; ++i) r.tick();
  r.v->chooseClub();
  EXPECT_EQ(r.v->swings[0], 0);
}

TEST(ClubsFile, TheGamesFileReadsWithoutAProblem) {
  int flags[21] = {};
  const view::ClubsFileResult r = view::readClubsFile(roundtest::clubsFile(), flags, 1, 10, 16);
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.clubs.size(), 24u);
  EXPECT_EQ(r.clubs.front().name, "Power-Driver");
  EXPECT_EQ(r.clubs.back().name, "Putter");
  // The kinds the rules go by: every driver and wood a wood (none leaves the bag in sand
  // otherwise), every putter a putter, the rest irons and wedges.
  auto endsWith = [](const std::string& s, const std::string& e) {
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
  };
  for (const tagCLUB& c : r.clubs) {
    const int kind = endsWith(c.name, "Wood") || endsWith(c.name, "Driver") ? 1 : endsWith(c.name, "Putter") ? 3 : 2;
    EXPECT_EQ(c.kind, kind) << c.name;
  }
}
