// The heads-up text for the view's state (every line's words, numbers and place), and the state
// the frame's drawing advances headless: the flag's own random numbers, splashes, the banner's
// clock, the trail and the putter's shaping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets/FontAtlas.h"
#include "assets/FontRaster.h"
#include "names/player_name.h"
#include "tests/support/longest_names.h"
#include "tests/view/view_harness.h"
#include "view/draw/hud_text.h"

using view::draw::HudLine;

namespace {

struct Hud : ::testing::Test {
  void SetUp() override {
    v = h.make(view::GameOptions{});
    v->clubs = {{"Driver", 100, 10, 1, 1, 300}, {"5 Iron", 90, 20, 1, 2, 180}, {"Putter", 10, 0, 1, 3, 30}};
    v->currentClub = 1;
    v->players = 1;
    v->playerOn = 0;
    v->type = 0;
    v->gameMode = 1;
    v->levelNumber = 3;
    v->levelYards = 380;
    v->showCard = true;
    v->names[0] = "Player1";
    for (float& c : v->textColor) c = 1;
  }
  std::vector<HudLine> shot() { return view::draw::shotLines(*v, [](int) { return 4; }); }
  std::vector<HudLine> standings() { return view::draw::standingsLines(*v, [](int) { return 4; }); }
  static std::vector<std::string> texts(const std::vector<HudLine>& lines) {
    std::vector<std::string> t;
    for (const HudLine& l : lines) t.push_back(l.text);
    return t;
  }
  ViewHarness h{"hud"};
  std::unique_ptr<view::glView> v;
};

}  // namespace

TEST_F(Hud, HoleLineShowsTenthsNearTheHole) {
  const struct {
    float yards, vert;
    const char* line;
  } cases[] = {
      {5.25f, -0.35f, "Hole 3, 5.2/380 Yards, Par 4, Vert -0.3"},
      {5.25f, -1.55f, "Hole 3, 5.2/380 Yards, Par 4, Vert -1.5"},
      {5.25f, 2.75f, "Hole 3, 5.2/380 Yards, Par 4, Vert 2.7"},
      {10.0f, 2.75f, "Hole 3, 10/380 Yards, Par 4, Vert 2"},
      {0.4f, -0.35f, "Hole 3, 0/380 Yards, Par 4, Vert 0"},
      {212.8f, -12.5f, "Hole 3, 212/380 Yards, Par 4, Vert -12"},
  };
  for (const auto& c : cases) {
    v->levelCurrentYards[0] = c.yards;
    v->holey = 10;
    v->ball[0] = ZvVector(0, 10 + c.vert, 0);
    const std::vector<HudLine> lines = shot();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, c.line);
    EXPECT_FLOAT_EQ(lines[0].x, -2.1f);
    EXPECT_FLOAT_EQ(lines[0].y, -0.9f);
  }
}

TEST_F(Hud, ShotAndClubLinesInEveryForm) {
  v->lastMulligan[0] = ZvVector(0, 0, 0);
  v->ball[0] = ZvVector(30, 0, 40);
  v->levelCurrentYards[0] = 150;
  struct Case {
    float hook, bspin, loftpunch;
    int club, mode;
    const char* second;
    const char* clubLine;
  };
  const Case cases[] = {
      {2, -0.3f, 0, 1, 1, "Distance 50, Backspin 3, Draw 2", "5 Iron - 180 Yards, Loft/Punch 0"},
      {-3, 0, 0.5f, 1, 1, "Distance 50, Backspin 0, Fade 3", "5 Iron - 180 Yards, Punch 5"},
      {0, 0, -0.4f, 1, 2, "Distance 50, Backspin 0, Draw/Fade 0", "5 Iron - 180 Yards, Loft 4"},
      {0, 0, 0.005f, 1, 1, "Distance 50, Backspin 0, Draw/Fade 0", "5 Iron - 180 Yards, Loft/Punch 0"},
      {0, 0, 0, 2, 1, "Distance 50", "Putter - 30 Yards"},
      {2, 0, 0, 1, 3, "Distance ?, Backspin 0, Draw 2", "5 Iron - 180 Yards, Loft/Punch 0"},
      {0, 0, 0, 2, 3, "Distance ?", "Putter - 30 Yards"},
  };
  for (const Case& c : cases) {
    v->hook = c.hook;
    v->bspin = c.bspin;
    v->loftpunch = c.loftpunch;
    v->currentClub = c.club;
    v->gameMode = c.mode;
    const std::vector<std::string> t = texts(shot());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1], c.second);
    EXPECT_EQ(t[2], c.clubLine);
    if (c.mode == 3) {
      EXPECT_EQ(t[0], "Hole 3, ?/380 Yards, Par 4, Vert ?");
    }
  }
}

