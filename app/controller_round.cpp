// Starting rounds (new game, random 18 holes, driving range, resume), the render tick, the
// window titles, full screen, and the ways back to the main menu.
#include <cstdio>
#include <cstdlib>

#include "app/controller.h"
#include "platform/log.h"
#include "view/scoring/saved_game.h"

namespace app {

const char* controller::clubFamilyOf(int difficulty) {
  switch (difficulty) {
    case 1: return "defaultcubs-";
    case 2: return "defaultcubs2-";
    case 3: return "defaultcubs3-";
    default: return nullptr;
  }
}

int controller::clubLimitOf(int difficulty) { return difficulty == 2 ? 12 : (difficulty == 3 ? 10 : 14); }

int controller::takeBagFromPanel(int difficulty) {
  platform::UserDefaults& d = env_.defaults;
  const char* family = clubFamilyOf(difficulty);
  int count = 0;
  for (int i = 0; i < 21; ++i) {
    const int v = newGameClubs.intValueOfTag(i);
    if (v != 0) ++count;
    usableClubs[i] = v;
    if (family) d.setInteger(std::string(family) + std::to_string(i), v);
  }
  return count;
}

void controller::playStartSound() {
  // The start sound is loaded once and kept.
  if (!startSoundLoaded_) {
    startSoundLoaded_ = true;
    startSound_ = env_.sounds.load((env_.resources / "Game Start.aif").string());
  }
  platform::UserDefaults& d = env_.defaults;
  if (d.integerForKey("ssound") == 1 && startSound_ >= 0) {
    env_.sounds.setVolume(startSound_, d.floatForKey("volumeSound"));
    env_.sounds.play(startSound_);
  }
}

// ---------------------------------------------------------------------------------------------
// Render tick

void controller::setupRenderTimer() {
  inGame = true;
  renderTimer = true;
}

void controller::updateGLView() {
  if (!renderOrNot) return;
  bool ended = false;
  if (inGame && gameView) {
    followWindowSize();
    ++framesStepped;
    ended = gameView->drawRect();
  }
  if (pendingRelease_) {
    releasePendingView();
    return;
  }
  if (!ended) return;
  endRound();
}

void controller::followWindowSize() {
  if (!gameView || !env_.window) return;
  int w = 1, h = 1;
  env_.window->drawableSize(w, h);
  if (w == viewWidth_ && h == viewHeight_) return;
  viewWidth_ = w;
  viewHeight_ = h;
  // The player resized the window (or it went to or from full screen, which the display may
  // finish a few frames later): the viewport and the projection follow.
  if (!env_.window->isFullScreen()) {
    gameView->frameWidth = w;
    gameView->frameHeight = h;
  }
  gameView->reshape();
}

void controller::endRound() {
  inGame = false;
  renderTimer = false;
  // A finished round can be neither saved nor shown full screen: its menu items go off, and the
  // view goes once nothing of it runs any more (the desktop player's worker belongs to the
  // application, not the view).
  mainMenu.enabled = sMenu.enabled = fMenu.enabled = pMenu.enabled = false;
  renderOrNot = false;
  if (gameView && gameView->isFullScreen()) gameView->setFullScreen(false, resX, resY);
  if (gameView) gameView->pauseSong();
  // The round waits on disk at its card only when its save there went through (a full disk may
  // have refused it as well): what a quit would bring back is told from that.
  const bool atCard = gameView && !gameView->lastSaveFailed;
  releaseView();
  if (env_.window) env_.window->showCursor(true);
  if (openHighscores)
    highScores();
  else
    releaseHighScores();
  if (glWindow.visible) glWindow.close();
  if (env_.defaults.synchronize()) return;
  // The round's records and the end of its saved game are in memory only (the disk is full, the
  // folder not writable): the player hears of it, and the store is written as soon as it can be.
  // Until then the file still holds the round at its card, so nothing is lost by a crash either.
  roundUnwritten = true;
  unwrittenRoundAtCard = atCard;
  nextStoreRetry_ = env_.clock.seconds() + kStoreRetrySeconds;
  const std::string cause = env_.defaults.lastWriteError();
  platform::logLine("The finished round could not be written to the store (%s)", cause.c_str());
  env_.alerts.show("The round could not be written",
                   "Your finished round could not be written to " + env_.defaults.path().string() + " (" + cause +
                       ").\n\nIt is kept, and written as soon as the file can be written: free some disk space or "
                       "make the folder writable. Until then, quitting the game loses its records (" +
                       unwrittenRoundPromise() + ").",
                   {"OK"}, nullptr);
}

std::string controller::unwrittenRoundPromise() const {
  if (unwrittenRoundAtCard) return "the round is then back at its card at the next start";
  return "its card could not be saved either: the next start offers the round only as it was last saved, "
         "before its end, if it was saved at all";
}

void controller::keepTryingStore() {
  if (!roundUnwritten) return;
  const double now = env_.clock.seconds();
  if (now < nextStoreRetry_) return;
  nextStoreRetry_ = now + kStoreRetrySeconds;
  if (!env_.defaults.synchronize()) return;
  roundUnwritten = false;
  platform::logLine("The finished round was written to the store");
}

void controller::releasePendingView() {
  if (!pendingRelease_) return;
  pendingRelease_ = false;
  releaseView();
}

void controller::releaseView() {
  if (!gameView) return;
  gameView.reset();
  if (env_.window) env_.window->setTitle("Tarnwick");
}

// ---------------------------------------------------------------------------------------------
// Titles, menus, full screen

void controller::setTitle(int course, int hole) {
  // Course 99 here is the driving range (a round of random holes has titles of its own).
  if (course == 99) {
    showTitle("Driving Range");
    return;
  }
  showTitle(getCourse(course) + " - Hole " + std::to_string(hole));
}

void controller::setTitle2(int course, int hole, int rhole) {
  showTitle("Original Course - " + getCourse(course) + " - Hole " + std::to_string(hole) +
            " ***** Playing a Random Selection - Hole " + std::to_string(rhole));
}

void controller::setTitle3(int course, int hole, int rhole) {
  showTitle("Original Course - " + getCourse(course) + " - Hole " + std::to_string(hole) +
            " ***** Playing Hardest Holes - Hole " + std::to_string(rhole));
}

void controller::showTitle(const std::string& title) {
  windowTitle = title;
  if (env_.window) env_.window->setTitle(windowTitle);
}

void controller::setSaveMenu(bool enabled) { sMenu.enabled = enabled && renderTimer; }
void controller::setmainMenu(bool enabled) { mainMenu.enabled = enabled && renderTimer; }

void controller::goFullScreen() {
  if (!gameView || !renderTimer) return;
  const bool on = !gameView->isFullScreen();
  if (!gameView->setFullScreen(on, resX, resY)) {
    // A refused switch leaves the window as it was, with its view: say so, the round goes on.
    platform::logLine("Full screen could not be %s; the round goes on in the window", on ? "entered" : "left");
  }
}

// ---------------------------------------------------------------------------------------------
// Starting

std::unique_ptr<view::glView> controller::createView(view::GameOptions o) {
  // An anti-aliasing choice made since the window opened takes effect with this round.
  if (env_.window) env_.window->useSamples(FSAA >= 2 ? FSAA : 0);
  viewWidth_ = viewHeight_ = 0;
  // The view draws into the window as it is now, which may differ from the stored size.
  o.frameWidth = resX;
  o.frameHeight = resY;
  if (env_.window) env_.window->drawableSize(o.frameWidth, o.frameHeight);
  view::ViewServices services{env_.clock, env_.sounds, env_.music, env_.defaults, *this, *panels_, env_.renderer,
                              env_.window};
  return view::glView::create(services, o);
}

view::GameOptions controller::gameOptions() const {
  view::GameOptions o;
  o.frameWidth = resX;
  o.frameHeight = resY;
  o.colorBits = 24;
  o.depthBits = 32;
  o.fullscreen = false;
  o.course = newGameCourse.selectedTag();
  o.type = newGameType.selectedTag();
  o.players = newGamePlayers.selectedTag();
  o.mode = newGameDiff.selectedTag();
  o.quality = quality;
  o.laugh = laugh;
  o.hole = newGameHole.selectedTag();
  o.grass = grassLevel;
  o.reflection = (refl == 0 && refl2 == 0) ? 2 : refl;
  o.shadow = shadl;
  o.color = color;
  o.mouse = mousec;
  o.minimap = minimap;
  o.markers = markers;
  o.aiming = aiming;
  o.card = card;
  o.mulligan = newGameMulligan.selectedTag();
  for (int k = 0; k < 21; ++k) o.clubs[k] = usableClubs[k];
  o.FSAA = FSAA;
  o.autoaim = aim;
  o.autoaim2 = aim2;
  o.environment = newGameTev.selectedTag();
  // The box "Slow Power Bar" ticked (`slow` 0, as stored) is the half-speed meter: the view's
  // option takes 1 for it and so runs its back swing at half speed; unticked, the meter runs at
  // its normal speed.
  o.slowDown = slow == 0 ? 1 : 0;
  for (int k = 0; k < 3; ++k) o.textColor[k] = textColor[k];
  o.vbl = VBL ? 1 : 0;
  o.clap = CLAP ? 1 : 0;
  o.divots = divots ? 1 : 0;
  o.pitchMarks = pitchMarks ? 1 : 0;
  o.minimapbig = minimapbig;
  o.aimingarc = aimingarc;
  o.time = newGameTime.selectedTag();
  o.customNames = newGameCustomNames.state;
  o.start = startOn;
  o.holeSet = holeOn;
  o.anisotropic = anisotropic;
  o.matchStroke = newGameMatchStroke.selectedTag();
  return o;
}

void controller::checkIfInTournament(std::function<void(bool)> then) {
  if (env_.defaults.integerForKey("sgTourn") != 1) {
    then(false);
    return;
  }
  env_.alerts.show("Alert",
                   "You are currently in a tournament, if you continue you will be locked out of the rest of the "
                   "tournament. What would you like to do?",
                   {"Resume Tournament", "Start New Game"}, [then](int button) { then(button == 0); });
}

namespace {
// The time-of-day item of a stored "sgTod": 0 the second item, 2 the first, 1 the third.
int timeItemOf(int sgTod) {
  switch (sgTod) {
    case 0: return 1;
    case 2: return 0;
    case 1: return 2;
    default: return -1;
  }
}
}  // namespace

std::string controller::savedRoundWords() const {
  const platform::UserDefaults& d = env_.defaults;
  const int type = d.integerForKey("sgType");
  if (type == 10) return "the driving range";
  std::string words = type == 20 ? std::string("random 18 holes") : getCourse(d.integerForKey("sgCourse"));
  if (type != 20) words += ", hole " + std::to_string(d.integerForKey("sgHoleOn"));
  view::SavedGame g;
  // A record that cannot be resumed says so when it is tried; its strokes are not told.
  if (!view::readSavedGame(d, g, nullptr)) return words;
  // A tournament round's total began with the rounds before it: only this round's strokes count.
  const int carriedIn = g.tourn ? d.integerForKey("tournamentMScore-" + std::to_string(d.integerForKey("tournamentId"))) : 0;
  auto strokes = [](int n) { return std::to_string(n) + (n == 1 ? " stroke" : " strokes"); };
  if (g.players == 1) return words + ", " + strokes(view::savedRoundStrokes(g, 0, carriedIn));
  words += ", " + std::to_string(g.players) + " players:";
  for (int p = 0; p < g.players; ++p) {
    // As the round calls the golfer (its heads-up line, its card); a record older than the names
    // being kept, by the place.
    const std::string name = !g.names[p].empty() ? g.names[p] : "Player " + std::to_string(p + 1);
    words += (p == 0 ? " " : ", ") + name + " " + strokes(view::savedRoundStrokes(g, p));
  }
  return words;
}

void controller::askBeforeReplacingSavedRound(std::function<void()> startNew, std::function<void()> beforeResume) {
  if (!view::savedGamePresent(env_.defaults)) {
    startNew();
    return;
  }
  std::string message = "You have a saved round (" + savedRoundWords() + ").";
  if (env_.defaults.integerForKey("sgTourn") == 1)
    message += " It is a tournament round: a new round locks you out of the rest of the tournament.";
  message += " A new round replaces it, and the saved round is lost.";
  env_.alerts.show("Saved Round", message, {"Resume Saved Round", "Start New Round", "Cancel"},
                   [this, startNew = std::move(startNew), beforeResume = std::move(beforeResume)](int button) {
                     if (renderTimer || gameView) return;  // a round was started meanwhile
                     if (button == 0) {
                       if (beforeResume) beforeResume();
                       loadGame();
                     } else if (button == 1) {
                       startNew();
                     }
                   });
}

bool controller::newGame() {
  // A start while a round runs would drop the running round's tick: refused.
  if (renderTimer || gameView) return false;
  // No round is played under a name the score server would not take (the panel says why).
  if (!namesReadyForRound()) return false;
  // A saved round is not replaced without a word (the tournament's question is part of this one).
  if (setToLoad != 20 && view::savedGamePresent(env_.defaults)) {
    askBeforeReplacingSavedRound([this] { newGameContinue(false); });
    return true;
  }
  if (setToLoad != 20 && env_.defaults.integerForKey("sgTourn") == 1) {
    checkIfInTournament([this](bool resume) {
      if (resume) {
        platform::UserDefaults& d = env_.defaults;
        newGameCourse.selectItemWithTag(d.integerForKey("sgCourse"));
        dontChangeTev = 1;
        newGameTev.selectItemAtIndex(d.integerForKey("sgTev"));
        const int item = timeItemOf(d.integerForKey("sgTod"));
        if (item >= 0) newGameTime.selectItemAtIndex(item);
        setToLoad = 20;
      }
      newGameContinue(resume);
    });
    return true;
  }
  newGameContinue(false);
  return gameView != nullptr;
}

void controller::newGameContinue(bool resume) {
  dontChangeTev = 1;
  setToLoad = 0;
  const int difficulty = newGameDiff.selectedTag();
  const int count = takeBagFromPanel(difficulty);
  const int limit = clubLimitOf(difficulty);
  char message[160];
  if (count > limit) {
    std::snprintf(message, sizeof message, "There is a limit of %d clubs, please deselect %d of them.", limit,
                  count - limit);
    description.text = message;
    syncStore();
    return;
  }
  if (count < limit) {
    std::snprintf(message, sizeof message, "You must have %d clubs, please pick %d more of them.", limit,
                  limit - count);
    description.text = message;
    syncStore();
    return;
  }
  if (usableClubs[19] != 0 && (usableClubs[0] != 0 || usableClubs[1] != 0)) {
    description.text = "You cannot use this driver with the 1-2 wood";
    syncStore();
    return;
  }
  if (newGameCourse.selectedTag() == 98) {
    const int n = std::rand() % 34 + 1;
    dontChangeTev = 1;
    newGameCourse.selectItemWithTag(n);
  }
  if (newGameCourse.selectedTag() == 99) {
    startRandomRound();
    return;
  }
  firstShowing(glWindow);
  wasRandom = false;
  view::GameOptions o = gameOptions();
  if (startRound(o) && resume) resumeSavedRound();
}

void controller::newGameRandom() {
  if (renderTimer || gameView || !namesReadyForRound()) return;
  askBeforeReplacingSavedRound([this] { startRandomRound(); });
}

void controller::startRandomRound() {
  if (renderTimer || gameView || !namesReadyForRound()) return;
  dontChangeTev = 1;
  const int difficulty = newGameDiff.selectedTag();
  const int count = takeBagFromPanel(difficulty);
  const int limit = clubLimitOf(difficulty);
  char message[160];
  if (count != limit) {
    if (count > limit)
      std::snprintf(message, sizeof message, "There is a limit of %d clubs, please deselect %d of them.", limit,
                    count - limit);
    else
      std::snprintf(message, sizeof message, "You must have %d clubs, please pick %d more of them.", limit,
                    limit - count);
    description.text = message;
    syncStore();
    return;
  }
  firstShowing(glWindow);
  dontChangeTev = 1;
  newGameCourse.selectItemWithTag(99);
  description0.text = "Random Course: Difficulty ?/5";
  description.text = "Can't decide what course? This option will pick one of the courses you have available for you";
  wasRandom = true;
  view::GameOptions o = gameOptions();
  o.course = 99;
  o.type = 20;
  startRound(o);
}

void controller::playDrivingRange() {
  if (renderTimer || gameView || !namesReadyForRound()) return;
  auto go = [this](bool resume) {
    dontChangeTev = 1;
    for (int i = 0; i < 21; ++i) usableClubs[i] = newGameClubs.intValueOfTag(i);
    wasRandom = false;
    view::GameOptions o = gameOptions();
    o.course = 99;
    o.type = 10;
    if (startRound(o) && resume) resumeSavedRound();
  };
  if (setToLoad != 20 && view::savedGamePresent(env_.defaults)) {
    askBeforeReplacingSavedRound([go] { go(false); });
    return;
  }
  if (setToLoad != 20 && env_.defaults.integerForKey("sgTourn") == 1) {
    checkIfInTournament([this, go](bool resume) {
      if (resume) {
        platform::UserDefaults& d = env_.defaults;
        newGameCourse.selectItemWithTag(d.integerForKey("sgCourse"));
        dontChangeTev = 1;
        newGameTev.selectItemAtIndex(d.integerForKey("sgTev"));
        const int item = timeItemOf(d.integerForKey("sgTod"));
        if (item >= 0) newGameTime.selectItemAtIndex(item);
        setToLoad = 20;
      }
      go(resume);
    });
    return;
  }
  go(false);
}

bool controller::startRound(const view::GameOptions& options) {
  platform::UserDefaults& d = env_.defaults;
  firstShowing(glWindow);
  resX = d.integerForKey("resX");
  resY = d.integerForKey("resY");
  if (resX < 320 || resX > 16384 || resY < 200 || resY > 16384) {
    resX = 1280;
    resY = 800;
  }
  mainMenu.enabled = fMenu.enabled = pMenu.enabled = true;
  glWindow.show();
  mainWindow.close();
  newGamePanel.close();
  renderTimer = false;

  playStartSound();
  updateStartHole();
  tourn_ = false;
  gameView = createView(options);
  if (pendingRelease_) releasePendingView();  // the hole could not be set up: the view went back
  if (!gameView) {
    // The view could not be set up (it has said why): back to the main menu.
    mainMenu.enabled = fMenu.enabled = pMenu.enabled = sMenu.enabled = false;
    glWindow.close();
    mainWindow.show();
    renderOrNot = false;
    return false;
  }
  renderOrNot = true;
  setupRenderTimer();
  return true;
}

void controller::loadGame() {
  if (renderTimer || gameView) return;
  platform::UserDefaults& d = env_.defaults;
  // Nothing saved: nothing to resume (a new round is New Game's).
  if (d.integerForKey("sgGameSaved") != 1) {
    loadButton.enabled = sButton.enabled = false;
    return;
  }
  newGameCourse.selectItemWithTag(d.integerForKey("sgCourse"));
  dontChangeTev = 1;
  newGameTev.selectItemAtIndex(d.integerForKey("sgTev"));
  const int item = timeItemOf(d.integerForKey("sgTod"));
  if (item >= 0) newGameTime.selectItemAtIndex(item);
  setToLoad = 20;
  if (newGame() && gameView) resumeSavedRound();
}

bool controller::resumeSavedRound() {
  if (!gameView) return false;
  platform::UserDefaults& d = env_.defaults;
  const bool saved = view::savedGamePresent(d);
  const bool tournament = d.integerForKey("sgTourn") == 1;
  if (gameView->loadGame()) {
    gameView->makeDrawFlag();
    return true;
  }
  // Nothing could be resumed: the round just set up for it is not played (it would replace the
  // saved one, a tournament round's among them, at its first save). The main window comes back;
  // a refused record was already told of by the view, and a missing one is told here.
  platform::logLine("No saved round was resumed; back to the main window");
  gotoMainMenu();
  releasePendingView();
  if (!saved) {
    std::string message = "There is no saved round to resume.";
    if (tournament) {
      message = "There is no saved tournament round to resume: the round was not saved, or it was kept aside "
                "because it could not be read.";
      // The round under way has no saved game left: it may be played again from the tournament panel.
      const std::string id = std::to_string(d.integerForKey("tournamentId"));
      const int round = d.integerForKey("tournamentMRound-" + id);
      if (round >= 1 && round <= 4 && d.integerForKey("tournamentMInGame-" + id) == 1) {
        d.setInteger("tournamentMLost-" + id, round);
        message += " Play Round in the tournament panel plays round " + std::to_string(round) + " again.";
        d.setInteger("sgTourn", 0);
        syncStore();
      } else {
        message += " Your tournament was not changed.";
      }
    }
    env_.alerts.show("No saved round", message, {"OK"}, nullptr);
  }
  return false;
}

namespace {
// The round is saved and the main window comes back.
void saveAndLeave(controller& c) {
  c.gameView->saveGame();
  c.gotoMainMenu();
  c.sMenu.enabled = false;
}
}  // namespace

void controller::saveGame() {
  if (!gameView || !renderTimer) return;
  saveAndLeave(*this);
  // The player chose to save: say whether the round is kept.
  if (view::savedGamePresent(env_.defaults) && env_.defaults.synchronize())
    env_.alerts.show("Game Saved", "Your round is saved. Resume Saved Game on the main window plays it on from here.",
                     {"OK"}, nullptr);
  else
    env_.alerts.show("Game Not Saved", "Your round could not be written to the settings file.", {"OK"}, nullptr);
}

void controller::gotoMainMenuPre() {
  if (!gameView || !renderTimer) return;
  const view::glView& v = *gameView;
  if (v.swingPhase != 0 || v.waitingForKey != 0 || v.ballGoingIn || v.ballGoingInW || v.ballWentInW) return;
  saveAndLeave(*this);
}

// ---------------------------------------------------------------------------------------------
// Back to the main menu

void controller::gotoMainMenu() {
  tourn_ = false;
  renderOrNot = false;
  dontChangeTev = 0;
  if (env_.window) env_.window->showCursor(true);
  if (gameView && gameView->isFullScreen()) {
    if (!gameView->setFullScreen(false, resX, resY)) {
      createFailed();
      return;
    }
  }
  if (gameView) gameView->pauseSong();
  renderTimer = false;
  mainMenu.enabled = fMenu.enabled = sMenu.enabled = pMenu.enabled = false;
  sButton.enabled = loadButton.enabled = env_.defaults.integerForKey("sgGameSaved") == 1;
  if (!mainWindow.loaded) awakeFromNib();
  mainWindow.show();
  glWindow.close();
  // The view is released after the call that asked for it returns (the main loop does it).
  pendingRelease_ = true;
  if (const char* family = clubFamilyOf(newGameDiff.selectedTag())) fillClubCells(family);
  syncStore();
}

void controller::restartMainMenu(int code) {
  openHighscores = code != -1;
  load = true;
  dontChangeTev = 0;
  if (gameView) tourn_ = gameView->tourn;
}

void controller::restartMainMenuRandom(int) {
  load = true;
  openHighscores = true;
  dontChangeTev = 0;
}

void controller::viewScoreCard() {
  if (!renderTimer || !gameView) return;
  gameView->keysDown[15] = true;
}

// ---------------------------------------------------------------------------------------------
// High scores (the local table; the online boards come with the online layer)

void controller::highScores() {
  firstShowing(highScoresPanel);
  highScoresPanel.show();
}

void controller::releaseHighScores() {
  highScoresPanel.close();
  highScoresPanel.loaded = false;
  if (!mainWindow.loaded) awakeFromNib();
  mainWindow.show();
  sButton.enabled = loadButton.enabled = env_.defaults.integerForKey("sgGameSaved") == 1;
}

}  // namespace app
