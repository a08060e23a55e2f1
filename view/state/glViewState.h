// The game view's data: plain fields grouped by the part of the game that owns them, combined so
// the code still writes `v.swings[p]` or `v.texture[35]`.
//
// No GL and no window here: GL names are plain unsigned numbers, sounds are the sound bank's
// ids, and owned objects (the course, the golfer models) are unique_ptrs of classes that load
// without a GL context. The course's own view of these fields (`CourseView`,
// `CourseRenderView`) is a base, so its fields (`quality`, `tev`, `TE`, `keysDown`, `texture`,
// `ball`, ...) are not repeated here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/ZvModelOBJ.h"
#include "assets/animatedModel.h"
#include "course/level.h"
#include "course/render/CourseRenderView.h"
#include "math/Zv.h"
#include "view/draw/draw_fields.h"

namespace view {

using SoundRef = int;  // an id of the sound bank; -1 = no sound

constexpr int kCourseSlots = 100;   // course numbers 0-99
constexpr int kHoleSlots = 20;      // hole numbers 0-19
constexpr int kRandomListSize = 20; // the picked-hole list of a type-20 round
constexpr int kScoreHoles = 19;     // score card entries per player, index 0-18
constexpr int kRangeBalls = 200;    // driving-range balls remembered
constexpr int kOldBallSlots = 1000;

class ScoreSubmission;
class ScorePanelModel;
struct SavedGame;

}  // namespace view

// One time of day: start light, light reached on the last hole, light in use.
struct tagTIMEOFDAY {
  float lightAmbient[4] = {};
  float lightDiffuse[4] = {};
  float lightPosition[4] = {};
  float lightAmbientTarget[4] = {};
  float lightDiffuseTarget[4] = {};
  float lightPositionTarget[4] = {};
  float lightAmbientCurrent[4] = {};
  float lightDiffuseCurrent[4] = {};
  float lightPositionCurrent[4] = {};
};

// One club of the bag (read by the clubs-file reader).
struct tagCLUB {
  std::string name;
  float power = 0;
  float loft = 0;
  float scale = 0;
  int kind = 0;
  int yards = 0;
};