TEST_F(Hud, RangeCompactAndFinishedHoleForms) {
  v->type = 10;
  v->tee = ZvVector(0, 0, 0);
  v->ball[0] = ZvVector(0, 0, 120);
  v->hook = 1;
  std::vector<std::string> t = texts(shot());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], "Distance 120 , Backspin 0, Draw 1");
  v->type = 0;
  v->showCard = false;
  v->currentClub = 2;
  v->hook = 0;
  v->levelCurrentYards[0] = 12.7f;
  v->holey = 0;
  v->ball[0].y = -1.5f;
  const std::vector<HudLine> compact = shot();
  ASSERT_EQ(compact.size(), 2u);
  EXPECT_EQ(compact[0].text, "12/380 Yards, Vert -1, Spins 0/0");
  EXPECT_EQ(compact[1].text, "Putter - 30 Yards, Loft/Punch 0");
  EXPECT_FLOAT_EQ(compact[0].y, -0.86f - 0.66f);
}

// Once the golfer on turn has holed out the hole stays on the screen until a key is pressed while
// the round already counts the next one (in a round of random holes, on another course): the
// lines name the hole on the screen by the number the player knows it by, tell no distance left,
// and offer no mulligan.
TEST_F(Hud, AfterHolingOutTheLinesNameTheHoleOnTheScreen) {
  struct Case {
    const char* what;
    int type;
    bool showCard;
    const char* line;
  } cases[] = {
      {"a round", 0, true, "Hole 3, 380 Yards, Par 4, Holed"},
      {"random holes: the list's first", 20, true, "Hole 1, 380 Yards, Par 4, Holed"},
      {"a practice hole", 3, true, "Hole 3, 380 Yards, Par 4, Holed"},
      {"the panel hidden", 0, false, "Holed, 380 Yards"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->type = c.type;
    v->showCard = c.showCard;
    // Hole 3 of course 5 is on the screen; the round has moved on to the next hole of its list.
    v->randomLevels[0] = 3;
    v->randomCourses[0] = 5;
    v->randomLevels[1] = 11;
    v->randomCourses[1] = 7;
    v->courseLoaded = 5;
    v->levelNumberLoaded = 3;
    v->course = c.type == 20 ? 7 : 5;
    v->levelNumber = c.type == 20 ? 11 : c.type == 3 ? 3 : 4;
    v->finished[0] = true;
    v->waitingForKey = 1;
    v->swings[0] = 4;
    v->mulligan[0] = 3;
    v->levelCurrentYards[0] = 1.1f;
    int parAsked = 0;
    const std::vector<HudLine> lines = view::draw::shotLines(*v, [&](int hole) {
      parAsked = hole;
      return 4;
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, c.line);
    if (c.showCard) {
      EXPECT_EQ(parAsked, 3);
    }
    for (const HudLine& l : standings()) EXPECT_EQ(l.text.find("Press U"), std::string::npos) << l.text;
  }
}

// The driving range: its name in the fly-by, no computer golfers' standings. A round of random
// holes numbers its holes by their place in the list.
TEST_F(Hud, DrivingRangeAndRandomHolesAreNamedForWhatTheyAre) {
  v->computerGolfers = true;
  v->names[1] = "Computer1";
  v->type = 10;
  v->levelYards = 285;
  EXPECT_EQ(view::draw::flyByCaption(*v, 0).text, "Driving Range");
  for (const HudLine& l : standings()) EXPECT_EQ(l.text.find("Computer1"), std::string::npos) << l.text;
  v->type = 0;
  bool shown = false;
  for (const HudLine& l : standings()) shown = shown || l.text.find("Computer1") != std::string::npos;
  EXPECT_TRUE(shown);
  v->type = 20;
  v->randomLevels[0] = 3;
  v->randomCourses[0] = 12;
  v->course = 12;
  v->levelNumber = 3;
  v->courseLoaded = 12;
  v->levelNumberLoaded = 3;
  EXPECT_EQ(view::draw::flyByCaption(*v, 4).text, "Hole 1 - 285 Yards, Par 4");
}

TEST_F(Hud, StandingsFormsSignsAndColours) {
  v->players = 2;
  v->computerGolfers = true;
  v->names[1] = "Ann";
  v->names[2] = "Computer1";
  v->names[3] = "Caf\xc3\xa9\n";
  v->playerOn = 1;
  v->swings[0] = 3;
  v->swings[1] = 4;
  v->overallScore[0] = 10;
  v->overallPar[0] = 10;
  v->overallScore[1] = 8;
  v->overallPar[1] = 10;
  v->overallScore[2] = 13;
  v->overallPar[2] = 10;
  v->overallScore[3] = 10;
  v->overallPar[3] = 10;
  std::vector<HudLine> lines = standings();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "Player1 3, Overall 10 +- 0");
  EXPECT_EQ(lines[1].text, "*** Ann 4, Overall 8 - 2 ***");
  EXPECT_EQ(lines[2].text, "Computer1 Overall 13 + 3");
  EXPECT_EQ(lines[3].text, "Caf\xc3\xa9 Overall 10 +- 0");  // as written, the line feed dropped
  // Names of every script are kept as written; a broken sequence becomes the missing mark U+FFFD.
  const std::string greek = "\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82", japanese = "\xe5\xb1\xb1\xe7\x94\xb0";
  EXPECT_EQ(view::draw::printable(greek + "_" + japanese + "\xf0\x9f\x98\x80"), greek + "_" + japanese + "\xf0\x9f\x98\x80");
  EXPECT_EQ(view::draw::printable("A\xc3" "B\x01\xc2\x85" "C"), "A\xef\xbf\xbd" "BC");
  // Each golfer keeps a colour of their own (blue, red, yellow tints), made to read on the panel.
  EXPECT_LT(lines[1].colour[0], lines[1].colour[2]);
  EXPECT_GT(lines[2].colour[0], lines[2].colour[1]);
  EXPECT_GT(lines[3].colour[1], lines[3].colour[2]);
  EXPECT_FLOAT_EQ(lines[3].y, -1.45f);
  // Match play between two humans: holes up or down, without sign.
  v->matchstroke = 1;
  v->overallScoreMatch[0] = -2;
  v->overallScoreMatch[1] = 2;
  lines = standings();
  EXPECT_EQ(lines[0].text, "Player1 3, Overall 10 Holes: 2");
  EXPECT_EQ(lines[1].text, "*** Ann 4, Overall 8 Holes: 2 ***");
  // One human: always starred; no computers: one line.
  v->players = 1;
  v->computerGolfers = false;
  v->playerOn = 0;
  lines = standings();
  EXPECT_EQ(lines[0].text, "*** Player1 3, Overall 10 +- 0 ***");
  EXPECT_EQ(lines[1].text.rfind("[M]", 0), 0u);
}

TEST_F(Hud, SoundLinesKeepTheirColumns) {
  const struct {
    int song, sound;
    const char* text;
  } cases[] = {
      {0, 0, "[M]-(Music Off)      [N]-(Effects Off)"}, {0, 1, "[M]-(Music Off)      [N]-(Effects On)"},
      {1, 0, "[M]-(Music On)       [N]-(Effects Off)"}, {1, 1, "[M]-(Music On)       [N]-(Effects On)"},
      {2, 0, "[M]-(iTunes On)      [N]-(Effects Off)"}, {2, 1, "[M]-(iTunes On)      [N]-(Effects On)"},
      {3, 0, "[M]-(iTunes Off)     [N]-(Effects Off)"}, {3, 1, "[M]-(iTunes Off)     [N]-(Effects On)"},
      {4, 1, ""}, {1, 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view::draw::soundLine(c.song, c.sound), c.text);
    if (*c.text) {
      EXPECT_EQ(view::draw::soundLine(c.song, c.sound).find("[N]"), 21u);
    }
  }
}

TEST_F(Hud, WindMulliganBannerAndHoleMessage) {
  const struct {
    int windm;
    const char* text;
    float x;
  } winds[] = {{0, "No wind", -2.14f}, {-3, "No wind", -2.14f}, {10, "15 MPH wind", -1.85f}, {7, "10 MPH wind", -1.85f}};
  auto find = [](const std::vector<HudLine>& lines, const std::string& prefix) -> const HudLine* {
    for (const HudLine& l : lines)
      if (l.text.rfind(prefix, 0) == 0) return &l;
    return nullptr;
  };
  for (const auto& w : winds) {
    v->windm = w.windm;
    const std::vector<HudLine> lines = standings();
    const HudLine* l = find(lines, w.text);
    ASSERT_TRUE(l) << w.text;
    EXPECT_FLOAT_EQ(l->x, w.x);
  }
  v->mulligan[0] = 25;
  v->swings[0] = 1;
  EXPECT_TRUE(find(standings(), "Press U for a mulligan"));
  EXPECT_EQ(find(standings(), "Press U for a mulligan")->text, "Press U for a mulligan");
  v->mulligan[0] = 3;
  EXPECT_EQ(find(standings(), "Press U")->text, "Press U for a mulligan (3)");
  v->swings[0] = 0;
  EXPECT_FALSE(find(standings(), "Press U"));

  // Banner: par 4 (the fixture's pars).
  v->shootingFor = true;
  v->levelCurrentYards[0] = 30;
  const struct {
    int swings;
    const char* text;
  } banners[] = {{2, "For Birdie"}, {1, "For Eagle"}, {0, "For Double Eagle"}, {3, ""}};
  for (const auto& b : banners) {
    v->swings[0] = b.swings;
    const std::vector<HudLine> lines = standings();
    bool found = false;
    for (const HudLine& l : lines)
      if (l.big && l.x == -0.5f) {
        found = true;
        EXPECT_EQ(l.text, b.text);
      }
    EXPECT_TRUE(found) << b.swings;
  }
  v->levelCurrentYards[0] = 70;
  EXPECT_FALSE(view::draw::bannerLive(*v));

  v->waitingForKey = 1;
  v->holeMessage = "Birdie!";
  v->holeMessage2 = "Player1 is 1 under";
  v->levelNumber = 2;
  std::vector<HudLine> lines = standings();
  EXPECT_TRUE(find(lines, "Press any key to continue"));
  EXPECT_TRUE(find(lines, "Birdie!"));
  // Every wait for a key says so, on every hole.
  v->levelNumber = 5;
  EXPECT_TRUE(find(standings(), "Press any key to continue"));
  v->waitingForKey = 0;
  EXPECT_FALSE(find(standings(), "Press any key to continue"));
}

namespace {

// A rectangle on the screen in pixels from the window's centre, y upwards.
struct Box {
  float x0, y0, x1, y1;
  std::string what;
};
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool inside(const Box& in, const Box& out) {
  return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}
void PrintTo(const Box& b, std::ostream* os) {
  *os << "\"" << b.what << "\" [" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

// What a line of a font covers when printed at its raster position: the glyphs' cells side by
// side, from the raster position up one line height (the lists' bitmaps sit on it).
struct Measure {
  std::unique_ptr<ZvFont> font;
  int lineHeight = 0;
  explicit Measure(float points) : font(ZvFont::fontWithName("Courier-Bold", points)) {
    ZvGlyphImage g;
    if (font && font->glyphImage('M', g)) lineHeight = g.height;
  }
  int width(const std::string& text) const {
    int w = 0;
    for (char c : text) {
      ZvGlyphImage g;
      if (font->glyphImage(static_cast<unsigned char>(c), g)) w += g.width;
    }
    return w;
  }
};

}  // namespace

TEST_F(Hud, EveryLineFitsThePanelAndNoneOverlapsAtEveryWindowSize) {
  // A full round's display: four golfers (two of them computers), the longest sound line, a
  // strong wind beside the mulligan prompt, spin, curve and loft dialled in.
  v->players = 2;
  v->computerGolfers = true;
  const char* names[4] = {"Player 1", "Player 2", "Computer 1", "Computer 2"};
  for (int i = 0; i < 4; ++i) {
    v->names[i] = names[i];
    v->swings[i] = 3;
    v->overallScore[i] = 108;
    v->overallPar[i] = 72;
  }
  v->songOn = 3;
  v->soundOn = 0;
  v->windm = 20;
  v->mulligan[0] = 5;
  v->swingPhase = 0;
  v->levelNumber = 18;
  v->levelCurrentYards[0] = 212.8f;
  v->holey = 10;
  v->ball[0] = ZvVector(0, -2.5f, 0);
  v->hook = -3;
  v->bspin = -0.3f;
  v->loftpunch = -0.3f;
  v->clubs[1].name = "Pitching-Wedge";
  const struct {
    int width, height;
  } sizes[] = {{800, 500}, {900, 560}, {1024, 640}, {1280, 800}, {1920, 1080}};
  for (bool card : {true, false}) {
    v->showCard = card;
    std::vector<HudLine> lines = shot();
    for (HudLine& l : standings()) lines.push_back(l);
    ASSERT_GE(lines.size(), card ? 11u : 4u);
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + (card ? " panel" : " no panel"));
      const float pt = view::draw::hudTextPixelsPerUnit(size.height);
      const float pq = view::draw::hudQuadPixelsPerUnit(size.height);
      const Measure small(view::draw::hudFontPoints(15, size.height));
      const Measure big(view::draw::hudFontPoints(36, size.height));
      ASSERT_TRUE(small.font && big.font);
      auto quad = [pq](float x0, float y0, float x1, float y1, const char* what) {
        return Box{x0 * pq, y0 * pq, x1 * pq, y1 * pq, what};
      };
      const Box panel = quad(view::draw::kInfoPanelLeft, view::draw::kInfoPanelBottom, view::draw::kInfoPanelRight,
                             view::draw::kInfoPanelTop, "panel");
      const Box window{-size.width * 0.5f, -size.height * 0.5f, size.width * 0.5f, size.height * 0.5f, "window"};
      const float dm = view::draw::meterDrop(card), da = view::draw::arrowDrop(card);
      std::vector<Box> boxes{quad(-1.9f, -0.6625f - dm, -0.5f, -0.4875f - dm, "meter"),
                             quad(-1.78f - 0.11f, -0.375f - da - 0.11f, -1.78f + 0.11f, -0.375f - da + 0.11f, "wind arrow")};
      for (const HudLine& l : lines) {
        const Measure& m = l.big ? big : small;
        const Box b{l.x * pt, l.y * pt, l.x * pt + m.width(l.text), l.y * pt + m.lineHeight, l.text};
        EXPECT_TRUE(inside(b, window)) << ::testing::PrintToString(b);
        // The lines below the panel's top edge are the panel's: wholly on it.
        if (card && b.y0 < panel.y1) {
          EXPECT_TRUE(inside(b, panel)) << ::testing::PrintToString(b);
        }
        boxes.push_back(b);
      }
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(overlap(boxes[i], boxes[j]))
              << ::testing::PrintToString(boxes[i]) << " and " << ::testing::PrintToString(boxes[j]);
    }
  }
  // The text follows the height: the design size at 800 pixels, about in proportion elsewhere.
  EXPECT_FLOAT_EQ(view::draw::hudFontPoints(15, 800), 15.0f);
  EXPECT_FLOAT_EQ(view::draw::hudFontPoints(36, 0), 36.0f);
  EXPECT_LE(view::draw::hudFontPoints(15, 560), 10.5f);
  EXPECT_GE(view::draw::hudFontPoints(15, 560), 9.0f);
  EXPECT_GE(view::draw::hudFontPoints(15, 1080), 19.0f);
}

