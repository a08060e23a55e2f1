// A game view for round-play tests: everything it talks to faked (fixed clock, recorded sounds,
// scripted alerts, a renderer without GL), the bag read from the game's clubs file, and a flat
// fixture course loaded through the course object.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/course/course_helpers.h"
#include "tests/support/test_support.h"
#include "tests/view/view_harness.h"
#include "view/glView.h"

namespace roundtest {

inline std::string clubsFile() { return (testsupport::sourceDir() / "data/Tarnwick/clubs.txt").string(); }

// A view with no GL set-up, golfer models off (the ball leaves at the impact point), every club
// of the file in the bag when `type` is 3 (every box ticked) or 10.
struct Round {
  explicit Round(int type = 3, int mode = 1, const std::string& name = "round") : h(name) {
    h.controller.clubGolferOn = true;
    h.sounds.failMissingFiles = false;
    view::GameOptions o;
    o.type = type;
    o.mode = mode;
    if (type == 3)
      for (int& box : o.clubs) box = 1;
    v = h.make(o);
    v->loadClubs(clubsFile());
    v->time1 = h.clock.seconds();
    v->soundOn = 1;
    v->drawFlag = false;
    v->holex = 5000;  // the cup far from every ball the tests play
    // The swing models' timing, as the GL set-up gives it.
    const float timeframe[3] = {0.32f, 0.32f, 0.24f}, steps[3] = {3.125f, 3.125f, 4.17f};
    for (int k = 0; k < 3; ++k) {
      v->TIMEFRAME[k] = timeframe[k];
      v->steps[k] = steps[k];
    }
  }

  // A flat course of one ground class (or by cell), the ball at grid (6.5, 3.5) aimed down the
  // long side (heading 0), the cup far off to the side.
  void flatCourse(int groundClass, int cellsZ = 100, std::function<int(int c, int r)> ground = nullptr) {
    coursefixture::CourseSpec spec;
    spec.cellsX = 14;
    spec.cellsZ = cellsZ;
    spec.height = [](int, int) { return 0; };
    spec.ground = [groundClass, ground](int c, int r, int) { return ground ? ground(c, r) : groundClass; };
    v->currentLevel = coursetest::loaded(spec, v.get());
    v->levelLoaded = v->currentLevel != nullptr;
    placeBall(ZvVector(32.5f, -52.5f, -17.5f));
    v->holex = 5000;
    v->holey = -52.5f;
    v->holez = 0;
  }

  void placeBall(VECTOR at) {
    for (int p = 0; p < 4; ++p) {
      v->ball[p] = at;
      v->club[p] = at;
      v->ballVect[p] = ZvVector(0.001f, 0.001f, 0.001f);
    }
    v->tee = at;
    v->launchPoint = at;
    v->yrot[v->playerOn] = 0;
    // As the pass before a swing does: the ground under the ball is the last one asked.
    if (v->currentLevel) v->currentLevel->textureOn(-at.x, -at.z);
  }

  int clubNamed(const std::string& name) const {
    for (size_t i = 0; i < v->clubs.size(); ++i)
      if (v->clubs[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no club " << name;
    return 0;
  }

  // Puts the swing at the impact point with the power press on the sweet spot of the normal
  // meter: the next pass launches the ball.
  void perfectSwing(int club) {
    v->currentClub = club;
    v->inSwing = true;
    v->swingPhase = 2;
    v->timeInSwing = 0.001f;
    v->shotPower = 0.925f / 0.73f;
    v->shotPowerTexture = 18;
    v->hook = v->bspin = v->loftpunch = 0;
    v->windm = 0;
    v->lastcollided = false;
    v->averagedMagnitude = 0;
  }

  // One call of the frame step, `seconds` after the last.
  bool tick(double seconds = 1.0 / 60) {
    h.clock.advance(seconds);
    return v->drawRect();
  }

  float flat(const VECTOR& a, const VECTOR& b) const { return std::hypot(a.x - b.x, a.z - b.z); }

  ViewHarness h;
  std::unique_ptr<view::glView> v;
};

// Carry (first touch) and where the ball came to rest, played through the frame step.
struct Flight {
  float carry = 0, total = 0, apex = 0;
  int passes = 0;
  bool rested = false;
};

inline Flight playShot(Round& r, int club, double pass = 1.0 / 60, double maxSeconds = 90) {
  Flight f;
  const VECTOR start = r.v->ball[r.v->playerOn];
  const int p = r.v->playerOn;
  r.tick(pass);  // a pass at rest: the ground under the ball is known before the swing
  r.perfectSwing(club);
  bool landed = false;
  for (int n = 0; n < maxSeconds / pass; ++n) {
    r.tick(pass);
    ++f.passes;
    f.apex = std::max(f.apex, r.v->ball[p].y - start.y);
    if (!landed && r.v->lastcollided) {
      landed = true;
      f.carry = r.flat(r.v->ball[p], start);
    }
    if (r.v->swingPhase == 0) {
      f.rested = true;
      break;
    }
  }
  f.total = r.flat(r.v->ball[p], start);
  return f;
}

}  // namespace roundtest
