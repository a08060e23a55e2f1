// The view over the generated content: every slot's picture, and the first hole of every
// catalogue course set up headless.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "course/catalogue/catalogue.h"
#include "assets/ImageDecode.h"
#include "platform/resources.h"
#include "tests/view/view_harness.h"
#include "view/state/texture_slots.h"

// Checks every texture file the view lists and gathers all problems before reporting, so one run
// names every bad picture.
TEST(ViewContent, EverySlotsPictureIsThereWithItsSizeAndChannels) {
  std::vector<std::string> problems;
  for (const view::TextureSlot& s : view::everyTextureFile()) {
    // An empty path means no resource of that name was found.
    const auto path = platform::resourcePath(platform::Game::Tarnwick, s.name, s.type);
    if (path.empty()) {
      problems.push_back(s.fileName() + " is missing");
      continue;
    }
    assets::Image image;
    std::string error;
    if (!assets::decodeImageFile(path, image, error)) {
      problems.push_back(s.fileName() + ": " + error);
      continue;
    }
    // Slots are square: both sides must equal s.size, and the channels must equal what the slot
    // uploads.
    if (image.width != s.size || image.height != s.size || image.channels != s.uploadChannels())
      problems.push_back(s.fileName() + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                         "x" + std::to_string(image.channels) + ", wanted " + std::to_string(s.size) + "x" +
                         std::to_string(s.size) + "x" + std::to_string(s.uploadChannels()));
  }
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " pictures:\n" << all;
}

namespace {

// One headless view for many holes: the first hole of course 1 comes up in open().
struct HeadlessRound {
  HeadlessRound() {
    h.sounds.failMissingFiles = false;
    v = view::glView::create(h.services(), view::GameOptions{});
  }
  // h is declared before v, so v is destroyed first, before the harness whose services it was
  // given.
  ViewHarness h{"content"};
  std::unique_ptr<view::glView> v;
};

}  // namespace

TEST(ViewContent, FirstHoleOfEveryCatalogueCourseSetsUp) {
  HeadlessRound round;
  ASSERT_TRUE(round.v);
  view::glView& v = *round.v;
  EXPECT_TRUE(v.levelLoaded);
  // Every course's first hole is loaded into the same view in turn.
  for (const catalogue::CourseEntry& entry : catalogue::courses()) {
    v.course = entry.number;
    v.levelNumber = 1;
    ASSERT_TRUE(v.newLevel()) << "course " << entry.number;
    EXPECT_TRUE(v.levelLoaded);
    ASSERT_NE(v.currentLevel, nullptr);
    EXPECT_GT(v.currentLevel->triangleCount(), 0);
    EXPECT_FALSE(v.loading);
    // Balls on the tee, aimed at the cup; the length is the tee's distance to the cup.
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(v.ball[i].x, v.tee.x);
      EXPECT_TRUE(v.drawBall[i]);
      EXPECT_EQ(v.swings[i], 0);
    }
    EXPECT_GT(v.levelYards, 30.0f) << "course " << entry.number;
    // The length is the tee-to-cup distance in the x-z plane, the height left out.
    EXPECT_NEAR(v.levelYards, std::hypot(v.tee.x - v.holex, v.tee.z - v.holez), 1e-3);
    EXPECT_TRUE(v.mloaded[entry.number][1]);
    EXPECT_GT(v.markersYards[entry.number][1], 0) << "course " << entry.number;
    EXPECT_EQ(v.scYards[1], static_cast<int>(v.levelYards));
    EXPECT_NE(round.h.controller.title.find(" - Hole 1"), std::string::npos);
  }
  EXPECT_TRUE(round.h.alerts.shown.empty());
}