// The longest names the rule takes, on the panel at the smallest window sizes and a large one:
// every line that names a golfer stays on the panel with its strokes and scores whole, its name
// cut to as many whole characters as fit, an ellipsis after them. Measured with the heads-up
// font as it draws, the characters beyond its own from the system's faces.
TEST_F(Hud, LongestNamesAreCutToThePanelAndTheScoresStay) {
  const std::vector<std::string> longest = longestnames::all();
  v->players = 2;
  v->computerGolfers = true;
  for (int i = 0; i < 4; ++i) {
    v->names[i] = longest[static_cast<size_t>(i)];
    ASSERT_TRUE(names::validName(v->names[i])) << v->names[i];
    v->swings[i] = 12;
    v->overallScore[i] = 123;
    v->overallPar[i] = 72;
  }
  const std::string tails[4] = {" 12, Overall 123 + 51 ***", " 12, Overall 123 + 51", " Overall 123 + 51",
                                " Overall 123 + 51"};
  for (const int height : {480, 600, 800}) {
    SCOPED_TRACE("height " + std::to_string(height));
    std::unique_ptr<ZvFont> font = ZvFont::fontWithName("Courier-Bold", view::draw::hudFontPoints(15, height));
    ASSERT_TRUE(font);
    ZvFontAtlas atlas;
    atlas.lay(*font, 32, 95);
    atlas.keepFont(std::move(font));
    const view::draw::TextWidth width = [&atlas](std::string_view t) { return atlas.lineWidth(t); };
    const float edge = view::draw::kInfoPanelRight * view::draw::hudQuadPixelsPerUnit(height);
    const float pt = view::draw::hudTextPixelsPerUnit(height);
    std::vector<HudLine> lines = standings();
    ASSERT_GE(lines.size(), 4u);
    // Whole, the Latin and Devanagari names run past the panel.
    for (size_t i = 0; i < 2; ++i) EXPECT_GT(lines[i].x * pt + width(lines[i].text), edge);
    view::draw::fitNamesToPanel(lines, height, width);
    for (int i = 0; i < 4; ++i) {
      const HudLine& l = lines[static_cast<size_t>(i)];
      SCOPED_TRACE(l.text);
      EXPECT_LE(l.x * pt + width(l.text), edge) << "past the panel's right edge";
      ASSERT_GE(l.text.size(), tails[i].size());
      EXPECT_EQ(l.text.substr(l.text.size() - tails[i].size()), tails[i]) << "the figures cut";
      EXPECT_EQ(l.text.substr(0, l.nameAt), i == 0 ? "*** " : "");
      // The name shown is the name's first characters and an ellipsis: as many as fit.
      const std::string shown = l.text.substr(l.nameAt, l.nameBytes);
      const std::string& name = v->names[i];
      if (shown == name) continue;  // whole, and inside
      int count = -1;
      for (int k = 0; k < names::kMaxNameCharacters; ++k)
        if (shown == names::cutToCharacters(name, k) + "\u2026") count = k;
      ASSERT_GE(count, 0) << "not cut at a character's end";
      const std::string more = l.text.substr(0, l.nameAt) + names::cutToCharacters(name, count + 1) + "\u2026" + tails[i];
      EXPECT_GT(l.x * pt + width(more), edge - 3) << "one more character would have fitted";
    }
  }
  // A name that fits stays whole, with no ellipsis.
  v->names[0] = "Ann";
  std::vector<HudLine> lines = standings();
  const std::string before = lines[0].text;
  view::draw::fitNamesToPanel(lines, 600, [](std::string_view t) { return static_cast<int>(t.size()) * 7; });
  EXPECT_EQ(lines[0].text, before);
  EXPECT_EQ(lines[0].text, "*** Ann 12, Overall 123 + 51 ***");
}

