// The view's creation: options into fields, the GL context, the driving-range balls, and the
// teardown that frees what the view made.
#include "view/glView.h"

#include <cstdio>

#include "course/catalogue/catalogue.h"
#include "platform/log.h"
#include "view/scoring/saved_game.h"
#include "view/state/environment.h"
#include "view/state/hole_plan.h"

namespace view {

void AlertPanels::alert(const std::string& title, const std::string& message) {
  alerts_.show(title, message, {"OK"}, nullptr);
}

namespace {

// Course numbers a game can be started on: the catalogue's playable courses, the two
// hardest-holes selections and the driving range.
bool playableCourse(int course) {
  // These special course numbers need no catalogue entry; any other number must have an entry with
  // hole files, and a missing entry gives false.
  if (course == kHardestHolesCourse || course == kFirstHolesCourse || course == kRangeCourse) return true;
  const catalogue::CourseEntry* e = catalogue::findCourse(course);
  return e && e->hasHoleFiles;
}

std::string formatted(const char* format, int a) {
  char line[128];
  // snprintf cuts the line at 127 characters and always ends it with a terminator.
  std::snprintf(line, sizeof line, format, a);
  return line;
}

}  // namespace

// The range is inclusive on both ends. Example: players = 5 against 1-4 is logged and becomes 1.
// The callers here ignore the result and rely only on the corrected value.
bool glView::validate(const char* what, int& value, int lo, int hi, int fallback) {
  if (value >= lo && value <= hi) return true;
  platform::logLine("Option %s = %d is out of range %d-%d; %d is used", what, value, lo, hi, fallback);
  value = fallback;
  return false;
}

bool glView::reportOnce(const std::string& key, const std::string& line) {
  // insert reports false when the key is already in the set, so each key is logged at most once.
  // An empty line records the key without logging anything.
  if (!reported_.insert(key).second) return false;
  if (!line.empty()) platform::logLine("%s", line.c_str());
  return true;
}

glView::glView(const ViewServices& services, const GameOptions& options) : s_(services) {
  // Each new view gets a fresh round identity. Nothing here touches GL, which is why open() must
  // follow.
  roundId = newRoundId();
  storeOptions(options);
}

void glView::storeOptions(const GameOptions& opt) {
  // Works on a copy, so the corrections below never change the caller's options.
  GameOptions o = opt;
  ControllerServices& c = s_.controller;
  platform::UserDefaults& d = s_.defaults;

  // Stored preferences arrive here as indices and counts: each is checked once.
  if (!playableCourse(o.course)) {
    platform::logLine("Option course = %d is no course of the catalogue; course 1 is used", o.course);
    o.course = 1;
  }
  // Only the six kinds of game are accepted; anything else plays 18 holes.
  if (o.type != kEighteenHoles && o.type != kFrontNine && o.type != kBackNine && o.type != kPracticeHole &&
      o.type != kDrivingRange && o.type != kHoleList) {
    platform::logLine("Option type = %d is no kind of game; 18 holes are played", o.type);
    o.type = kEighteenHoles;
  }
  validate("players", o.players, 1, 4, 1);
  validate("hole", o.hole, 1, 18, 1);
  validate("color", o.color, 0, 3, 0);
  validate("environment", o.environment, 0, kSeasons - 1, 0);
  validate("time", o.time, 0, kTimesOfDay - 1, 0);
  validate("start", o.start, 0, 2, 0);
  validate("holeSet", o.holeSet, 0, 4, 0);
  // The grass and quality fallbacks (2 and 1) match the GameOptions defaults rather than the
  // bottom of the range.
  validate("grass", o.grass, 0, 4, 2);
  validate("quality", o.quality, 0, 1, 1);

  // Controller and object sizes.
  progress = 0;
  sizeBall = 0.081f;
  sizeHole1 = 0.225f;
  sizeHole2 = 0.098f;
  sizePoleD = 0.045f;
  sizeBally = 0.13f;
  sizeBallS = 0.1f;
  sizeBallR = 0.07f;
  sizePoleH = 10.0f;
  sizePoleF = 2.5f;
  sizeClub = 0.7f;
  sizeAim = 0.6f;
  sizeTeeD1 = 0.024f;
  sizeTeeD2 = 0.012f;
  sizeTeeH = 0.16f;
  sizeIdle = 10.0f;

  // The tables, before any option.
  setupTextureEnvironment(TE);
  setupTimeOfDay(TO);

  // Options kept as given.
  frameWidth = o.frameWidth;
  frameHeight = o.frameHeight;
  course = o.course;
  type = o.type;
  players = o.players;
  gameMode = o.mode;
  quality = o.quality;
  practiceHole = o.hole;
  grassLevel = o.grass;
  color = o.color;
  FSAA = o.FSAA;
  tev = o.environment;
  for (int k = 0; k < 3; ++k) textColor[k] = o.textColor[k];
  tod = o.time;
  customNames = o.customNames != 0;
  anisotropic = o.anisotropic;
  matchstroke = o.matchStroke;
  showDivots = o.divots != 0;
  showPitchMarks = o.pitchMarks != 0;

  // From the controller.
  shadowStatic = false;
  // The controller's shadow value uses the off-flag convention: 0 means the animated shadows are
  // on.
  shadowAnimated = c.shadc() == 0;
  autoflyby = c.flyby();
  fogOnOption = c.fogon();
  ThreeTouch = false;
  computerGolfers = c.computerGolfers();
  clubGolfer = c.clubGolfer();
  roughShade = c.multiTextureRough();
  reflection3 = true;
  holeOn = o.holeSet;
  startOn = o.start;
  tourn = c.tourn();

  // A tournament round.
  if (tourn) {
    // A tournament round marks itself as in game and stores the incremented round number before
    // the hole choice below reads it.
    tournId = d.integerForKey("tournamentId");
    const std::string id = std::to_string(tournId);
    tournScore = d.integerForKey("tournamentMScore-" + id);
    tournRound = d.integerForKey("tournamentMRound-" + id);
    tournPar = d.integerForKey("tournamentPar");
    d.setInteger("tournamentMInGame-" + id, 1);
    platform::logLine("tournamentMInGame-%d is now 1", tournId);
    tournRound += 1;
    d.setInteger("tournamentMRound-" + id, tournRound);
    platform::logLine("tournamentMRound-%d is now %d", tournId, tournRound);
    d.setFloat("tournamentMDatePlayed", static_cast<float>(s_.clock.wallSeconds()));
    // The switch sees the incremented round. Example: a stored round of 2 becomes 3, giving
    // startOn 1 and holeOn 0. Rounds past 4, and courses outside this test, keep the options'
    // start and hole set.
    if (course > 19 && course != 50 && course != 81) {
      switch (tournRound) {
        case 1: startOn = 0; holeOn = 0; break;
        case 2: startOn = 0; holeOn = 1; break;
        case 3: startOn = 1; holeOn = 0; break;
        case 4: startOn = 1; holeOn = 1; break;
        default: break;
      }
    }
  }

  platform::logLine("holeon, starton,\t%d\t%d", holeOn, startOn);
  // Reflection option 0 gives reflection off and reflection2 on; any other value but 2 turns both
  // on; 2 turns both off.
  reflection = o.reflection != 0;
  reflection2 = true;
  if (o.reflection == 2) {
    reflection = false;
    reflection2 = false;
  }

  for (int k = 0; k < 21; ++k) usableClubs[k] = o.clubs[k];
  hardestType = course == kHardestHolesCourse ? 1 : 0;
  hardestType2 = course == kFirstHolesCourse ? 1 : 0;

  // The inversions, the mode rule, mulligans and the order of play.
  shadow = o.shadow == 0;
  mouseControl = o.mouse == 0;
  showMinimap = o.minimap == 0;
  showMinimapBig = o.minimapbig == 0;
  showMarkers = o.markers == 0;
  showAiming = o.aiming == 0;
  showCard = o.card == 0;
  autoAim = o.autoaim == 0;
  autoAim2 = o.autoaim2 == 0;
  slowDown = o.slowDown == 0 ? 1 : 0;
  VBL = o.vbl == 0;
  clap = o.clap == 0;
  showAimingArc = o.aimingarc == 0;
  // Modes 2 and 3 always hide the aiming aids, whatever the options say.
  if (gameMode == 2 || gameMode == 3) {
    showAiming = false;
    showAimingArc = false;
  }
  skipHighscores = false;
  int m = o.mulligan;
  // A practice hole gets 1000 mulligans and the driving range none, whatever the option says.
  if (type == kPracticeHole) m = 1000;
  if (type == kDrivingRange) m = 0;
  for (int& each : mulligan) each = m;
  // The maximum is taken before the decrement. Example: 3 mulligans with club 18 usable gives
  // mulliganMax 3 and 2 for each player.
  mulliganMax = mulligan[0];
  if (usableClubs[18] != 0)
    for (int& each : mulligan) each -= 1;
  lastOrderCount = 0;
  // The order of play starts as the identity 0, 1, 2, 3.
  for (int k = 0; k < 4; ++k) lastOrder[k] = k;

  // The names of the four places.
  for (int i = 0; i < 4; ++i) {
    // Example: with 2 players the places are Player1, Player2, Computer1, Computer2. A human name
    // is replaced by the stored one only when custom names are on and that place's remember flag
    // is 1.
    if (i < players) {
      names[i] = formatted("Player%d", i + 1);
      if (customNames && d.integerForKey("nameremember-" + std::to_string(i)) == 1)
        names[i] = d.stringForKey("name-" + std::to_string(i));
    } else {
      names[i] = formatted("Computer%d", i - players + 1);
    }
  }

  platform::logLine(
      "Course = %d\tType = %d\tPlayers = %d\tGame Mode = %d\tQuality = %d\tPracticeHole = %d/%d,\tGrass Level = "
      "%d\tMulligan=%d\tFSAA=%d\tref=%d\tref2=%d aniso=%d fogOnOption=%d",
      course, type, players, gameMode, quality, practiceHole, o.hole, grassLevel, mulligan[0], FSAA,
      reflection ? 1 : 0, reflection2 ? 1 : 0, anisotropic, fogOnOption ? 1 : 0);

  setLaugh(o.laugh);
  firstShot = 0;
  colorBits = o.colorBits;
  depthBits = o.depthBits;
  runningFullScreen = o.fullscreen;
}

// Laughing is on for every value except 1.
void glView::setLaugh(int value) { laugh = value != 1; }

platform::PixelFormatRequest glView::createPixelFormat(const GameOptions& o) {
  platform::PixelFormatRequest r;
  r.colorBits = o.colorBits;
  r.depthBits = o.depthBits;
  // An FSAA of 0 or 1 asks for no multisampling.
  r.samples = o.FSAA >= 2 ? o.FSAA : 0;
  r.stencil = true;
  r.fullScreen = o.fullscreen;
  r.width = o.frameWidth;
  r.height = o.frameHeight;
  r.title = "Tarnwick";
  return r;
}

platform::PixelFormatRequest glView::createPixelFormat() const {
  // Rebuilds options from the stored fields so that both overloads produce the same request. The
  // fields createPixelFormat does not read keep their defaults.
  GameOptions o;
  o.colorBits = colorBits;
  o.depthBits = depthBits;
  o.FSAA = FSAA;
  o.fullscreen = runningFullScreen;
  o.frameWidth = frameWidth;
  o.frameHeight = frameHeight;
  return createPixelFormat(o);
}

bool glView::open() {
  if (s_.window) {
    // The context has to be current before reshape and initGL issue GL calls. Headless, both run
    // with no context work at all.
    s_.window->makeCurrent();
    if (runningFullScreen && !s_.window->isFullScreen()) s_.window->setFullScreen(true);
  }
  // The projection is set before initGL, so that initialisation sees the frame's size.
  reshape();
  if (!initGL()) {
    // Nothing of the failed view may keep the display: give it back and show the cursor.
    freeGLResources();
    if (s_.window) {
      if (s_.window->isFullScreen()) s_.window->setFullScreen(false);
      s_.window->showCursor(true);
    }
    // Later pixel-format requests then ask for a windowed display.
    runningFullScreen = false;
    return false;
  }
  // The range balls are read only once GL set-up has succeeded, and progress reaches 100 only on
  // success.
  readRangeBalls();
  progress = 100;
  return true;
}

std::unique_ptr<glView> glView::create(const ViewServices& services, const GameOptions& options) {
  auto v = std::make_unique<glView>(services, options);
  // Dropping the pointer runs the destructor, which frees whatever the failed open left behind.
  if (!v->open()) return nullptr;
  return v;
}

void glView::readRangeBalls() {
  platform::UserDefaults& d = s_.defaults;
  for (int i = 0; i < kRangeBalls; ++i) {
    const std::string n = std::to_string(i);
    oldBalls[i] = ZvVector(d.floatForKey("drBallX-" + n), d.floatForKey("drBallY-" + n), d.floatForKey("drBallZ-" + n));
    // Every range ball starts with the same colour value, 43.
    oldBallsColor[i] = 43;
  }
  oldBallsC = d.integerForKey("drC");
  oldBallsCT = d.integerForKey("drCT");
  // The next ball goes into slot drC and the list wraps at 200: larger values would run past it.
  validate("drC", oldBallsC, 0, kRangeBalls - 1, 0);
  // The count may equal kRangeBalls, meaning a full list, whereas the next slot (drC) must stay
  // below it.
  validate("drCT", oldBallsCT, 0, kRangeBalls, 0);
}

glView::~glView() {
  // Sounds stop and unload before the GL resources go, and the level is reset last while the
  // context is still current.
  pauseSong();
  freeSounds();
  freeGLResources();
  currentLevel.reset();  // its display lists go with it (the context is still current)
}

void glView::freeGLResources() {
  // The flag makes a second call do nothing, for instance the destructor after a failed open() has
  // already freed everything.
  if (!glResources_) return;
  Renderer& r = s_.renderer;
  r.deleteTextures(kTextureSlots, texture);
  // Slots are zeroed so that no deleted texture name is bound or deleted again.
  for (unsigned& t : texture) t = 0;
  // Each font owns 95 lists from its base. A base of 0 is buildFont's failure value.
  r.deleteLists(base, 95);
  r.deleteLists(base2, 95);
  r.deleteLists(base3, 95);
  base = base2 = base3 = 0;
  for (unsigned* l : {&listBall, &listSpheres, &listHole, &listShadow, &listPole, &listYard}) {
    r.deleteLists(*l, 1);
    *l = 0;
  }
  // Cleared so that the display lists are recorded again at the next GL set-up.
  listMade = false;
  r.deleteQuadrics();
  glResources_ = false;
}

void glView::freeSounds() {
  // The flag keeps a second call from stopping or unloading anything again.
  if (!soundsLoaded_) return;
  platform::SoundBank& b = s_.sounds;
  for (SoundRef* f : {&sSwingHi, &sSwingMed, &sSwingLo, &sPutt, &sFalseSound, &sWater, &sClap, &sBallInHole, &sLaugh,
                      &sBunker, &sHoleToHard, &sHitTree, &sBunkerLand, &sNewDriver, &sHitFairway, &sHitGreen,
                      &sNewPutter, &sHitFlag, &sNewBallInHole, &sHitRough, &sWater2, &sHitTree2, &sHitTree3,
                      &sHitTreeTrunk, &sStartingGame, &sEndingGame, &sClap2, &sOh1, &sOh2, &sPowerGood, &sPowerBad,
                      &sWaterSkip, &sWaterSkip2, &sSong[0], &sSong[1], &sSong[2], &sSong[3]}) {
    // A negative reference means nothing is loaded in that slot. Setting every reference to -1
    // afterwards makes a later pass skip it.
    if (*f >= 0) {
      b.stop(*f);
      b.unload(*f);
    }
    *f = -1;
  }
  soundsLoaded_ = false;
}

}  // namespace view
