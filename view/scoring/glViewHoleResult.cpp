// The ball and the cup, the hole's result, the end of a hole (match point, computer opponents,
// the next hole or the end of the round) and the end of the round.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "view/glView.h"
#include "view/panels/score_panel.h"
#include "view/round/round_constants.h"
#include "view/scoring/computer_scores.h"
#include "view/scoring/saved_game.h"
#include "view/state/hole_plan.h"

namespace view {

// ---------------------------------------------------------------------------------------------
// The cup

void glView::holeCaptureStep(float s, int groundClass) {
  if (type == kDrivingRange) return;
  const int p = playerOn;
  const float dx = ball[p].x - holex, dy = ball[p].y - holey, dz = ball[p].z - holez;
  if (!(dx * dx + dy * dy + dz * dz < sizeHole2 || ballGoingIn)) return;
  const bool delayOver = ballWentInTimer < 0.01f;
  VECTOR& v = ballVect[p];
  if (s > 18 && delayOver && !ballGoingIn) {
    sPlaySound(sHoleToHard);
    v.y = s * 0.66f;
    v.x *= 0.45f;
    v.z *= 0.45f;
    ballWentIn = false;
    ballWentInTimer = 1;
    platform::logLine("Way Too Fast");
    hitToFast = true;
  } else if (s > 12.4f && s < 18 && delayOver && !ballGoingIn) {
    sPlaySound(sHoleToHard);
    v.y = s * 0.6f;
    float fx = static_cast<float>(rand() % 55 - 22.5) / 100;
    float fz = static_cast<float>(rand() % 55 - 22.5) / 100;
    if (!keysDown[kReplayKey]) {
      replayRandX[p] = fx;
      replayRandY[p] = fz;
    } else {
      fx = replayRandX[p];
      fz = replayRandY[p];
    }
    v.x *= fx;
    v.z *= fz;
    ballWentIn = false;
    ballWentInTimer = 0.5f;
    platform::logLine("Too Fast");
    hitToFast = true;
  } else if (!ballGoingIn && ballWentIn) {
    ballGoingIn = true;
    ballWentInTimer = 0.3f;
    v.x /= 3;
    v.z /= 3;
    if (v.y < -1.8f) v.y = -1.8f;
    shootingFor = false;
    hitToFast = false;
  }
  if (ballWentInTimer < 0.01f && !ballWentIn) ballWentIn = true;
  if (ballWentInTimer < 0.01f && ballGoingIn) ballGoingIn = false;
  if (ballWentIn && !ballGoingIn) {
    holeOut(groundClass);
    endOfHole();
    // The golfer's result is on the card: the round is whole again, and kept as it is now.
    shotUnderWay = false;
    steadyRound = std::make_shared<SavedGame>(captureRound());
    // The last hole is holed out and the card is up: the round is kept as it stands, its last
    // hole counted, so that neither a quit nor a crash at the card loses it or counts it again.
    if (atRoundOverCard()) saveGame();
  }
}

void glView::holeOut(int groundClass) {
  const int p = playerOn;
  // A replayed holing shows its result again. The replay key took the golfer's strokes and par
  // back, so they are added once more here; the statistics are counted while the replay is still
  // marked (so a replay counts nothing), and the end of the hole is settled only once.
  ballWentIn = false;
  const int r = rand() % 100;
  sPlaySound(r <= 49 ? sBallInHole : sNewBallInHole);
  drawBall[p] = false;
  checkFHGIR(groundClass);
  replayIn = false;
  const int par = services().controller.pars(levelNumber, course);
  const int diff = swings[p] - par;
  finished[p] = true;
  keysDown[kReplayKey] = false;
  overallPar[p] += par;
  holeMessage = " ";
  const float h = levelLastHitYards[p];
  const bool soundsOn = soundOn == 1;
  auto result = [&](const char* message, SoundRef sound, bool option, const char* hint, bool hintWhen) {
    if (option && soundsOn && sound >= 0) sPlaySound(sound);
    holeMessage = message;
    if (hintWhen) holeMessage2 = hint;
  };
  if (swings[p] == 1) {
    result("HOLE IN ONE!!!", sClap2, clap, "Press R For a Replay Anytime", true);
    if (!loggedHoleInOne) {
      logHoleInOne(levelNumber, p);
      loggedHoleInOne = true;
    }
  } else if (diff == -3) {
    result("DOUBLE EAGLE!", sClap2, clap, "Press R For a Replay Anytime", true);
  } else if (diff == -2) {
    result("    Eagle!", sClap2, clap, "Press R For a Replay Anytime", h > 5);
  } else if (diff == -1) {
    result("   Birdie!", sClap, clap, "   Press R For a Replay", h > 8);
  } else if (diff == 0) {
    result("     Par.", -1, false, "Press R For a Replay Anytime", h > 14);
  } else if (diff == 1) {
    result("     Bogey", -1, false, "  Press R For a Replay Anytime", h > 26);
  } else if (diff == 2) {
    result(" Double Bogey", sLaugh, laugh, "Press R For a Replay Anytime", h > 40);
  } else if (diff == 3) {
    result(" Triple Bogey!", sLaugh, laugh, "Press R For a Replay Anytime", h > 50);
  } else if (diff >= 4) {
    result(" Quad Bogey +", sLaugh, laugh, "Press R For a Replay", h > 50);
  }
  waitingForKey = 1;
  overallScore[p] += swings[p];
  const int position = cardPosition();
  if (position >= 1 && position < kScoreHoles) scScore[p][position] = swings[p];
}

// The card position of the hole being played: its running number in a list round, else its
// hole number.
int glView::cardPosition() const {
  if (type != kHoleList) return levelNumber;
  if (holeListPosition >= 0 && holeListPosition < 18 && randomLevels[holeListPosition] == levelNumber &&
      randomCourses[holeListPosition] == course)
    return holeListPosition + 1;
  for (int i = 0; i < 18; ++i)
    if (randomLevels[i] == levelNumber && randomCourses[i] == course) return i + 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The end of a hole

void glView::endOfHole() {
  for (int i = 0; i < players && i < 4; ++i)
    if (!finished[i]) return;
  const int par = services().controller.pars(levelNumber, course);
  const int position = cardPosition();
  // A hole is settled once: holing it again in a replay moves the round on again but counts
  // neither the match point nor the computer opponents' scores a second time.
  if (!holeSettled) {
    holeSettled = true;
    int best = 100;
    for (int i = 0; i < players && i < 4; ++i) best = std::min(best, swings[i]);
    for (int i = 0; i < players && i < 4; ++i)
      if (swings[i] <= best) overallScoreMatch[i] += 1;
    // The holes played so far, each with its own par.
    PlayedSums played;
    for (int h = 1; h <= 18; ++h) {
      int holePar;
      if (type == kHoleList) {
        holePar = services().controller.pars(randomLevels[h - 1], randomCourses[h - 1]);
      } else {
        holePar = services().controller.pars(h, course);
      }
      bool any = false;
      for (int j = 0; j < players && j < 4; ++j) {
        if (scScore[j][h] <= 0) continue;
        played.strokes += scScore[j][h];
        played.par += holePar;
        any = true;
      }
      played.holes += any ? 1 : 0;
    }
    for (int k = players; k < 4; ++k) {
      const int r = rand() % 3 - 1;
      const int score = computerScore(par, r, played, [] { return rand() % 9; });
      if (position >= 1 && position < kScoreHoles) scScore[k][position] = score;
      overallScore[k] += score;
      overallPar[k] += par;
    }
  }

  // The next hole.
  if (type != kPracticeHole) levelNumber += 1;
  if (levelNumber == levelEnd && type != kHoleList) {
    if (runningFullScreen) services().controller.goFullScreen();
    loadEnterScore();
    inputUp = 1;
    waitingForKey = 0;
  }
  if (levelNumber == levelEnd) return;
  for (int i = 0; i < players && i < 4; ++i) ballVect[i] = ZvVector(0.001f, 0.001f, 0.001f);
  swingPhase = 0;
  hook = bspin = loftpunch = 0;
  timeInSwing = timeInAir = 0;
  trail = false;
  if (golferOn >= 0 && golferOn < 3 && golfer[golferOn]) golfer[golferOn]->zeroTime();
  resetGolfer();
  if (type == kHoleList) {
    // The list is stepped by position: the place of the hole just played, then the next one.
    const int i = position - 1;
    if (i >= 0 && i < 17) {
      holeListPosition = i + 1;
      levelNumber = randomLevels[i + 1];
      course = randomCourses[i + 1];
    } else if (i == 17) {
      if (runningFullScreen) services().controller.goFullScreen();
      course = listRoundEndCourse();
      loadEnterScore();
      inputUp = 1;
      waitingForKey = 0;
    }
  }
}

int glView::listRoundEndCourse() const {
  if (hardestType != 0 && hardestType2 == 0) return kHardestHolesCourse;
  if (hardestType != 0) return kFirstHolesCourse;
  return kRangeCourse;
}

// ---------------------------------------------------------------------------------------------
// The end of the round

void glView::closeRound() {
  platform::UserDefaults& d = services().defaults;
  if (currentSong >= 0 && currentSong < 4) services().sounds.pause(sSong[currentSong]);
  currentLevel.reset();
  levelLoaded = false;
  if (golferOn >= 0 && golferOn < 3) golfer[golferOn].reset();
  for (int i = 0; i < players && i < 4; ++i) {
    if (type != kEighteenHoles && type != kHoleList) break;
    const std::string barrier = highScoreBarrier();
    if (barrier.empty()) {
      checkScore(overallScore[i], playerName[i], i);
      checkScore2(overallScore[i], playerName[i], i);
    } else {
      platform::logLine("High scores not checked: %s", barrier.c_str());
    }
    logScore(overallScore[i], playerName[i], i);
    if (tourn) {
      platform::logLine("Ending Tournament, setting tournamentMInGame-%d to 0", tournId);
      char k[64];
      std::snprintf(k, sizeof k, "tournamentMInGame-%d", tournId);
      d.setInteger(k, 0);
      std::snprintf(k, sizeof k, "tournamentMRound-%d", tournId);
      d.setInteger(k, tournRound);
      std::snprintf(k, sizeof k, "tournamentMScore-%d", tournId);
      d.setInteger(k, overallScore[0]);
      d.setInteger("sgTourn", 0);
    }
  }
  platform::logLine("Setting sgSave to 0");
  d.setInteger("sgGameSaved", 0);
  d.synchronize();
  closeScorePanel();
  services().controller.restartMainMenu(skipHighscores ? -1 : 1);
  inputUp = 3;
}

}  // namespace view
