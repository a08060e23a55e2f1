// Turn order, the golfer and club models, club choice, the camera behind the ball, wind and
// flag, the clubs file and the driving range's balls.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/log.h"
#include "view/glView.h"
#include "view/round/club_steps.h"
#include "view/round/clubs_file.h"
#include "view/round/round_constants.h"

namespace view {

// ---------------------------------------------------------------------------------------------
// Clubs file

void glView::loadClubs(const std::string& path) {
  clubPath = path;
  ClubsFileResult r = readClubsFile(path, usableClubs, gameMode, type, numberOfClubs);
  for (const std::string& problem : r.problems) platform::logLine("clubs.txt: %s", problem.c_str());
  int count = static_cast<int>(r.clubs.size());
  if (r.expectedCount > 0 && r.expectedCount < count) {
    platform::logLine("clubs.txt: the club choice gives %d clubs, %d are allowed; the last %d are left out", count,
                      r.expectedCount, count - r.expectedCount);
    count = r.expectedCount;
  } else if (r.expectedCount != count) {
    platform::logLine("clubs.txt: %d clubs are in the bag (%d were expected)", count, r.expectedCount);
  }
  r.clubs.resize(static_cast<size_t>(count));
  clubs = std::move(r.clubs);
  numberOfClubs = count;
  if (currentClub < 0 || currentClub >= numberOfClubs) currentClub = 0;
  if (!r.problems.empty()) {
    std::string message = r.opened ? "The clubs file \"" + path + "\" has " + std::to_string(r.problems.size()) +
                                         " faulty lines; those clubs are left out of the bag."
                                   : "The clubs file \"" + path + "\" cannot be read; the bag is empty.";
    services().panels.alert("Clubs", message);
  }
}

// ---------------------------------------------------------------------------------------------
// Turn order

int glView::whoShouldSwing() {
  if (ballGoingIn || ballGoingInW) return playerOn;
  if (type == 10) {
    playerOn += 1;
    if (playerOn >= players) playerOn = 0;
    return playerOn;
  }
  int best = 0, pick = 0;
  for (int i = 0; i < players && i < 4; ++i) {
    levelCurrentYards[i] = std::sqrt((ball[i].x - holex) * (ball[i].x - holex) + (ball[i].z - holez) * (ball[i].z - holez));
    if (levelCurrentYards[i] > best && !finished[i]) {
      best = static_cast<int>(levelCurrentYards[i]);
      pick = i;
    }
  }
  for (int k = 0; k < players && k < 4; ++k)
    for (int j = 0; j < players && j < 4; ++j)
      if (lastOrder[j] == k && swings[j] == 0) return j;
  return pick;
}

// ---------------------------------------------------------------------------------------------
// Golfer and club models

void glView::loadGolfer() {
  if (clubGolfer) return;
  // A graphics reload in a round (a new GL context, a graphics option changed) makes the models
  // anew: they keep where they stood, and below they take the pose of the club in hand again,
  // so that the golfer still holds the club.
  struct Place {
    VECTOR rotation, translation, axisRotation;
    float axisAngle;
  };
  const auto placeOf = [](const ZvModelOBJ& m) { return Place{m.rotation, m.translation, m.axisRotation, m.axisAngle}; };
  const auto put = [](ZvModelOBJ& m, const Place& p) {
    m.rotation = p.rotation;
    m.translation = p.translation;
    m.axisRotation = p.axisRotation;
    m.axisAngle = p.axisAngle;
  };
  std::optional<Place> golferWas, clubWas[4];
  if (golferOBJ) golferWas = placeOf(*golferOBJ);
  for (int k = 0; k < 4; ++k)
    if (clubOBJ[k]) clubWas[k] = placeOf(*clubOBJ[k]);
  const VECTOR scale = ZvVector(3.25f, -3.25f, -3.25f);
  golferOBJ = std::make_unique<ZvModelOBJ>("Golfer", 0, "Golfer.png", false, false);
  golferOBJ->animateModel(0);
  golferOBJ->changeGlobalScale(scale, true, false);
  static const char* kClubs[4][2] = {
      {"ClubDriver", "Driver.png"}, {"ClubIron", "Iron.png"}, {"ClubWedge", "Wedge.png"}, {"ClubPutter", "Putter.png"}};
  for (int k = 0; k < 4; ++k) {
    clubOBJ[k] = std::make_unique<ZvModelOBJ>(kClubs[k][0], 0, kClubs[k][1], true, false);
    clubOBJ[k]->animateModel(0);
    clubOBJ[k]->changeGlobalScale(scale, true, false);
  }
  // The wood's picture is the driver model's second own picture: it is bound by the model's own
  // name for it, never by the driver's name plus one.
  driverTexture = 0;
  woodTexture = 0;
  if (clubOBJ[0]->loadOwnTexture("Wood.png", true)) woodTexture = clubOBJ[0]->textureCount - 1;
  if (osversion > 1060) {
    const VECTOR source = ZvVector(0, -2000, 500);
    golferOBJ->shadowCaster = true;
    golferOBJ->setCustomShadowSource(source);
    for (auto& c : clubOBJ) {
      c->shadowCaster = true;
      c->setCustomShadowSource(source);
    }
  }
  if (golferWas) put(*golferOBJ, *golferWas);
  for (int k = 0; k < 4; ++k)
    if (clubWas[k]) put(*clubOBJ[k], *clubWas[k]);
  if (golferWas) transitionGolfer();
}

void glView::selectClubModelOn() {
  if (clubGolfer || currentClub < 0 || currentClub >= static_cast<int>(clubs.size())) return;
  const tagCLUB& c = clubs[currentClub];
  if (c.kind == 2 && c.yards < 141) clubModelOn = 2;
  if (c.kind == 2 && c.yards > 140) clubModelOn = 1;
  if (c.kind == 3) clubModelOn = 3;
  if (c.kind == 1 && c.yards > 301) {
    clubModelOn = 0;
    clubTextureChoice = driverTexture;
  }
  if (c.kind == 1 && c.yards < 301) {
    clubModelOn = 0;
    clubTextureChoice = woodTexture;
  }
  // The picture's GL name is known once it is uploaded (with a context); until then it is 0.
  if (clubModelOn == 0 && clubOBJ[0]) {
    const unsigned name = clubOBJ[0]->ownTextureName(clubTextureChoice);
    if (name != 0) clubOBJ[0]->textureName = static_cast<int>(name);
  }
}

void glView::transitionGolfer() {
  if (clubGolfer) return;
  selectClubModelOn();
  static const char* kPose[4][2] = {{"ClubDriverFull", "GolferDriveFull"},
                                    {"ClubIronFull", "GolferIronFull"},
                                    {"ClubWedgeFull", "GolferWedgeFull"},
                                    {"ClubPutterFull", "GolferPuttFull"}};
  const int m = clubModelOn >= 0 && clubModelOn < 4 ? clubModelOn : 0;
  if (clubOBJ[m]) clubOBJ[m]->setAnimationTarget(kPose[m][0], false);
  if (golferOBJ) golferOBJ->setAnimationTarget(kPose[m][1], false);
  if (golferOBJ) golferOBJ->interpolate();
  if (clubOBJ[m]) clubOBJ[m]->interpolate();
}

void glView::resetGolfer() {
  if (!clubGolfer) {
    if (golferOBJ) golferOBJ->animateModel(-100);
    for (auto& c : clubOBJ)
      if (c) c->animateModel(-100);
  }
  modelOBJTimer = 0;
}

// Quitting keeps the round at any moment: during a back swing nothing is counted yet; during a
// flight, a drop into the cup or into water the round is kept as it stood before the shot; once
// a golfer has holed out (the result shown, the key awaited) the result is on the card and kept.
// A finished round waiting at its Round Over card is kept at the card, with everything its last
// hole counted: the next start brings the card back and nothing is counted twice. Once the round
// is closed (its records written) nothing is left to keep.
void glView::applicationWillTerminate() {
  platform::logLine("Ending Here in gameView");
  if (inputUp != 0 && !atRoundOverCard()) return;
  platform::logLine(atRoundOverCard() ? "Saving the finished round at its card" : "Saving from gameView");
  saveGame();
}

// ---------------------------------------------------------------------------------------------
// Club choice

void glView::chooseClub() {
  const int p = playerOn;
  const float d = levelCurrentYards[p];
  int lie = 1;
  if (currentLevel) {
    currentLevel->textureOn(-ball[p].x, -ball[p].z);
    lie = currentLevel->textureOn2();
  }
  const int n = std::min(numberOfClubs, static_cast<int>(clubs.size()));
  if (n > 0) {
    if (currentClub < 0 || currentClub >= n) currentClub = 0;
    if ((gameMode == 1 || gameMode == 2) && type != 10) {
      float best = 10000;
      for (int i = 0; i < n; ++i) {
        const tagCLUB& c = clubs[i];
        const float e = std::fabs(d - c.yards);
        if (e > best) continue;
        if (c.kind == 3) {
          if (!(lie == 2 && d < 70)) continue;
        } else if (lie == 2 && !(d > 70)) {
          continue;
        }
        if (c.yards > 300 && swings[p] != 0) continue;
        currentClub = i;
        best = e;
      }
      // Steps back one club never go below the first.
      auto back = [this] { currentClub = std::max(0, currentClub - 1); };
      if (d > 45 && clubs[currentClub].yards == 40) back();
      if (d > 35 && clubs[currentClub].yards == 30 && clubs[currentClub].kind == 3) back();
      if (clubs[currentClub].kind == 3 && lie != 2) back();
      if (lie != 3) {
        if (clubs[currentClub].kind == 2 && clubs[currentClub].yards == 30) {
          for (int i = n - 1; i >= 0; --i)
            if (clubs[i].kind == 2 && clubs[i].yards == 40) {
              currentClub = i;
              break;
            }
        }
      } else {
        // In sand: no wood and no putter. The direction is chosen once, from the club in hand.
        const int direction = currentClub > 6 ? -1 : 1;
        currentClub = stepOverClubs(clubs, n, currentClub, direction, notFromSand);
      }
    } else if (gameMode == 3) {
      if (lie == 3) currentClub = stepOverClubs(clubs, n, currentClub, -1, notFromSand);
      if (swings[p] != 0 && type != 10 && clubs[currentClub].yards > 301)
        currentClub = stepOverClubs(clubs, n, currentClub, 1, [](const tagCLUB& c) { return c.yards >= 302; });
    }
  }
  transitionGolfer();
  positionBehindBall();
}

// ---------------------------------------------------------------------------------------------
// The camera behind the ball, and the turn to the hole

void glView::positionBehindBall() {
  const int p = playerOn;
  const VECTOR& b = ball[p];
  const float dx = b.x - holex, dy = b.y - holey, dz = b.z - holez;
  const float r = std::sqrt(dx * dx + dy * dy + dz * dz) * 8 / 372 + 18 - 0.35f - 5;
  xrot = (b.y - holey) / 3.35f + 189;
  const double y = yrot[p] * kPi / 180;
  cx = static_cast<float>(b.x + std::sin(-y) * r);
  cz = static_cast<float>(b.z + std::cos(y) * r);
  cy = static_cast<float>(b.y + std::sin(-xrot * kPi / 180) * r + 4);
  if (type != 10) yrot[p] = std::fmod(yrot[p], 360.0f);
  // Following a ball that rolls away from the golfer who struck it (a putt most of all), the
  // camera passes his stand: there it goes over his head, never through it.
  const VECTOR& stand = club[p];
  const float near = std::hypot(cx - stand.x, cz - stand.z);
  if (near < kNearGolfer + kNearGolferFade) {
    const float u = std::clamp((near - kNearGolfer) / kNearGolferFade, 0.0f, 1.0f);
    const float over = 1 - u * u * (3 - 2 * u);
    cy = std::max(cy, stand.y + kCameraOverHead * over);
  }
}

void glView::makeAutolook() {
  const int p = playerOn;
  const float h = static_cast<float>(std::atan2(ball[p].x - holex, ball[p].z - holez) * -180 / 3.1415);
  autolookTarget = h;
  const float hn = std::fmod(h + 7200, 360.0f);
  const float yn = std::fmod(yrot[p] + 7200, 360.0f);
  float diff = std::fabs(hn - yn);
  if (diff > 180) diff = 360 - diff;
  if (diff > 23) {
    const int sign = rand() % 2 == 0 ? -1 : 1;
    const int size = rand() % 4 + 2;
    autolookTarget = hn + static_cast<float>(sign * size);
    positionBehindBall();
  } else {
    autolook = false;
  }
}

void glView::aimAtHole() {
  const int p = playerOn;
  yrot[p] = static_cast<float>(std::atan2(ball[p].x - holex, ball[p].z - holez) * -180.0 / 3.1415);
  autolook = false;
  positionBehindBall();
}

// ---------------------------------------------------------------------------------------------
// Wind and flag

void glView::makeWind2() {
  switch (gameMode) {
    case 1:
      holeWindt = rand() % 360;
      holeWindm = rand() % 4 + 1;
      break;
    case 2:
      holeWindt = rand() % 360;
      holeWindm = rand() % 7 + 2;
      break;
    case 3:
      holeWindt = rand() % 360;
      holeWindm = rand() % 9 + 3;
      break;
    default: break;
  }
}

void glView::makeWind() {
  const double u = (rand() % 200 - 100) / 100.0;
  const double w = (rand() % 200 - 100) / 100.0;
  static const double kDirection[4] = {0, 40, 60, 80};
  static const double kStrength[4] = {0, 2.0, 3.5, 5.0};
  const int m = gameMode >= 0 && gameMode <= 3 ? gameMode : 0;
  windt = static_cast<int>(holeWindt + kDirection[m] * u);
  windm = static_cast<int>(holeWindm + kStrength[m] * w);
  if (windm < 0) windm = 1 - windm;
  flagTarget = static_cast<float>(windt);
}

void glView::makeDrawFlag() {
  const int p = playerOn;
  const VECTOR& b = ball[p];
  int lie = -1;
  if (currentLevel) {
    currentLevel->textureOn(-b.x, -b.z);
    lie = currentLevel->textureOn2();
  }
  levelCurrentYards[p] = std::sqrt((b.x - holex) * (b.x - holex) + (b.z - holez) * (b.z - holez));
  drawFlag = !(lie == 2 && levelCurrentYards[p] < 75);
}

// ---------------------------------------------------------------------------------------------
// Driving-range balls

void glView::clearRange() {
  platform::UserDefaults& d = services().defaults;
  for (int i = 0; i < kRangeBalls; ++i) {
    const std::string n = std::to_string(i);
    oldBalls[i] = ZvVector(d.floatForKey("drBallX-" + n), d.floatForKey("drBallY-" + n), d.floatForKey("drBallZ-" + n));
    oldBallsColor[i] = 43;
  }
  oldBallsC = d.integerForKey("drC");
  oldBallsCT = d.integerForKey("drCT");
  // Stored values index the list: out of range they fall back to an empty range.
  if (oldBallsC < 0 || oldBallsC >= kRangeBalls) oldBallsC = 0;
  if (oldBallsCT < 0 || oldBallsCT > kRangeBalls) oldBallsCT = 0;
}

void glView::addOldBall() {
  const int p = playerOn;
  if (oldBallsC < 0 || oldBallsC >= kRangeBalls) oldBallsC = 0;
  const int c = oldBallsC;
  oldBalls[c] = ball[p];
  oldBallsColor[c] = 28 + (players == 1 ? color : p);
  platform::UserDefaults& d = services().defaults;
  const std::string n = std::to_string(c);
  d.setFloat("drBallX-" + n, ball[p].x);
  d.setFloat("drBallY-" + n, ball[p].y);
  d.setFloat("drBallZ-" + n, ball[p].z);
  d.setInteger("drC", c);
  d.setInteger("drCT", oldBallsCT);
  oldBallsC += 1;
  oldBallsCT = std::max(oldBallsCT, oldBallsC);
  if (oldBallsC == kRangeBalls) oldBallsC = 0;
  ball[p] = tee;
  club[p] = ball[p];
  positionBehindBall();
}

}  // namespace view
