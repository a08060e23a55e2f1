// What the scene draws of the tee markers and the aiming aids: the markers of the hole on the
// screen (never those of the next hole, whose ground is not loaded yet), and aiming aids only
// for a golfer about to swing from the play camera.
#include <gtest/gtest.h>

#include "tests/view/view_harness.h"
#include "view/draw/scene_rules.h"

namespace {

// Each case builds a fresh view from default GameOptions, so no state carries over between cases.
struct SceneRules : ::testing::Test {
  ViewHarness h{"scene-rules"};
};

}  // namespace

// The markers follow the loaded course and hole, not course and levelNumber. After holing out, or
// on random holes across courses, the markers drawn stay those of the loaded ground. The result is
// null when the loaded hole's mloaded entry is false, or when no hole (hole 0) is loaded.
TEST_F(SceneRules, MarkersAreThoseOfTheHoleOnTheScreen) {
  struct Case {
    const char* what;
    int loadedCourse, loadedHole, course, hole;
    bool placed;
    bool drawn;
  } cases[] = {
      {"while the hole is played", 5, 3, 5, 3, true, true},
      {"after holing out, the next hole counted", 5, 3, 5, 4, true, true},
      {"random holes: the next hole on another course", 5, 3, 7, 11, true, true},
      {"a hole whose markers were never placed", 5, 3, 5, 3, false, false},
      {"no hole loaded yet", 0, 0, 5, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = h.make(view::GameOptions{});
    glViewState& s = *fresh;
    s.courseLoaded = c.loadedCourse;
    s.levelNumberLoaded = c.loadedHole;
    s.course = c.course;
    s.levelNumber = c.hole;
    // Skipped when nothing is loaded, so mloaded stays at its default for that case.
    if (c.loadedHole > 0) s.mloaded[c.loadedCourse][c.loadedHole] = c.placed;
    const float(*m)[3] = view::draw::markersOnScreen(s);
    if (!c.drawn) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    // This compares pointers: the result must be the loaded hole's own row array in markers.
    EXPECT_EQ(m, s.markers[c.loadedCourse][c.loadedHole]);
  }
}

// Each case first clears the fly-by, the swing phase and inSwing and sets player 0, then changes
// one thing. Each expectation therefore isolates one condition. inSwing alone still shows the
// aids.
TEST_F(SceneRules, AimingAidsOnlyForAGolferAboutToSwing) {
  struct Case {
    const char* what;
    void (*set)(glViewState&);
    bool shown;
  } cases[] = {
      {"at the address", [](glViewState&) {}, true},
      {"during a fly-by", [](glViewState& s) { s.flyByOn = true; }, false},
      {"in the back swing", [](glViewState& s) { s.swingPhase = 1; }, false},
      {"the ball in flight", [](glViewState& s) { s.swingPhase = 3; }, false},
      {"the ball dropping into the cup", [](glViewState& s) { s.ballGoingIn = true; }, false},
      {"the ball going into water", [](glViewState& s) { s.ballGoingInW = true; }, false},
      {"the hole's result waiting for a key", [](glViewState& s) { s.waitingForKey = 1; }, false},
      {"the golfer on turn holed out", [](glViewState& s) { s.finished[0] = true; }, false},
      {"the next shot after one played", [](glViewState& s) { s.inSwing = true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = h.make(view::GameOptions{});
    glViewState& s = *fresh;
    s.flyByOn = false;
    s.swingPhase = 0;
    s.inSwing = false;
    s.playerOn = 0;
    c.set(s);
    EXPECT_EQ(view::draw::aimingAidsShown(s), c.shown);
  }
}
