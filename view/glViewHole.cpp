// Setting up a new hole: the course, the balls on the tee, the order of play, the opening
// fly-by, wind, fog, the window title and the hole map.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/log.h"
#include "view/glView.h"
#include "view/state/hole_plan.h"
#include "view/state/texture_slots.h"

namespace view {

int glView::returnIndex() const { return view::returnIndex(randomLevels, randomCourses, levelNumber, course); }

bool glView::newLevel() {
  // The hole's state starts afresh.
  loading = true;
  replayIn = false;
  firstShot = 0;
  inSwing = false;
  loggedHoleInOne = false;
  holeSettled = false;
  firstFlyBy = true;
  GURinsteadGIR = false;
  checkedGIRthisHole = false;
  modelOBJTimer = 0;
  ballUnderNormal = ZvVector(0, -1, 0);
  for (bool& k : keysDown) k = false;
  for (int p = 0; p < players && p < 4; ++p) ballVect[p] = ZvVector(0.001f, 0.001f, 0.001f);

  if (levelLoaded || currentLevel) {
    currentLevel.reset();
    levelLoaded = false;
    // A course takes tens of megabytes in large blocks; give them back to the system before the
    // next one is read, or the allocator keeps both hole's worth between holes.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }
  if (levelNumber > 18) levelNumber = 18;
  if (levelNumber < 1) levelNumber = 1;
  levelNumberLoaded = levelNumber;
  courseLoaded = course;

  // The course and its blend maps.
  currentLevel = std::make_unique<level>();
  holeMessage.clear();
  holeMessage.reserve(20);
  holeMessage2.clear();
  holeMessage2.reserve(20);
  levelformat = 5;
  if (!currentLevel->loadLevel(nullptr, levelformat, grassLevel, this, type, startOn, holeOn, course, levelNumber)) {
    // An empty hole cannot be played: say so and go back to the main menu.
    currentLevel.reset();
    loading = false;
    char message[160];
    std::snprintf(message, sizeof message, "Hole %d of course %d (%s) could not be loaded.", levelNumber, course,
                  (level::courseFileName(course, levelNumber) + ".bin").c_str());
    s_.panels.alert("The course could not be loaded", message);
    s_.controller.gotoMainMenu();
    return false;
  }
  currentLevel->clearTreeCollisions();
  currentLevel->loadMixResource(course, levelNumber, this);

  // The hole's yard markers, once per view.
  if (course >= 0 && course < kCourseSlots && !mloaded[course][levelNumber]) loadMarkers2();

  // The hole's place in the round and the order of play.
  const int holeIndex = type == kHoleList ? returnIndex() : levelNumber;
  if (holeIndex > 1 && holeIndex <= kScoreHoles) {
    int s[4] = {};
    for (int p = 0; p < players; ++p) s[p] = scScore[p][holeIndex - 1];
    lastOrderCount = 0;
    sortOrderOfPlay(players, s, lastOrder);
    for (int k = 0; k < players; ++k) swings[k] = 0;
    playerOn = whoShouldSwing();
  }

  // Balls on the tee, the cup, the tee choices.
  level& L = *currentLevel;
  holex = L.holex();
  holey = -L.holey();
  holez = -L.holez();
  for (int i = 0; i < 4; ++i) {
    ball[i] = ZvVector(L.ballx(), -L.bally(), -L.ballz());
    swings[i] = 0;
    finished[i] = false;
    drawBall[i] = true;
    lastMulligan[i] = ball[i];
    lastMulliganScore[i] = 0;
  }
  lastMulliganWindm[playerOn] = windm;
  lastMulliganWindt[playerOn] = windt;
  platform::UserDefaults& d = s_.defaults;
  lastMulliganFHGIR[0] = d.integerForKey("fgFairwayAttempts");
  lastMulliganFHGIR[1] = d.integerForKey("fgFairwayHits");
  lastMulliganFHGIR[2] = d.integerForKey("fgGreenAttempts");
  lastMulliganFHGIR[3] = d.integerForKey("fgGreenHits");
  const VECTOR& b = ball[playerOn];
  levelYards = std::sqrt((b.x - holex) * (b.x - holex) + (b.z - holez) * (b.z - holez));
  for (float& y : levelCurrentYards) y = levelYards;
  tee = ball[playerOn];
  const int oldStart = L.startOn;
  VECTOR* spheres[3] = {&sphere1, &sphere3, &sphere4};
  for (int k = 0; k < 3; ++k) {
    L.startOn = k;
    *spheres[k] = ZvVector(L.ballx(), -L.bally(), -L.ballz());
  }
  L.startOn = oldStart;

  // Club, light height, aim.
  ballRott = 1.0f;
  averagedMagnitude = 0;
  chooseClub();
  TO[tod].lightPosition[1] = ball[playerOn].y + 100;
  TO[tod].lightPositionTarget[1] = ball[playerOn].y + 100;
  for (int i = 0; i < 4; ++i) {
    club[i] = ball[i];
    yrot[i] = static_cast<float>(std::atan2(ball[i].x - holex, ball[i].z - holez) * -180.0 / 3.1415);
    lastMulliganLook[i] = yrot[i];
    xrot = -180;
    positionBehindBall();
  }
  shotPowerTexture = 18;

  // The opening fly-by.
  const int r = rand() % 100;
  const bool variantA = r < 50 || (course == 2 && levelNumber == 13);
  flyTime = 0;
  flyByOn = true;
  const float a = static_cast<float>(yrot[0] * 3.1415 / 180);
  flyBy[0] = ZvVector(holex + 30 * std::cos(a), holey, holez + 30 * std::sin(a));
  flyBy[1] = tee;
  flyBy[2] = ZvVector(-180, -yrot[0], 0);
  if (!variantA) {
    flyByMarkers = true;
    flyByGreen = false;
    flyByOverhead = false;
    rotateTimer += static_cast<float>(2 * time3);
    if (rotateTimer > 0.5f) flyByGreenTheta += static_cast<float>(-37 * time3);
  }
  screenTextTimer = 6.28f;
  if (!autoflyby) flyByOn = false;

  // The hole is there; camera, wind and flag.
  time1 = s_.clock.seconds();
  levelLoaded = true;
  lookx(5, 0);
  positionBehindBall();
  makeWind2();
  makeWind();
  flagAt = flagTarget;
  makeDrawFlag();
  autolook = false;
  shotPowerMark = false;
  shotPowerMark2 = false;
  hitToFast = false;
  shotPowerMarkBonus = 0;
  makeAutolook();

  // The hole's length on the score card (the card has places 0-18 only).
  if (holeIndex >= 0 && holeIndex < kScoreHoles) scYards[holeIndex] = static_cast<int>(levelYards);

  // Fog, window title, hole map.
  applyHoleFog(true);
  if (type == kHoleList) {
    if (hardestType == 0)
      s_.controller.setTitle2(course, levelNumber, returnIndex());
    else
      s_.controller.setTitle3(course, levelNumber, returnIndex());
  } else {
    s_.controller.setTitle(course, levelNumber);
  }
  uploadHoleMap();
  loading = false;

  // The golfer on the tee.
  if (!clubGolfer) {
    transitionGolfer();
    const VECTOR place = ZvVector(-club[playerOn].x, -club[playerOn].y, -club[playerOn].z);
    if (golferOBJ) {
      golferOBJ->translation = place;
      golferOBJ->rotation.y = 180 - yrot[playerOn];
    }
    if (clubModelOn >= 0 && clubModelOn < 4 && clubOBJ[clubModelOn]) {
      clubOBJ[clubModelOn]->translation = place;
      clubOBJ[clubModelOn]->rotation.y = 180 - yrot[playerOn];
    }
  }
  return true;
}

}  // namespace view
