// The golf game's view of one game (a round, a practice hole, the driving range or a tournament
// round): its options, GL set-up, textures, sounds, music, yard markers and hole set-up.
//
// The view reaches the outside only through the services it is given: the clock, the sound
// bank, the desktop music player, the user defaults, the controller, the panels (alerts), the
// renderer (all GL) and, when it draws into one, the game window. Headless it runs with a
// NullRenderer, a recording sound bank, a fake controller and a fixed clock.
//
// Lifetime: the view owns the course, the models, its textures, font lists, quadrics and
// sounds, and frees them when it is destroyed; the window (and its GL context) must outlive it.
#pragma once

#include <cstdarg>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "platform/media/clock.h"
#include "platform/media/game_window.h"
#include "platform/media/music_player.h"
#include "platform/media/sound_bank.h"
#include "platform/user_defaults.h"
#include "view/ControllerServices.h"
#include "view/gl/Renderer.h"
#include "view/state/glViewState.h"

namespace view {

// The panels the view shows. Here only alerts; the score card, name entry and help panels are
// added by the round-play and application layers.
class Panels {
 public:
  virtual ~Panels() = default;
  virtual void alert(const std::string& title, const std::string& message) = 0;
};

// Alerts through the platform's alert provider, with one "OK" button.
class AlertPanels final : public Panels {
 public:
  explicit AlertPanels(platform::AlertProvider& alerts) : alerts_(alerts) {}
  void alert(const std::string& title, const std::string& message) override;

 private:
  platform::AlertProvider& alerts_;
};

struct ViewServices {
  platform::Clock& clock;
  platform::SoundBank& sounds;
  platform::MusicPlayer& music;
  platform::UserDefaults& defaults;
  ControllerServices& controller;
  Panels& panels;
  Renderer& renderer;
  platform::GameWindow* window = nullptr;  // null: headless (the frame size stands for the window)
};

// The options of a new view, as the controller hands them over: each on/off option is the
// controller's stored off flag (0 means on).
struct GameOptions {
  int frameWidth = 1280, frameHeight = 800;
  int colorBits = 32;
  int depthBits = 32;
  bool fullscreen = false;
  int course = 1;
  int type = 0;
  int players = 1;
  int mode = 1;
  int quality = 1;
  int laugh = 0;
  int hole = 1;
  int grass = 2;
  int reflection = 0;
  int shadow = 0;
  int color = 0;
  int mouse = 1;
  int minimap = 0;
  int markers = 0;
  int aiming = 0;
  int card = 0;
  int mulligan = 0;
  int clubs[21] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  int FSAA = 0;
  int autoaim = 1;
  int autoaim2 = 1;
  int environment = 0;
  int slowDown = 1;
  float textColor[3] = {1, 1, 1};
  int vbl = 0;
  int clap = 0;
  int divots = 0;
  int pitchMarks = 0;
  int minimapbig = 1;
  int aimingarc = 0;
  int time = 0;
  int customNames = 0;
  int start = 0;
  int holeSet = 0;
  int anisotropic = 0;
  int matchStroke = 0;
};

class glView final : public glViewState {
 public:
  // Stores the options (the initialiser's work before the GL context). Call open() next.
  glView(const ViewServices& services, const GameOptions& options);
  ~glView() override;

  // Makes the view's context current (when there is a window), sets the projection, runs
  // initGL and reads the driving-range balls. False when initGL fails: the display is then
  // given back and the cursor shown.
  bool open();
  // Both steps; nullptr when the view cannot be set up.
  static std::unique_ptr<glView> create(const ViewServices& services, const GameOptions& options);

  // --- GL context, pixel format and full screen -----------------------------------------------
  // The pixel format the view asks for: colour, depth (always with a stencil), samples when
  // FSAA is 2 or more, full screen, the frame's size.
  platform::PixelFormatRequest createPixelFormat() const;
  static platform::PixelFormatRequest createPixelFormat(const GameOptions& options);
  // Switches the window between full screen and windowed on the same context. False when the
  // window would not switch (it stays as it was) or initGLAgain failed.
  bool setFullScreen(bool fullScreen, int frameWidth, int frameHeight);
  // Rebuilds the GL resources for a changed anti-aliasing setting (same context).
  void reloadGraphicsFSAA(int frameWidth, int frameHeight);
  void switchToOriginalDisplayMode();
  void reshape();
  bool isFullScreen() const { return runningFullScreen; }

  // --- GL initialisation and graphics reload --------------------------------------------------
  bool initGL();
  bool initGLAgain();
  void reloadGraphics();
  void setQuality(int value);

  // --- Resources --------------------------------------------------------------------------------
  void loadTextures(int unused);
  void loadSounds();
  void setVolumes();
  void pauseSong();
  void setLaugh(int value);
  void loadMarkers();
  void loadMarkers2();
  void buildFont();
  void buildFont2();