namespace view {

// Options of the game, set when the view is made (and some written by the controller later).
struct OptionFields {
  int course = 0;
  int type = 0;
  int grassLevel = 0;
  int practiceHole = 0;
  bool shadow = false;
  bool mouseControl = false;
  bool showMinimap = false, showMinimapBig = false;
  bool showMarkers = false;
  bool showAiming = false, showAimingArc = false;
  bool showCard = false;
  bool autoAim = false, autoAim2 = false;
  int FSAA = 0;
  int anisotropic = 0;
  int slowDown = 0;
  float textColor[3] = {};
  bool VBL = false;
  bool clap = false;
  bool customNames = false;
  int holeOn = 0, startOn = 0;
  int matchstroke = 0;
  bool laugh = false;
  int usableClubs[30] = {};
  std::string names[4];
  int mulligan[4] = {};
  int mulliganMax = 0;
  int lastOrder[4] = {0, 1, 2, 3};
  int lastOrderCount = 0;
  bool shadowAnimated = false;
  bool autoflyby = false;
  bool ThreeTouch = false, ThreeTouchSpace = false;
  bool computerGolfers = false;
  bool clubGolfer = false;
  bool fogOnOption = false;
  int hardestType = 0, hardestType2 = 0;
  bool tourn = false;
  int tournId = 0, tournPar = 0, tournScore = 0, tournRound = 0;
};

// The window and GL context the view draws into.
struct DisplayFields {
  int colorBits = 0;
  int depthBits = 0;
  bool runningFullScreen = false;
  int frameWidth = 0, frameHeight = 0;  // the view's frame (also the full-screen size)
  int maxTexelUnits = 1;
  int osversion = 0, osxversion = 0;
  bool loading = false;
  float TIMEFRAME[3] = {};
  float steps[3] = {};
};

// The texture slot table (names in `texture` of CourseRenderState).
struct TextureFields {
  std::string path[kTextureSlots];
  int size[kTextureSlots] = {};
  int mode[kTextureSlots] = {};
  bool alph[kTextureSlots] = {};
};

// Times of day and fog (the seasons' table `TE` and `tev` are in CourseViewSettings).
struct LightFields {
  tagTIMEOFDAY TO[3];
  float glowLightAmbient[4] = {};
  float glowLightPosition[4] = {};
  bool fogOn = false;
  int mainFog = 0;
  float fog[100] = {};
  float fod[100] = {};
};

// Sound effects and songs.
struct SoundFields {
  SoundRef sSwingHi = -1, sSwingMed = -1, sSwingLo = -1, sPutt = -1, sWater = -1, sFalseSound = -1, sClap = -1,
           sBallInHole = -1, sLaugh = -1, sBunker = -1, sBunkerLand = -1, sHoleToHard = -1, sHitTree = -1,
           sNewDriver = -1, sHitFairway = -1, sHitGreen = -1, sNewPutter = -1, sHitFlag = -1,
           sNewBallInHole = -1, sHitRough = -1, sWater2 = -1, sHitTree2 = -1, sHitTree3 = -1,
           sHitTreeTrunk = -1, sStartingGame = -1, sEndingGame = -1, sClap2 = -1, sOh1 = -1, sOh2 = -1,
           sPowerGood = -1, sPowerBad = -1, sWaterSkip = -1, sWaterSkip2 = -1;
  SoundRef sSong[4] = {-1, -1, -1, -1};
  int songOn = 0;
  bool songWasOn = false;
  int currentSong = 0;
  bool iTunesScriptRunning = false;
};

// Yard markers of every course and hole.
struct MarkerFields {
  float markers[kCourseSlots][kHoleSlots][3][3] = {};
  int markersYards[kCourseSlots][kHoleSlots] = {};
  bool mloaded[kCourseSlots][kHoleSlots] = {};
};

// The hole being played and the list of holes of the round.
struct HoleFields {
  std::unique_ptr<level> currentLevel;
  bool levelLoaded = false;
  int levelNumber = 0;
  int levelEnd = 0;
  int levelPar = 0;
  int levelNumberLoaded = 0;
  int courseLoaded = 0;  // the course of the hole loaded (levelNumberLoaded)
  float levelYards = 0;
  float levelCurrentYards[4] = {};
  float levelLastHitYards[4] = {};
  int levelformat = 0;
  int randomLevels[kRandomListSize] = {};
  int randomCourses[kRandomListSize] = {};
  std::string holeMessage, holeMessage2;
};

// Keyboard, mouse and camera.
struct InputFields {
  bool upDown = false, downDown = false, commaDown = false;
  float upDownTime = 0;
  float shootTime = 0;
  int inputUp = 0;
  bool skipHighscores = false;
  std::string playerName[4];
  std::string playerNameTemp[4];
  bool helpUp = false;
  bool rightMouseIsDown = false;
  bool hideMouse = false;
  float hideMouseTimer = 0;
  float cx = 0, cy = 0, cz = 0, xrot = 0, zrot = 0, tyrot = 0;
  float yrot[4] = {};
};

// Constant sizes of the drawn objects (`sizeBally` is in CourseRoundState).
struct SizeFields {
  float sizeBall = 0, sizeHole1 = 0, sizeHole2 = 0, sizePoleD = 0, sizeBallS = 0, sizeBallR = 0, sizePoleH = 0,
        sizePoleF = 0, sizeClub = 0, sizeAim = 0, sizeTeeD1 = 0, sizeTeeD2 = 0, sizeTeeH = 0, sizeIdle = 0;
};

// Balls left on the driving range.
struct RangeBallFields {
  VECTOR oldBalls[kOldBallSlots] = {};
  int oldBallsColor[kOldBallSlots] = {};
  int oldBallsC = 0;
  int oldBallsCT = 0;
};

// Golfer and club models, fonts and the view's own display lists.
struct ModelFields {
  std::vector<tagCLUB> clubs;
  unsigned base = 0, base2 = 0, base3 = 0;
  float loadingTimer = 0;
  bool firstload = false;
  unsigned listBall = 0, listSpheres = 0, listHole = 0, listShadow = 0, listPole = 0, listYard = 0;
  std::string modelPath[3];
  std::unique_ptr<animatedModel> golfer[3];
  std::string clubPath;
  int lastTypeTexture = 0;
  int golferOn = 0;
  std::unique_ptr<ZvModelOBJ> golferOBJ;
  std::unique_ptr<ZvModelOBJ> clubOBJ[4];
  int driverTexture = 0;
  int clubModelOn = 0;
  float modelOBJTimer = 0;
};

// The shot, the ball's flight and the camera's automatic moves.
struct ShotFields {
  float rotateTimer = 0, ThreeTouchTimer = 0, screenTextTimer = 0;
  bool screenTextX = false;
  // Why the last swing was called off, told on the heads-up display for swingNoteTimer seconds.
  std::string swingNote;
  float swingNoteTimer = 0;
  // The pause alert's Main Menu was chosen while the ball was moving or a hole's result waited:
  // the round is saved and left as soon as the ball is at rest (the heads-up display says so).
  bool mainMenuPending = false;
  float ballx = 0, bally = 0, ballz = 0, clubx = 0, cluby = 0, clubz = 0, ballRotx = 0, ballRotz = 0, ballRott = 0;
  VECTOR club[4] = {};
  VECTOR ballRot[4] = {};
  VECTOR ballVect[4] = {};
  bool ballWentIn = false, ballGoingIn = false;
  float ballWentInTimer = 0;
  bool ballWentInW = false, ballGoingInW = false;
  bool autolook = false;
  float autolookTarget = 0;
  bool trotting = false;
  VECTOR tee = {}, launchPoint = {}, sphere1 = {}, sphere3 = {}, sphere4 = {};
  int windt = 0, holeWindt = 0, holeWindm = 0;
  float hookt = 0, hookm = 0, hook = 0, loftpunch = 0, bspint = 0, bspinm = 0;
  bool shootingFor = false;
  int shootingType = 0;
  float shootingTime = 0;
  int lastNonWater[4] = {};
  VECTOR lastNonWaterPos[4] = {};
  int lastNonWater2[4] = {};
  VECTOR lastNonWaterPos2[4] = {};
  int currentClub = 0, swingPhase = 0;
  bool inSwing = false, trail = false, spaceWasReleased = false, doGravity = false;
  float timeInSwing = 0, timeInAir = 0, shotPower = 0, shotControll = 0;
  int frameOn = 0;
  int swings[4] = {};
  bool fullSwing = false;
  bool drawBall[4] = {};
  float aimSense = 0;
  bool lastInWater[4] = {};
  bool lastcollided = false;
  int shotPowerTexture = 0;
  float shotPowerScale = 0;
  bool shotPowerMark = false, shotPowerMark2 = false;
  float shotPowerMarkSpot = 0, shotPowerMarkSpot2 = 0;
  int shotPowerMarkBonus = 0;
  bool hitToFast = false;
  int doublephysics = 0;
  bool halfphysics = false;
  float averagedMagnitude = 0;
};

// The hole's opening fly-by and the other camera flights.
struct FlyByFields {
  bool firstFlyBy = false, flyByGreen = false, flyByMarkers = false, flyByStatic = false;
  float flyByGreenTheta = 0;
  VECTOR flyBy[4] = {};
  double flyTime = 0;
};

// Mulligans: what a mulligan puts back.
struct MulliganFields {
  VECTOR lastMulligan[4] = {};
  float lastMulliganLook[4] = {};
  int lastMulliganScore[4] = {}, lastMulliganWindm[4] = {}, lastMulliganWindt[4] = {}, lastMulliganFHGIR[4] = {};
  bool noDoubleMulligan = false;
};

// Shot replay.
struct ReplayFields {
  int replayWindM[4] = {}, replayWindM2[4] = {}, replayWindT[4] = {}, replayWindT2[4] = {}, replayClub[4] = {};
  VECTOR replayBallVector[4] = {}, replayBallLocation[4] = {};
  float replaySpin[4] = {}, replayLoftpunch[4] = {}, replayHook[4] = {}, replayHookm[4] = {}, replayHookt[4] = {},
        replayRandX[4] = {}, replayRandY[4] = {};
  int replayTime3Index = 0, replayTime3On = 0;
  float replayShotPowerMarkSpot[4] = {}, replayShotPowerMarkSpot2[4] = {};
  int replayShotPowerMarkBonus = 0;
};

// Scores, score card and the round's flow.
struct ScoreFields {
  int yards[100][100] = {};
  int scores[100] = {}, lscores[100] = {};
  std::string scorenames[20], lscorenames[20], ldates[20];
  int lastPoleHit = 0;
  int scScore[4][kScoreHoles] = {};
  int scYards[kScoreHoles] = {};
  int overallScore[4] = {}, overallScoreMatch[4] = {}, overallPar[4] = {};
  bool GURinsteadGIR = false, checkedGIRthisHole = false;
  int firstShot = 0, waitingForKey = 0;
  bool loggedHoleInOne = false;
  bool holeSettled = false;      // the hole's end was counted (match point, computer opponents)
  int holeListPosition = -1;     // place of the hole in a list round's holes, once stepped to
  ScoreSubmission* scoreSubmission = nullptr;  // where finished rounds are sent (none: not sent)
  std::shared_ptr<ScorePanelModel> scorePanel; // the end-of-round panel, once shown
};

// Frame timing.
struct TimeFields {
  double time1 = 0, time2 = 0;
  int time3index = 0;
  std::vector<float> time3array = std::vector<float>(500000, 0.0f);
};

// Round play: the bag's size, the frame step's state within one call, the input's modifier keys,
// and what the keys ask of the panels.
struct RoundPlayFields {
  int numberOfClubs = 16;          // clubs in the bag (the clubs file's records)
  int clubTextureChoice = 0;       // the driver model's own picture in use: 0 driver, 1 wood
  int woodTexture = 1;             // the wood picture's place among the driver model's own pictures
  VECTOR collisionVelocity = {0.001f, 0.001f, 0.001f};  // the latest collision answer of this call
  bool waterEntryThisPass = false, waterEntryThisCall = false;
  int groundClassThisPass = 0;     // ground class under the ball found by this pass
  float restSpeed = 0;             // the ball's speed found by this pass's rest test
  unsigned modifierFlags = 0;      // modifier keys of the latest input event (headless: set by tests)
  bool inLiveResize = false;       // the window is being resized by the player
  bool pauseAlertUp = false;       // the Esc alert is waiting for its answer
  int helpRequests = 0, scoreCardRequests = 0;  // help and score-card panels asked for by the keys
  int shotTimeOuts = 0;            // shots settled by the time-out
  double mouseX = -1, mouseY = -1; // the pointer's last place in the window (points, origin top left)
  bool quitRequested = false;      // the Esc alert's "Quit": the application ends after this tick
  std::shared_ptr<int> lifeToken = std::make_shared<int>(0);  // alert answers check that the view still lives
};

}  // namespace view

// Everything the game view holds. Abstract: `glView` adds the behaviour and the call-backs the
// course asks for.
class glViewState : public CourseRenderView,
                    public view::OptionFields,
                    public view::DisplayFields,
                    public view::TextureFields,
                    public view::LightFields,
                    public view::SoundFields,
                    public view::MarkerFields,
                    public view::HoleFields,
                    public view::InputFields,
                    public view::SizeFields,
                    public view::RangeBallFields,
                    public view::ModelFields,
                    public view::ShotFields,
                    public view::FlyByFields,
                    public view::MulliganFields,
                    public view::ReplayFields,
                    public view::ScoreFields,
                    public view::TimeFields,
                    public view::RoundPlayFields,
                    public view::DrawFields {
 public:
  glViewState() = default;
  ~glViewState() override = default;
  glViewState(const glViewState&) = delete;
  glViewState& operator=(const glViewState&) = delete;
};
