// "clubs.txt" as the game reads it: 24 club lines in the game's format and fixed order, the
// yardages and values the game relies on, and a bag every club-choice rule can work with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "math/ZvText.h"
#include "tests/support/test_support.h"
#include "tools/clubfit/flight.h"

using clubfit::Club;

namespace {

std::string clubsText() { return testsupport::readFile(testsupport::sourceDir() / "data/Tarnwick/clubs.txt"); }

// The club lines as the game's reader finds them, each parsed with the game's format.
std::vector<Club> gameClubs(int* fieldsShort = nullptr) {
  const std::string text = clubsText();
  std::vector<Club> clubs;
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return clubs;
  char line[kZvLineBufferSize] = {};
  while (readFrom(f, line)) {
    char name[256] = {};
    Club c;
    const int n = std::sscanf(line, "%255s %f %f %d %d %f", name, &c.power, &c.loft, &c.kind, &c.yards, &c.scale);
    if (n != 6 && fieldsShort) ++*fieldsShort;
    c.name = name;
    clubs.push_back(c);
  }
  std::fclose(f);
  return clubs;
}

// Which selection box each line belongs to.
const int kLineBox[24] = {18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 20, 15, 16, 17, 17};

// The bag of a round with these boxes ticked: the lines whose box is set, in file order.
std::vector<Club> bag(const std::vector<Club>& all, const std::set<int>& boxes) {
  std::vector<Club> b;
  for (size_t i = 0; i < all.size() && i < 24; ++i)
    if (boxes.count(kLineBox[i])) b.push_back(all[i]);
  return b;
}

std::set<int> boxesOf(const int (&ticks)[21]) {
  std::set<int> s;
  for (int i = 0; i < 21; ++i)
    if (ticks[i]) s.insert(i);
  return s;
}

}  // namespace

TEST(ClubsFile, TwentyFourClubLinesInTheGameFormat) {
  int fieldsShort = 0;
  const std::vector<Club> clubs = gameClubs(&fieldsShort);
  ASSERT_EQ(clubs.size(), 24u);
  EXPECT_EQ(fieldsShort, 0);
  std::set<std::string> names;
  for (const Club& c : clubs) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(c.name.size(), 19u);
    EXPECT_TRUE(names.insert(c.name).second) << "name used twice";
    EXPECT_FLOAT_EQ(c.scale, 0.8f);
    EXPECT_GE(c.kind, 1);
    EXPECT_LE(c.kind, 3);
    EXPECT_GT(c.power, 0);
    EXPECT_GT(c.loft, 0);
  }
  // Lines the stricter reader of the clubs file would also take the same way: it skips only "/"
  // comments and empty lines, and reads at most 254 characters of a line.
  std::istringstream lines(clubsText());
  std::string line;
  int emptyRun = 0;
  while (std::getline(lines, line)) {
    EXPECT_LT(line.size(), 254u) << line;
    EXPECT_NE(line.rfind('#', 0), 0u) << "only \"/\" starts a comment: " << line;
    emptyRun = line.empty() ? emptyRun + 1 : 0;
    EXPECT_LT(emptyRun, kZvGolfEmptyLineLimit);
  }
}

TEST(ClubsFile, ValuesTheGameRelyOn) {
  const std::vector<Club> c = gameClubs();
  ASSERT_EQ(c.size(), 24u);
  // The two drivers of the first two boxes, with the faces drawn for 330 and 315 yards.
  EXPECT_EQ(c[0].kind, 1);
  EXPECT_EQ(c[0].yards, 330);
  EXPECT_EQ(c[1].kind, 1);
  EXPECT_EQ(c[1].yards, 315);
  auto has = [&](int kind, int yards) {
    for (const Club& k : c)
      if (k.kind == kind && k.yards == yards) return true;
    return false;
  };
  EXPECT_TRUE(has(2, 140));
  EXPECT_TRUE(has(2, 40));
  EXPECT_TRUE(has(2, 30));
  EXPECT_TRUE(has(3, 60));
  EXPECT_TRUE(has(3, 30));
  // The putter the aiming wedge narrows for.
  EXPECT_EQ(c[23].kind, 3);
  EXPECT_FLOAT_EQ(c[23].power, 30.0f);
  EXPECT_FLOAT_EQ(c[23].loft, 1.0f);
  EXPECT_EQ(c[23].yards, 30);
  // No wood of exactly 301 yards (it would keep the previous club's model).
  for (const Club& k : c) EXPECT_FALSE(k.kind == 1 && k.yards == 301) << k.name;
}

