// The score card as the P key and the Round Over panel show it: the yards of a 9-hole course
// played twice, the rows named after the golfers, unplayed holes blank, and cell text that can
// be read on every cell colour.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/round/round_fixture.h"
#include "view/input/play_panels.h"
#include "view/panels/score_panel.h"

namespace {

// The contrast ratio of two sRGB colours.
double contrast(const float* a, const float* b) {
  auto lum = [](const float* c) {
    double l = 0;
    const double w[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
      const double v = c[k];
      l += w[k] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  const double x = lum(a) + 0.05, y = lum(b) + 0.05;
  return x > y ? x / y : y / x;
}

// A round on the 9-hole Iron Wood, played twice round, after hole 12: the player's lengths were
// measured for some holes only (a resumed round measures only the holes it set up again).
struct NineTwice : roundtest::Round {
  NineTwice() : roundtest::Round(0, 1, "card-nine-twice") {
    v->course = 9;
    v->players = 1;
    v->computerGolfers = true;
    const int yards[10] = {0, 190, 216, 170, 148, 201, 160, 155, 132, 166};
    for (int h = 1; h <= 18; ++h) {
      v->markersYards[9][h] = yards[h <= 9 ? h : h - 9];
      v->scYards[h] = (h == 2 || h == 3) ? 0 : yards[h <= 9 ? h : h - 9];
    }
    const char* names[4] = {"Ann", "Computer1", "Computer2", "Computer3"};
    for (int p = 0; p < 4; ++p) {
      v->names[p] = names[p];
      for (int h = 1; h <= 12; ++h) v->scScore[p][h] = 2 + (h + p) % 3;  // birdie, par, bogey on par 3s
    }
    v->levelNumber = 13;
  }
};

TEST(ScoreCard, NineHolesPlayedTwiceNamedRowsAndBlankHolesOnBothCards) {
  NineTwice r;
  view::glView& v = *r.v;
  view::PlayScoreCard played;
  view::fillScoreCard(v, played);
  v.loadEnterScore();
  ASSERT_TRUE(v.scorePanel);
  const view::ScorePanelModel& over = *v.scorePanel;
  struct Cards {
    const char* which;
    const view::ScoreCardCell (&card)[7][21];
    const std::string (&names)[4];
  } cards[] = {{"P card", played.card, played.names}, {"Round Over card", over.card, over.cardNames}};
  for (const Cards& k : cards) {
    SCOPED_TRACE(k.which);
    // Yards of every hole, the front nine's sum and the total.
    EXPECT_EQ(k.card[1][1].text, "216");
    EXPECT_EQ(k.card[1][2].text, "170");
    EXPECT_EQ(k.card[1][9].text, "1538");
    EXPECT_EQ(k.card[1][19].text, "1538");
    EXPECT_EQ(k.card[1][20].text, "3076");
    EXPECT_EQ(k.card[0][9].text, "Out");
    EXPECT_EQ(k.card[0][19].text, "In");
    EXPECT_EQ(k.card[0][20].text, "Total");
    // The rows carry the golfers' names.
    EXPECT_EQ(k.names[0], "Ann");
    EXPECT_EQ(k.names[1], "Computer1");
    EXPECT_EQ(k.names[3], "Computer3");
    // Holes 13-18 are not played yet: blank, uncoloured; holes played show their strokes.
    for (int col = 14; col <= 18; ++col) {
      EXPECT_EQ(k.card[3][col].text, "") << col;
      EXPECT_FALSE(k.card[3][col].coloured) << col;
    }
    EXPECT_EQ(k.card[3][0].text, std::to_string(v.scScore[0][1]));
    EXPECT_TRUE(k.card[3][0].coloured);
    int back = 0;
    for (int h = 10; h <= 12; ++h) back += v.scScore[0][h];
    EXPECT_EQ(k.card[3][19].text, std::to_string(back));
  }
}

TEST(ScoreCard, EveryCellColourKeepsItsTextLegible) {
  // Each score against a par of 4, the colour of its cell and the text drawn on it.
  for (int strokes = 1; strokes <= 9; ++strokes) {
    float cell[4];
    ASSERT_TRUE(view::scoreCellColour(strokes, 4, cell));
    float text[4];
    view::cellTextColour(cell, text);
    EXPECT_GE(contrast(cell, text), 4.5) << strokes << " strokes";
  }
}

TEST(HelpText, ParagraphsBecomeOneLineEachForThePanelToWrap) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Aim with the arrows. L turns\nyou back.\n\nNext one", "Aim with the arrows. L turns you back.\n\nNext one"},
      {"VIEWS\n  C, V    fly over\n  X       circle\nAfter the table\ngoes on", "VIEWS\n  C, V    fly over\n  X       circle\nAfter the table goes on"},
      {"PLAYING A SHOT\nAim left\r\nand right\r\n", "PLAYING A SHOT\nAim left and right\n"},
      // A list item's indented lines continue it; the next item starts a line of its own.
      {"New:\n- All courses, plus\n  random holes.\n- Seasons\n  and times.\n\nDone",
       "New:\n- All courses, plus random holes.\n- Seasons and times.\n\nDone"},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(view::reflowParagraphs(k.text), k.shown) << k.text;
}

}  // namespace
