// Round play's records: the high-score tables, the round and hole-in-one logs, the fairway and
// green statistics, and the saved game.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "course/catalogue/catalogue.h"
#include "names/player_name.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "view/glView.h"
#include "view/scoring/game_logs.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"
#include "view/scoring/score_submission.h"
#include "view/state/hole_plan.h"

namespace view {

// ---------------------------------------------------------------------------------------------
// High-score tables

std::string glView::highScorePath() const {
  // The all-time board of the round's difficulty, as the high-score window keeps it.
  char name[40];
  if (gameMode == 2)
    std::snprintf(name, sizeof name, "Highscores1-%d.txt", course);
  else if (gameMode == 3)
    std::snprintf(name, sizeof name, "Highscores2-%d.txt", course);
  else if (gameMode == 1)
    std::snprintf(name, sizeof name, "Highscores%d.txt", course);
  else
    std::snprintf(name, sizeof name, "Highscores-%d.txt", course);
  return (platform::dataDir(platform::Game::Tarnwick) / name).string();
}

int glView::checkScore(int score, const std::string& name, int number) {
  platform::logLine("CHECKING SCORES1");
  const std::string cleaned = names::boardName(name);
  const std::string path = highScorePath();
  if (number == 0) loadScores(path);
  const int p = number >= 0 && number < 4 ? number : 0;
  const int row = enterHighScore(scores, scorenames, nullptr, overallScore[p], cleaned, std::string());
  writeScores(path, cleaned, score, number);
  return row >= 0 ? row : 1;
}

int glView::checkScore2(int score, const std::string& name, int number) {
  (void)score;
  const std::string n = name.empty() ? std::string("Nobody") : name;
  platform::logLine("CHECKING SCORES2");
  const int p = number >= 0 && number < 4 ? number : 0;
  const int row = enterHighScore(lscores, lscorenames, ldates, overallScore[p], n,
                                 dateText(services().clock.wallSeconds()));
  if (row < 0) return 1;
  writeScores2(highScorePath());
  return row;
}

void glView::loadScores(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    // A score list is a few kilobytes; a larger file is read only as far as 64 KiB.
    std::string text(65536, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    parseCourseHighScores(text, scores, scorenames);
  }
  platform::UserDefaults& d = services().defaults;
  for (int r = 0; r < kHighScoreRows; ++r) {
    lscores[r] = d.integerForKey(localScoreKey(course, r, gameMode, 1));
    lscorenames[r] = d.stringForKey(localScoreKey(course, r, gameMode, 2));
    ldates[r] = d.stringForKey(localScoreKey(course, r, gameMode, 3));
  }
}

void glView::writeScores2(const std::string&) {
  platform::logLine("WRITING SCORES2");
  platform::UserDefaults& d = services().defaults;
  for (int r = 0; r < kHighScoreRows; ++r) {
    d.setInteger(localScoreKey(course, r, gameMode, 1), lscores[r]);
    d.setString(localScoreKey(course, r, gameMode, 2), lscorenames[r]);
    d.setString(localScoreKey(course, r, gameMode, 3), ldates[r]);
  }
}

// The round goes to the score submission, which sends it on its own; nothing here waits.
void glView::writeScores(const std::string&, const std::string& name, int score, int number) {
  if (!scoreSubmission) return;
  ScoreSubmissionRequest r;
  r.name = name;
  r.score = score;
  r.number = number;
  r.course = course;
  r.gameMode = gameMode;
  r.type = type;
  r.tourn = tourn;
  r.tournId = tournId;
  r.tournRound = tournRound;
  r.roundId = roundId;
  const int p = number >= 0 && number < 4 ? number : 0;
  for (int h = 1; h <= 18; ++h) {
    r.strokes[h - 1] = scScore[p][h];
    r.pars[h - 1] = services().controller.pars(h, course);
  }
  scoreSubmission->submit(r);
}

int glView::highScore(int row) const { return row >= 0 && row < kHighScoreRows ? scores[row] : 0; }

std::string glView::highName(int row) const { return row >= 0 && row < kHighScoreRows ? scorenames[row] : std::string(); }

// Whether the end of the round keeps and submits its best scores, and if not, why; the first
// reason that holds is given. Only 18-hole and Random 18 rounds have boards.
std::string glView::highScoreBarrier() const {
  const char* why = nullptr;
  if (type != kEighteenHoles && type != kHoleList)
    why = "Best rounds are kept and submitted only for 18 Holes and Random 18 Holes rounds";
  else if (slowDown == 0)
    why = "Best rounds will not be submitted or saved due to slow power bar";
  else if (mulliganMax >= 2)
    why = "Best rounds will not be submitted or saved due to mulligans";
  else if (!fogOnOption)
    why = "Best rounds will not be submitted or saved due to disabled fog";
  else if (skipHighscores)
    why = "Best rounds will not be submitted or saved: the score was skipped";
  return why ? why : std::string();
}

// ---------------------------------------------------------------------------------------------
// Logs

int glView::logScore(int, const std::string& name, int number) {
  const int p = number >= 0 && number < 4 ? number : 0;
  RoundLogRecord r;
  r.date = dateText(services().clock.wallSeconds());
  r.name = name;
  r.course = course;
  r.mulligans = mulliganMax;
  r.season = tev;
  r.difficulty = gameMode;
  r.score = overallScore[p];
  r.par = overallPar[p];
  appendRoundLog(services().defaults, r);
  return 1;
}

int glView::logHoleInOne(int hole, int) {
  HoleInOneRecord r;
  r.date = dateText(services().clock.wallSeconds());
  r.hole = hole;
  r.course = course;
  r.season = tev;
  r.difficulty = gameMode;
  r.type = type;
  r.par = services().controller.pars(hole, course);
  appendHoleInOne(services().defaults, r);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Fairways and greens in regulation

void glView::checkFHGIR(int lie) {
  if (type == kPracticeHole || replayIn) return;
  platform::UserDefaults& d = services().defaults;
  auto bump = [&d](const char* k) { d.setInteger(k, d.integerForKey(k) + 1); };
  const int par = services().controller.pars(levelNumber, course);
  const int s = swings[playerOn];
  if (s == 1 && par > 3) {
    if (lie == 1 || lie == 2) bump("fgFairwayHits");
    bump("fgFairwayAttempts");
  }
  if (par - s == 2 && !GURinsteadGIR) {
    if (lie == 2) bump("fgGreenHits");
    bump("fgGreenAttempts");
    checkedGIRthisHole = true;
  }
  if (par - s == 3 && lie == 2) {
    bump("fgGreenHits");
    bump("fgGreenAttempts");
    GURinsteadGIR = true;
  }
  if (par - s == 1 && !checkedGIRthisHole && !GURinsteadGIR) bump("fgGreenAttempts");
}

// ---------------------------------------------------------------------------------------------
// Saved game

SavedGame glView::captureRound() const {
  SavedGame g;
  g.players = players;
  g.course = course;
  g.type = type;
  g.gameMode = gameMode;
  g.currentClub = currentClub;
  g.levelNumber = levelNumber;
  g.playerOn = playerOn;
  g.windm = windm;
  g.windt = windt;
  g.holeWindm = holeWindm;
  g.holeWindt = holeWindt;
  g.tev = tev;
  g.tod = tod;
  g.hardestType = hardestType;
  g.hardestType2 = hardestType2;
  g.holeOn = holeOn;
  g.startOn = startOn;
  g.matchstroke = matchstroke;
  g.tourn = tourn;
  g.GURinsteadGIR = GURinsteadGIR;
  g.checkedGIRthisHole = checkedGIRthisHole;
  g.mainFog = mainFog;
  for (int p = 0; p < 4; ++p) {
    SavedPlayer& s = g.player[p];
    s.replayWindM = replayWindM[p];
    s.replayWindT = replayWindT[p];
    s.replayWindM2 = replayWindM2[p];
    s.replayWindT2 = replayWindT2[p];
    s.replayClub = replayClub[p];
    s.replayBallVector = replayBallVector[p];
    s.replayBallLocation = replayBallLocation[p];
    s.replaySpin = replaySpin[p];
    s.replayLoftpunch = replayLoftpunch[p];
    s.replayHook = replayHook[p];
    s.replayHookm = replayHookm[p];
    s.replayHookt = replayHookt[p];
    s.replayRandX = replayRandX[p];
    s.replayRandY = replayRandY[p];
    s.replayRandPoleX = replayRandPoleX[p];
    s.replayRandPoleY = replayRandPoleY[p];
    s.replayShotPowerMarkSpot = replayShotPowerMarkSpot[p];
    s.replayShotPowerMarkSpot2 = replayShotPowerMarkSpot2[p];
    s.ball = ball[p];
    s.swings = swings[p];
    s.yrot = yrot[p];
    s.overallScore = overallScore[p];
    s.overallScoreMatch = overallScoreMatch[p];
    s.overallPar = overallPar[p];
    for (int h = 0; h < 19; ++h) s.scScore[h] = scScore[p][h];
    s.mulligan = mulligan[p];
    s.lastMulligan = lastMulligan[p];
    s.lastMulliganLook = lastMulliganLook[p];
    s.lastMulliganScore = lastMulliganScore[p];
    s.finished = finished[p];
    s.drawBall = drawBall[p];
    for (int k = 0; k < 19; ++k) g.replayRandSkip[p][k] = replayRandSkip[p][k];
  }
  for (int i = 0; i < 20; ++i) {
    g.randomLevels[i] = randomLevels[i];
    g.randomCourses[i] = randomCourses[i];
  }
  for (int i = 0; i < 21; ++i) g.usableClubs[i] = usableClubs[i] != 0 ? 1 : 0;
  for (int i = 0; i < 4; ++i) g.lastOrder[i] = lastOrder[i];
  g.mulliganMax = mulliganMax;
  g.roundId = roundId;
  for (int p = 0; p < 4; ++p) g.names[p] = names[p];
  g.customNames = customNames;
  g.namesKept = true;
  return g;
}

SavedGame glView::captureFinishedRound() const {
  SavedGame g = captureRound();
  g.roundOver = true;
  // The hole number (and a list round's course) moved past the last hole when it was holed out;
  // the record keeps the last hole played, which a resume moves past again.
  if (type == kHoleList) {
    g.levelNumber = randomLevels[17];
    g.course = randomCourses[17];
  } else {
    g.levelNumber = levelEnd - 1;
  }
  for (int p = 0; p < players && p < 4; ++p) {
    g.player[p].finished = true;
    g.player[p].drawBall = false;
  }
  return g;
}

void glView::saveGame() {
  // A shot under way has its stroke counted while its ball is still at the old lie (or in the
  // air): the round is kept as it stood before the shot, never half of each.
  SavedGame now;
  const SavedGame* g = steadyRound.get();
  if (atRoundOverCard()) {
    now = captureFinishedRound();
    g = &now;
  } else if (!shotUnderWay || !g) {
    now = captureRound();
    g = &now;
    if (!shotUnderWay) steadyRound = std::make_shared<SavedGame>(now);
  }
  platform::UserDefaults& d = services().defaults;
  if (writeSavedGame(d, *g)) {
    lastSaveFailed = false;
    saveFailureTold.clear();
    return;
  }
  lastSaveFailed = true;
  const std::string cause = d.lastWriteError();
  platform::logLine("The saved game could not be written to the store (%s)", cause.c_str());
  // Told once for each cause; every later save point tries again.
  if (cause == saveFailureTold) return;
  saveFailureTold = cause;
  if (atRoundOverCard()) {
    services().panels.alert("The round could not be saved",
                            "Your finished round could not be written to " + d.path().string() + " (" + cause +
                                "). It is written with its records when you leave its card; free some disk space "
                                "or make the folder writable first. Until then, quitting loses the holes played "
                                "since the last save.");
    return;
  }
  services().panels.alert("The round could not be saved",
                          "Your round could not be written to " + d.path().string() + " (" + cause +
                              "). The game tries again after every shot; until then, quitting loses the "
                              "holes played since the last save. Free some disk space or make the folder "
                              "writable to keep the round.");
}

bool glView::loadGame() {
  platform::UserDefaults& d = services().defaults;
  bool restored = false;
  if (savedGamePresent(d)) {
    SavedGame g;
    std::string problem;
    if (!readSavedGame(d, g, &problem)) {
      // A refused round is copied aside, as written, before the slot is freed: nothing of it is
      // lost to the refusal, and the next save cannot overwrite it.
      std::string error;
      const std::filesystem::path kept = d.keepKeysAside("sg", "saved-round", &error);
      d.setInteger("sgGameSaved", 0);
      platform::logLine("Saved game refused: %s", problem.c_str());
      std::string message = problem + "\n\n";
      if (!kept.empty()) {
        platform::logLine("The refused saved game was kept as %s", kept.c_str());
        message += "The saved round was kept unchanged in " + kept.string() +
                   ". Nothing else of yours was changed; a new round can be played.";
      } else {
        platform::logLine("The refused saved game could not be copied aside (%s)", error.c_str());
        message += "The saved round could not be copied aside (" + error +
                   "); it stays in the store until the next round is saved.";
      }
      // A tournament round lost with its saved game may be played again from the tournament panel.
      if (d.integerForKey("sgTourn") == 1) {
        const std::string id = std::to_string(d.integerForKey("tournamentId"));
        const int round = d.integerForKey("tournamentMRound-" + id);
        if (round >= 1 && round <= 4 && d.integerForKey("tournamentMInGame-" + id) == 1) {
          d.setInteger("tournamentMLost-" + id, round);
          message += "\n\nIt was round " + std::to_string(round) +
                     " of the tournament: Play Round in the tournament panel plays that round again.";
          platform::logLine("Tournament round %d was lost with its saved game", round);
          d.setInteger("sgTourn", 0);  // no tournament round is saved any more
        }
      }
      services().panels.alert("The saved game cannot be resumed", message);
      d.synchronize();
    } else {
      // Loading consumes the slot; the other keys stay.
      d.setInteger("sgGameSaved", 0);
      restoreSavedGame(g);
      restored = true;
    }
  }
  if (gameMode == 1) {
    showAiming = true;
    showAimingArc = true;
  } else if (gameMode == 2 || gameMode == 3) {
    showAiming = false;
    showAimingArc = false;
  }
  transitionGolfer();
  return restored;
}

void glView::restoreSavedGame(const SavedGame& g) {
  platform::UserDefaults& d = services().defaults;
  players = g.players;
  course = g.course;
  type = g.type;
  gameMode = g.gameMode;
  currentClub = g.currentClub;
  levelNumber = g.levelNumber;
  playerOn = g.playerOn;
  tev = g.tev;
  tod = g.tod;
  hardestType = g.hardestType;
  hardestType2 = g.hardestType2;
  holeOn = g.holeOn;
  startOn = g.startOn;
  matchstroke = g.matchstroke;
  tourn = g.tourn;
  if (g.mulliganMax >= 0) mulliganMax = g.mulliganMax;
  mainFog = g.mainFog;
  makeFog();
  switch (type) {
    case 0: levelEnd = 19; break;
    case 1: levelEnd = 10; break;
    case 2: levelEnd = 19; break;
    case 3: levelEnd = 19; break;
    case 10: levelEnd = 2; break;
    default: break;
  }
  for (int i = 0; i < 20; ++i) {
    randomLevels[i] = g.randomLevels[i];
    randomCourses[i] = g.randomCourses[i];
  }
  if (tourn) {
    char k[64];
    tournId = d.integerForKey("tournamentId");
    std::snprintf(k, sizeof k, "tournamentMScore-%d", tournId);
    tournScore = d.integerForKey(k);
    std::snprintf(k, sizeof k, "tournamentMRound-%d", tournId);
    tournRound = d.integerForKey(k);
    tournPar = d.integerForKey("tournamentPar");
    std::snprintf(k, sizeof k, "tournamentMInGame-%d", tournId);
    d.setInteger(k, 1);
    overallPar[0] = tournPar * (tournRound - 1);
    overallScore[0] = tournScore;
    platform::logLine("tournamentMRound-%d loaded is now %d", tournId, tournRound);
  }
  if (!g.roundId.empty()) roundId = g.roundId;
  restoreNames(g);
  // The bag of the saved round comes first: a tee set up afresh chooses its club from it.
  for (int i = 0; i < 21; ++i) usableClubs[i] = g.usableClubs[i];
  if (!clubPath.empty()) loadClubs(clubPath);
  currentClub = g.currentClub;
  if (g.roundOver) {
    restoreRoundAtCard(g);
    return;
  }
  // Saved between two holes (every golfer holed out, the hole number already moved on), the
  // round resumes on the next tee set up exactly as play reaches it: the order of play from the
  // card, every ball on the tee aimed at the hole, the club chosen for the tee shot, the hole's
  // own wind. Only the card, the totals and the records carry over.
  bool someonePlays = false;
  for (int p = 0; p < players; ++p) someonePlays = someonePlays || !g.player[p].finished;
  // The hole set-up starts from the round as it stood: the order of play and the golfer on turn
  // (it sorts the order anew from the card after the first hole), the wind of the moment.
  const auto restoreTurnAndWind = [this, &g] {
    playerOn = g.playerOn;
    for (int i = 0; i < 4; ++i) lastOrder[i] = g.lastOrder[i];
    windm = g.windm;
    windt = g.windt;
    holeWindm = g.holeWindm;
    holeWindt = g.holeWindt;
  };
  restoreTurnAndWind();
  if (!someonePlays) restoreCardTotals(g);
  newLevel();
  if (someonePlays) {
    restoreTurnAndWind();
    GURinsteadGIR = g.GURinsteadGIR;
    checkedGIRthisHole = g.checkedGIRthisHole;
  }
  for (int p = 0; p < 4; ++p) {
    const SavedPlayer& s = g.player[p];
    replayWindM[p] = s.replayWindM;
    replayWindT[p] = s.replayWindT;
    replayWindM2[p] = s.replayWindM2;
    replayWindT2[p] = s.replayWindT2;
    replayClub[p] = s.replayClub;
    replayBallVector[p] = s.replayBallVector;
    replayBallLocation[p] = s.replayBallLocation;
    replaySpin[p] = s.replaySpin;
    replayLoftpunch[p] = s.replayLoftpunch;
    replayHook[p] = s.replayHook;
    replayHookm[p] = s.replayHookm;
    replayHookt[p] = s.replayHookt;
    replayRandX[p] = s.replayRandX;
    replayRandY[p] = s.replayRandY;
    replayRandPoleX[p] = s.replayRandPoleX;
    replayRandPoleY[p] = s.replayRandPoleY;
    replayShotPowerMarkSpot[p] = s.replayShotPowerMarkSpot;
    replayShotPowerMarkSpot2[p] = s.replayShotPowerMarkSpot2;
    for (int k = 0; k < 19; ++k) replayRandSkip[p][k] = g.replayRandSkip[p][k];
    if (!someonePlays) {
      lastNonWaterPos[p] = ball[p];  // on the tee
      continue;
    }
    ball[p] = s.ball;
    lastNonWaterPos[p] = ball[p];
    swings[p] = s.swings;
    yrot[p] = s.yrot;
    lastMulligan[p] = s.lastMulligan;
    lastMulliganLook[p] = s.lastMulliganLook;
    lastMulliganScore[p] = s.lastMulliganScore;
    // The hole set-up put every ball on the tee; a golfer who had holed out stays holed out.
    finished[p] = s.finished;
    drawBall[p] = s.drawBall;
    club[p] = ball[p];
  }
  if (someonePlays) restoreCardTotals(g);
  lastMulliganFHGIR[0] = d.integerForKey("fgFairwayAttempts");
  lastMulliganFHGIR[1] = d.integerForKey("fgFairwayHits");
  lastMulliganFHGIR[2] = d.integerForKey("fgGreenAttempts");
  lastMulliganFHGIR[3] = d.integerForKey("fgGreenHits");
  if (finished[playerOn]) playerOn = whoShouldSwing();
  positionBehindBall();
  flyByOn = false;
  makeDrawFlag();
  // The selected club, checked against the bag just rebuilt (on a fresh tee it was just chosen).
  if (someonePlays) currentClub = g.currentClub;
  if (currentClub < 0 || currentClub >= static_cast<int>(clubs.size())) {
    platform::logLine("The saved club %d is not in the bag; the club is chosen again", currentClub);
    currentClub = 0;
    chooseClub();
  }
  for (int& c : replayClub)
    if (c < 0 || c >= static_cast<int>(clubs.size())) c = currentClub;
  if (type == kHoleList) {
    if (hardestType == 0)
      services().controller.setTitle2(course, levelNumber, returnIndex());
    else
      services().controller.setTitle3(course, levelNumber, returnIndex());
  } else {
    services().controller.setTitle(course, levelNumber);
  }
  club[playerOn] = ball[playerOn];
  if (currentLevel) {
    currentLevel->textureOn(-ball[playerOn].x, -ball[playerOn].z);
    const int ground = currentLevel->textureOn2();
    shotPowerTexture = ground == 0 || ground == 4 ? 44 : ground == 3 ? 45 : 18;
  }
}

// The golfers are called what the round called them, whatever the New Game panel says now. A
// record written before the names were kept names them by the rule of a new round, with the
// resuming view's choice of names; a tournament round always went by the players' own names.
void glView::restoreNames(const SavedGame& g) {
  if (!g.namesKept) {
    customNames = customNames || tourn;
    nameThePlaces();
    return;
  }
  customNames = g.customNames;
  nameThePlaces();
  for (int p = 0; p < 4; ++p)
    if (!g.names[p].empty()) names[p] = g.names[p];
}

// The names of the four places, by the same rule as a new round's: the humans' own (or
// "PlayerN"), then the computer golfers "Computer1"... in the places after them.
void glView::nameThePlaces() {
  platform::UserDefaults& d = services().defaults;
  for (int p = 0; p < 4; ++p) {
    char k[32];
    if (p < players) {
      std::snprintf(k, sizeof k, "Player%d", p + 1);
      names[p] = k;
      std::snprintf(k, sizeof k, "nameremember-%d", p);
      if (customNames && d.integerForKey(k) == 1) {
        std::snprintf(k, sizeof k, "name-%d", p);
        names[p] = d.stringForKey(k);
      }
    } else {
      std::snprintf(k, sizeof k, "Computer%d", p - players + 1);
      names[p] = k;
    }
  }
}

// The card and the totals of every golfer as the saved round holds them.
void glView::restoreCardTotals(const SavedGame& g) {
  for (int p = 0; p < 4; ++p) {
    const SavedPlayer& s = g.player[p];
    overallScore[p] = s.overallScore;
    overallScoreMatch[p] = s.overallScoreMatch;
    overallPar[p] = s.overallPar;
    for (int h = 0; h < 19; ++h) scScore[p][h] = s.scScore[h];
    mulligan[p] = s.mulligan;
  }
}

void glView::restoreRoundAtCard(const SavedGame& g) {
  // The scene behind the card is the last hole played, as it was when the card came up. A hole
  // that cannot be loaded has said so and gone back to the main menu, as any resume does; the
  // finished round stays saved for the next try.
  levelNumber = g.levelNumber;
  course = g.course;
  if (type == kHoleList) holeListPosition = 17;
  for (int p = 0; p < 4; ++p)
    for (int h = 0; h < 19; ++h) scScore[p][h] = g.player[p].scScore[h];
  if (!newLevel()) {
    services().defaults.setInteger("sgGameSaved", 1);
    return;
  }
  restoreCardTotals(g);
  for (int p = 0; p < 4; ++p) {
    swings[p] = g.player[p].swings;
    finished[p] = p < players;
    drawBall[p] = p >= players;
  }
  playerOn = g.playerOn;
  for (int i = 0; i < 4; ++i) lastOrder[i] = g.lastOrder[i];
  // Where the end of the last hole left the round: past its last hole, a list round on its
  // list's board.
  if (type == kHoleList) {
    holeListPosition = 17;
    levelNumber = g.levelNumber + 1;
    course = listRoundEndCourse();
  } else {
    levelNumber = g.levelNumber + 1;
  }
  holeSettled = true;
  shotUnderWay = false;
  swingPhase = 0;
  waitingForKey = 0;
  flyByOn = false;
  steadyRound.reset();
  services().controller.setTitle(g.course, g.levelNumber);
  platform::logLine("The finished round is back at its card");
  loadEnterScore();
  inputUp = 1;
}

}  // namespace view