  // --- Hole ---------------------------------------------------------------------------------------
  // Sets up hole `levelNumber` of `course`. False when the course could not be loaded: an
  // alert says so and the controller is asked to return to the main menu.
  bool newLevel();
  void makeFog();
  // The fog of the current hole (hole set-up: with the time-of-day and option rules).
  void applyHoleFog(bool withOptions);

  // --- Round-play services ----------------------------------------------------------------------
  void loadingBar(float percent);
  void sPlaySound(platform::SoundId sound);
  int returnIndex() const;
  void glPrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void glPrint2(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // --- Desktop music player ---------------------------------------------------------------------
  void iTunesOn(int command);
  void iTunesSkip(int direction);
  void iTunesTarnwick();
  bool iTunesPlaying();
  bool iTunesPlaying2();

  // --- Turn set-up: clubs, golfer models, whose turn, club choice, wind, flag (round/glViewTurn) --
  void loadClubs(const std::string& path);
  void loadGolfer();
  int whoShouldSwing();
  void chooseClub();
  void positionBehindBall();
  void makeWind2();
  void makeWind();
  void makeDrawFlag();
  void transitionGolfer();
  void lookx(float x, float y);

  // --- Round play: the swing, the launch, turns, golfer models, range balls ---------------------
  void doShotStuff();
  void doShotStuffHitBall();
  void selectClubModelOn();
  void resetGolfer();
  void applicationWillTerminate();
  void addOldBall();
  void clearRange();
  // The saved game, and the fairway and green statistics (scoring/glViewScoring).
  // Writes the round at a rest point; while a shot is under way (its stroke counted, the ball not
  // yet at its lie) the round as it stood before that shot is written instead. A failed write is
  // told to the player once per cause and tried again at the next save.
  void saveGame();
  // The running round as a saved record.
  SavedGame captureRound() const;
  // The finished round waiting at its Round Over card as a saved record (roundOver set, the
  // last hole played as its hole).
  SavedGame captureFinishedRound() const;
  // True while the round waits at its card (shown, or its names just taken and the round not yet
  // closed): a save keeps the finished round, to be brought back at the card.
  bool atRoundOverCard() const { return inputUp == 1 || inputUp == 2; }
  // The round's submission identity (see SavedGame::roundId): fresh for a new round, the saved
  // one for a resumed round.
  std::string roundId;
  // Why the round's best scores will not be kept or submitted ("due to mulligans"...), or empty.
  std::string highScoreBarrier() const;
  // The round as it stood before the shot under way (null before the first shot).
  std::shared_ptr<SavedGame> steadyRound;
  bool shotUnderWay = false;
  // The cause of the last failed save already told to the player (empty: none).
  std::string saveFailureTold;
  // True when the last save could not be written.
  bool lastSaveFailed = false;
  void checkFHGIR(int groundClass);

  // --- Frame step -------------------------------------------------------------------------------
  // One tick of the render timer: the physics passes, then the picture. True: the round is over.
  bool drawRect();
  // The stages of a pass (public for tests and tools).
  void turnChange();
  void shotStateReset();
  void passStart();
  void flightStep();
  void restStep();
  void nextShotAtRest();
  void nextShotAfterTrouble(bool outOfBounds, int groundClass, int struck);
  void addCourseMark(const VECTOR& at);
  void holeCaptureStep(float speed, int groundClass);
  void closeRound();
  void drawFrame();
  // The state the frame's drawing changes (fly-by clock and camera, lights, the flag's angle,
  // the ball's roll, splashes, the trail, the banner timer, the putter's shaping), advanced once
  // per drawn frame whether or not GL draws (drawFrame calls it first).
  void advanceScene();
  // Drawing primitives of the scene (GL current).
  void drawBox();
  void poleshadow();
  void drawnewaim();
  void makeSpheres();
  void makeSpheres2();
  void makeSpheres3();
  void makeSpheres3s();
  void makeSpheres4();
  void makeSpheres4s();

  // --- The cup, the end of a hole and of the round ------------------------------------------------
  void holeOut(int groundClass);
  void endOfHole();
  int cardPosition() const;

  // --- Scores: high-score tables, logs, saved game -----------------------------------------------
  std::string highScorePath() const;
  int checkScore(int score, const std::string& name, int number);
  int checkScore2(int score, const std::string& name, int number);
  void loadScores(const std::string& path);
  void writeScores(const std::string& path, const std::string& name, int score, int number);
  void writeScores2(const std::string& path);
  int highScore(int row) const;
  std::string highName(int row) const;
  int logScore(int score, const std::string& name, int number);
  int logHoleInOne(int hole, int number);
  // Resumes the saved round, when there is one that can be a round (true). A record that cannot
  // be is refused with an alert; the slot is consumed either way, the rest of the store kept.
  bool loadGame();
  void restoreSavedGame(const SavedGame& g);
  // The finished round of a record saved at its card: the card, the totals and the golfers'
  // names, and the card shown again.
  void restoreRoundAtCard(const SavedGame& g);
  void restoreCardTotals(const SavedGame& g);
  // The names of the four places: the humans' own (or "PlayerN"), then "Computer1"...
  void nameThePlaces();
  void restoreNames(const SavedGame& g);
  // The course a list round's end shows on its card and boards (the list's own board number).
  int listRoundEndCourse() const;

  // --- Score panel and name entry ----------------------------------------------------------------
  void loadEnterScore();
  // The name a player's box on the score panel starts with: the round's own name for a golfer it
  // calls by one; else the name the game already keeps for that place (a custom name, one typed
  // at the end of an earlier round), else the round's name for the place, else "Player N".
  std::string nameBoxStart(int player) const;
  // Whether the round calls golfer `player` by a name of their own (not "PlayerN").
  bool ownName(int player) const;
  void uploadScorePanelPictures();
  void closeScorePanel();
  // Keeps the card's names and ends the round; false (the card stays) while a box holds a name
  // the score server would not take.
  bool releaseInput();
  void releaseInputSkip();
  // Closes the help panel (play goes on underneath).
  void releaseHelp();
  // Writes a picture of the card into the pictures folder and says where; false when it failed.
  bool printPDF();

  // --- Keys, mouse and wheel (the game window's input reaches them through ViewInput) ----------
  void keyDown(int character);  // character: the typed character, case kept; 0 = none
  void keyUp(int character);
  // A key pressed and released between two passes (a tap shorter than a frame on a slow machine)
  // still counts once: the next pass sees it held (pressTappedKeys() before its keys,
  // releaseTappedKeys() after its swing step).
  void pressTappedKeys();
  void releaseTappedKeys();
  bool keyPressedBeforePass[33] = {}, keyTapped[33] = {};
  // The left button is down from a click that only continued after a hole: its release is its own.
  bool continuingClick = false;
  // The left and right buttons are down from presses the round had (not the menu bar's): their
  // releases are the round's. Kept with the view, not with whatever hands it the window's input.
  bool leftPressInRound = false, rightPressInRound = false;
  void checkKeys();
  void releaseHeldKeys();
  void moveForward();
  void moveBackwards();
  void startSwing();
  void mouseMoved();
  void mouseDown();
  void mouseUp();
  void rightMouseDown();
  void rightMouseUp();
  void rightMouseDragged(float deltaX);
  void otherMouseDown();
  void scrollWheel(float deltaX, float deltaY);
  // The Esc alert's provider; null: the game window's alerts (none headless).
  platform::AlertProvider* pauseAlerts = nullptr;
  // The round can be saved and left now: no swing, no moving or dropping ball, no result waiting.
  bool roundCanBeLeft() const;
  // Saves the round and goes back to the main menu.
  void leaveForMainMenu();
  // A Main Menu chosen while the round could not be left: the hole's result is gone on from,
  // and once the round can be left it is. True when the round was left in this call.
  bool leaveWhenSettled();

  // CourseView
  void sPlaySound(CourseSound sound) override;
  void makeAutolook() override;
  // The player whose turn begins faces the hole, as at a new hole; no automatic turn is left.
  void aimAtHole();
  // CourseRenderView
  void drawTheFlag(bool widen) override;
  void drawBallList() override;
  int drawingRand() override;

  // Progress of the set-up (what a progress indicator would show), 0-100.
  float progress = 0;
  // The last loading line printed.
  std::string loadingLine;
  // The services (read by later layers).
  const ViewServices& services() const { return s_; }

 private:
  void storeOptions(const GameOptions& o);
  void rendererChecks();
  void readRangeBalls();
  void freeGLResources();
  void freeSounds();
  void uploadHoleMap();
  void vprint(unsigned base, const char* format, va_list args);
  // True (after printing the line, when there is one) the first time `key` is reported.
  bool reportOnce(const std::string& key, const std::string& line);
  bool validate(const char* what, int& value, int lo, int hi, int fallback);
  // Round play and input helpers.
  unsigned currentModifiers() const;
  void pauseAlert();
  void lieAndDistance();
  void holeEndUndo();
  void shotReplay();
  void takeMulligan();
  void turnTowardHole(float limit, int sizes);
  void newPracticeHole();
  void restartPracticeHole();
  void stopPracticeShot();
  void clubRulesForKeys(int direction);
  void wakeCursor();
  void wheelSandRule(int direction);
  void wheelLongClubRule(int direction);

  ViewServices s_;
  std::mt19937 drawingRandom_{12345};
  std::set<std::string> reported_;
  bool glResources_ = false;
  int fontHeight_ = 0;  // the drawable height the fonts were made for
  bool soundsLoaded_ = false;
};

}  // namespace view