TEST(ClubsFile, BagOrderSuitsTheClubChoice) {
  const std::vector<Club> all = gameClubs();
  ASSERT_EQ(all.size(), 24u);
  // Longest first: every club but the putters is shorter than the one before it, and the
  // putters close the bag, the 60-yard one first.
  for (size_t i = 1; i < 22; ++i) EXPECT_LT(all[i].yards, all[i - 1].yards) << all[i].name;
  for (size_t i = 0; i < 22; ++i) EXPECT_NE(all[i].kind, 3) << all[i].name;
  EXPECT_EQ(all[22].yards, 60);
  EXPECT_EQ(all[23].yards, 30);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(all[i].kind, 1) << all[i].name;
  for (size_t i = 7; i < 22; ++i) EXPECT_EQ(all[i].kind, 2) << all[i].name;

  // The full bag (practice, range) and the two stored club sets of the new-game panel.
  const int expert[21] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  const int pro[21] = {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
  std::set<int> every;
  for (int i = 0; i < 21; ++i) every.insert(i);
  const std::pair<const char*, std::set<int>> bags[] = {{"full", every}, {"expert", boxesOf(expert)}, {"pro", boxesOf(pro)}};
  for (const auto& [what, boxes] : bags) {
    SCOPED_TRACE(what);
    const std::vector<Club> b = bag(all, boxes);
    const int n = static_cast<int>(b.size());
    ASSERT_GT(n, 8);
    // Sand: from a wood or a putter the chooser steps down beyond index 6 and up below it, and
    // must reach an iron or wedge.
    for (int start = 0; start < n; ++start) {
      int cur = start, steps = 0;
      while ((b[cur].kind == 1 || b[cur].kind == 3) && steps++ < 2 * n) {
        if (cur > 6) {
          if (--cur == -1) cur = n - 1;
        } else if (++cur == n) {
          cur = 0;
        }
      }
      EXPECT_EQ(b[cur].kind, 2) << "from " << b[start].name;
    }
    // "One club back" from the 40-yard wedge is a longer club; from the 30-yard putter, the
    // 60-yard putter.
    for (int i = 1; i < n; ++i) {
      if (b[i].yards == 40 && b[i].kind == 2) {
        EXPECT_GT(b[i - 1].yards, 45) << b[i - 1].name;
      }
      if (b[i].yards == 30 && b[i].kind == 3) {
        EXPECT_EQ(b[i - 1].kind, 3);
      }
    }
    EXPECT_EQ(b.back().kind, 3);
  }
}

TEST(ClubsFile, ToolReaderAgreesWithTheGameFormat) {
  const std::vector<Club> game = gameClubs();
  const std::vector<Club> tool = clubfit::parseClubs(clubsText());
  ASSERT_EQ(tool.size(), game.size());
  for (size_t i = 0; i < game.size(); ++i) {
    EXPECT_EQ(tool[i].name, game[i].name);
    EXPECT_EQ(tool[i].power, game[i].power);
    EXPECT_EQ(tool[i].loft, game[i].loft);
    EXPECT_EQ(tool[i].kind, game[i].kind);
    EXPECT_EQ(tool[i].yards, game[i].yards);
  }
  // Comments, empty lines and short lines.
  const std::vector<Club> odd = clubfit::parseClubs("/ note\n\n#other\nA 1 2 3 4 0.8\nB 5\n \n");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].yards, 4);
  EXPECT_EQ(odd[1].power, 5);
  EXPECT_EQ(odd[1].loft, 0);
  EXPECT_TRUE(clubfit::parseClubs("").empty());
}