TEST(ViewContent, HolesTenToEighteenAndTheDrivingRange) {
  HeadlessRound round;
  ASSERT_TRUE(round.v);
  view::glView& v = *round.v;
  const struct {
    int course, hole;
  } cases[] = {{9, 12}, {50, 18}, {27, 5}, {2, 13}, {34, 19}};
  for (const auto& c : cases) {
    v.course = c.course;
    v.levelNumber = c.hole;
    ASSERT_TRUE(v.newLevel()) << c.course << "-" << c.hole;
    EXPECT_LE(v.levelNumber, 18);
    EXPECT_EQ(v.levelNumberLoaded, v.levelNumber);
  }
  view::GameOptions o;
  o.type = 10;
  o.course = 99;
  ViewHarness h("range");
  // A view of type 10 on course 99, with its own harness, must come up loaded with levelEnd 2.
  auto range = view::glView::create(h.services(), o);
  ASSERT_TRUE(range);
  EXPECT_TRUE(range->levelLoaded);
  EXPECT_EQ(range->levelEnd, 2);
}

TEST(ViewContent, OrderOfPlayFollowsTheLastHolesScores) {
  HeadlessRound round;
  ASSERT_TRUE(round.v);
  view::glView& v = *round.v;
  v.players = 3;
  v.course = 4;
  v.levelNumber = 2;
  // Hole 1 scores of 6, 3 and 6 must put player 1 first, and the tied players 0 and 2 keep their
  // order: lastOrder {1, 0, 2}, and player 1 is on.
  v.scScore[0][1] = 6;
  v.scScore[1][1] = 3;
  v.scScore[2][1] = 6;
  ASSERT_TRUE(v.newLevel());
  EXPECT_EQ(v.lastOrder[1], 0);
  EXPECT_EQ(v.lastOrder[0], 1);
  EXPECT_EQ(v.lastOrder[2], 2);
  EXPECT_EQ(v.playerOn, 1);
}

TEST(ViewContent, ARestoredHoleListAtItsLastPlaceWritesNoScorePastTheCard) {
  HeadlessRound round;
  ASSERT_TRUE(round.v);
  view::glView& v = *round.v;
  v.type = 20;
  for (int k = 0; k < 20; ++k) {
    // A 20-place list of courses 1 to 20, each at hole 1, so course 20 names its last place.
    v.randomCourses[k] = k + 1;
    v.randomLevels[k] = 1;
  }
  v.course = 20;  // the 20th place of the list
  v.levelNumber = 1;
  v.overallScore[0] = 123;
  for (int& s : v.scScore[3]) s = 4;
  ASSERT_TRUE(v.newLevel());
  EXPECT_EQ(v.returnIndex(), 20);
  EXPECT_EQ(v.overallScore[0], 123);
  EXPECT_NE(round.h.controller.title.find("Random Selection - Hole 20"), std::string::npos);
}

TEST(ViewContent, ASeededRoundDrawsTheSameNumbersAtAnyTimeOfTheDay) {
  // Two views on the same fixed clock, set up a second apart in real time: the course loader's
  // trees must not reseed the round's numbers from the system's time.
  struct Drawn {
    int windt, windm, mainFog, next;
    bool markersFlyBy;
  };
  // Each run builds its own harness and view and returns the hole's wind, fog and fly-by flag,
  // plus the next rand() draw as a sign of the shared generator's state.
  auto play = [] {
    ViewHarness h("seeded");
    h.sounds.failMissingFiles = false;
    view::GameOptions o;
    o.course = 5;
    o.type = 3;
    o.hole = 3;
    auto v = view::glView::create(h.services(), o);
    EXPECT_TRUE(v && v->levelLoaded);
    return Drawn{v->holeWindt, v->holeWindm, v->mainFog, rand(), v->flyByMarkers};
  };
  const Drawn a = play();
  // Just over a second, so a seed taken from the time in whole seconds would differ between the
  // two runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const Drawn b = play();
  EXPECT_EQ(a.windt, b.windt);
  EXPECT_EQ(a.windm, b.windm);
  EXPECT_EQ(a.mainFog, b.mainFog);
  EXPECT_EQ(a.next, b.next);
  EXPECT_EQ(a.markersFlyBy, b.markersFlyBy);
}