TEST_F(Hud, FlyByCaptionBobsAndIsBlankInTheGreenView) {
  v->levelNumber = 7;
  v->levelYards = 412.6f;
  v->screenTextTimer = 3.14159265f / 2;
  v->screenTextX = false;
  HudLine c = view::draw::flyByCaption(*v, 4);
  EXPECT_EQ(c.text, "Hole 7 - 412 Yards, Par 4");
  EXPECT_NEAR(c.y, 0.22f, 1e-5);
  v->screenTextX = true;
  c = view::draw::flyByCaption(*v, 4);
  EXPECT_NEAR(c.x, 0.35f - 1.4f, 1e-5);
  v->flyByGreen = true;
  EXPECT_TRUE(view::draw::flyByCaption(*v, 4).text.empty());
}

// Every line on the information panel reads against it at 4.5 : 1 or better, the golfers' own
// colours and any text colour the player picks, even with a white sky behind the panel.
TEST_F(Hud, PanelTextReadsAgainstThePanel) {
  float back[3];
  view::draw::infoPanelBackground(back);
  const float picks[][3] = {{1, 1, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0.6f, 0}, {0.3f, 0.3f, 0.3f}};
  v->players = 2;
  v->computerGolfers = true;
  v->mulligan[0] = 3;
  v->swings[0] = 1;
  for (const auto& pick : picks) {
    for (int k = 0; k < 3; ++k) v->textColor[k] = pick[k];
    std::vector<HudLine> lines = shot();
    for (HudLine& l : standings()) lines.push_back(l);
    for (const HudLine& l : lines) {
      if (l.y >= -0.6f) continue;  // above the panel
      EXPECT_GE(view::draw::contrastRatio(l.colour, back), 4.5f) << l.text;
    }
  }
  // A colour that reads already is kept as it is.
  const float white[3] = {1, 1, 1};
  float kept[3];
  view::draw::legibleOnPanel(white, kept);
  EXPECT_FLOAT_EQ(kept[0], 1);
  // The measure itself: black on white is 21 : 1, a colour on itself 1 : 1.
  const float black[3] = {0, 0, 0};
  EXPECT_NEAR(view::draw::contrastRatio(black, white), 21, 0.01);
  EXPECT_NEAR(view::draw::contrastRatio(white, white), 1, 1e-6);
}

// A plain fly-by that has flown its path stands still: the line under it says which key goes on.
TEST_F(Hud, AFinishedFlyBySaysWhichKeyGoesOn) {
  struct Case {
    const char* what;
    double flyTime;
    bool green, overhead, markers;
    bool prompt;
  } cases[] = {
      {"flying", 2.0, false, false, false, false},
      {"standing at the end of the path", 5.5, false, false, false, true},
      {"the green view circles", 5.5, true, false, false, false},
      {"the overhead view", 5.5, false, true, false, false},
      {"the marker fly-by on its way", 2.0, false, false, true, false},
      {"the marker fly-by back at the tee", 9.0, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->flyByOn = true;
    v->flyTime = c.flyTime;
    v->flyByGreen = c.green;
    v->flyByOverhead = c.overhead;
    v->flyByMarkers = c.markers;
    v->tee = ZvVector(0, 0, 0);
    v->holex = 0;
    v->holez = -300;
    v->advanceScene();  // the fly-by camera's step for this frame
    EXPECT_EQ(view::draw::flyByPrompt(*v).text, c.prompt ? "Press Return to play" : "");
  }
}

// --- The state the drawing advances, headless ---------------------------------------------------

TEST_F(Hud, FlagTakesItsNumbersFromItsOwnGeneratorNotTheRounds) {
  v->drawFlag = true;
  v->windm = 10;
  v->flagTarget = 90;
  v->time3 = 1.0 / 63;
  std::srand(77);
  const int expected = std::rand();
  std::srand(77);
  const float before = v->flagAt;
  for (int k = 0; k < 50; ++k) v->advanceScene();
  EXPECT_EQ(std::rand(), expected);
  EXPECT_NE(v->flagAt, before);
  EXPECT_GE(v->flagAt, 0);
  EXPECT_LT(v->flagAt, 360);
}

TEST_F(Hud, SplashesMoveOncePerGolferDrawnAndTheBannerClockRunsDown) {
  v->time3 = 0.02;
  v->sandTimer = 0.5f;
  v->sandSpot = ZvVector(0, 0, 0);
  v->sandDir = ZvVector(10, 0, 0);
  v->players = 1;
  v->advanceScene();
  ASSERT_EQ(v->splashes.size(), 1u);
  const float one = v->sandSpot.x;
  v->sandSpot = ZvVector(0, 0, 0);
  v->sandDir = ZvVector(10, 0, 0);
  v->players = 2;
  v->advanceScene();
  EXPECT_EQ(v->splashes.size(), 2u);
  EXPECT_NEAR(v->sandSpot.x, 2 * one, 1e-5);
  v->sandTimer = 0;
  v->advanceScene();
  EXPECT_TRUE(v->splashes.empty());

  // The banner: counted down only while it shows, disarmed (but still shown) below zero.
  v->players = 1;
  v->shootingFor = true;
  v->shootingTime = 0.03f;
  v->levelCurrentYards[0] = 20;
  v->swings[0] = h.controller.pars(v->levelNumber, v->course) - 2;
  v->advanceScene();
  EXPECT_TRUE(v->shootingFor);
  v->advanceScene();
  EXPECT_FALSE(v->shootingFor);
  bool shown = false;
  for (const HudLine& l : v->hud) shown = shown || l.text == "For Birdie";
  EXPECT_TRUE(shown);
}

TEST_F(Hud, TrailEndsAfterASecondAndThePutterKeepsNoShaping) {
  v->time3 = 0.02;
  v->trail = true;
  v->timeInAir = 1.0f;
  v->advanceScene();
  EXPECT_TRUE(v->trail);
  EXPECT_FLOAT_EQ(v->trailFade[0], 0);
  v->timeInAir = 1.01f;
  v->advanceScene();
  EXPECT_FALSE(v->trail);
  EXPECT_TRUE(v->trailDrawn[0]);
  v->currentClub = 2;
  v->hook = 3;
  v->bspin = -0.2f;
  v->loftpunch = 0.4f;
  v->advanceScene();
  EXPECT_EQ(v->hook, 0);
  EXPECT_EQ(v->bspin, 0);
  EXPECT_EQ(v->loftpunch, 0);
}

TEST_F(Hud, HeadlessFrameKeepsItsTextAndPrintsNothing) {
  v->time3 = 0.02;
  v->windm = 4;
  v->drawFrame();
  bool wind = false, club = false;
  for (const HudLine& l : v->hud) {
    wind = wind || l.text == "6 MPH wind";
    club = club || l.text.rfind("5 Iron - 180 Yards", 0) == 0;
  }
  EXPECT_TRUE(wind);
  EXPECT_TRUE(club);
  // A long headless round must not pile up printed text.
  EXPECT_TRUE(h.nullRenderer().printed.empty());
  // In the fly-by only the caption.
  v->flyByOn = true;
  v->levelNumber = 3;
  v->levelYards = 380;
  v->drawFrame();
  EXPECT_TRUE(v->hud.empty());
  EXPECT_EQ(v->caption.text.rfind("Hole 3 - 380 Yards, Par", 0), 0u);
}
