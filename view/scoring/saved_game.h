// The one resumable round, kept in the user defaults under keys that begin with "sg". The record
// is plain data: the view fills it to save and applies it to resume. Reading validates every
// value that is used as an index, a count or a position, and refuses a record that cannot be a
// round, saying why.
#pragma once

#include <string>

#include "math/Zv.h"
#include "platform/user_defaults.h"

namespace view {

struct SavedPlayer {
  int replayWindM = 0, replayWindT = 0, replayWindM2 = 0, replayWindT2 = 0, replayClub = 0;
  VECTOR replayBallVector = {}, replayBallLocation = {};
  float replaySpin = 0, replayLoftpunch = 0, replayHook = 0, replayHookm = 0, replayHookt = 0;
  float replayRandX = 0, replayRandY = 0, replayRandPoleX = 0, replayRandPoleY = 0;
  float replayShotPowerMarkSpot = 0, replayShotPowerMarkSpot2 = 0;
  VECTOR ball = {};
  int swings = 0;
  float yrot = 0;
  int overallScore = 0, overallScoreMatch = 0, overallPar = 0;
  int scScore[19] = {};
  int mulligan = 0;
  VECTOR lastMulligan = {};
  float lastMulliganLook = 0;
  int lastMulliganScore = 0;
  bool finished = false;  // holed out on the current hole
  bool drawBall = true;   // the ball is on the course (not in the cup)
};

struct SavedGame {
  int players = 1, course = 1, type = 0, gameMode = 1, currentClub = 0, levelNumber = 1, playerOn = 0;
  int windm = 0, windt = 0, holeWindm = 0, holeWindt = 0;
  int tev = 0, tod = 0, hardestType = 0, hardestType2 = 0, holeOn = 0, startOn = 0, matchstroke = 0;
  bool tourn = false, GURinsteadGIR = false, checkedGIRthisHole = false;
  int mainFog = 0;
  SavedPlayer player[4];
  float replayRandSkip[4][19] = {};
  int randomLevels[20] = {}, randomCourses[20] = {};
  int usableClubs[21] = {};
  int lastOrder[4] = {0, 1, 2, 3};  // places in the order of play of the hole, 0-3
  // The round's mulligan setting (whether its best scores count); -1 in a record written before
  // it was kept, when the resuming view keeps its own.
  int mulliganMax = -1;
  // Every golfer has holed out on the last hole and the round waits at its Round Over card: the
  // record holds the last hole played (levelNumber, and course for a hole list), and a resume
  // brings the card back instead of a hole.
  bool roundOver = false;
  // The round's submission identity, kept from its start through every save and resume, so that
  // the score server is sent a round once however often its end is reached (empty in a record
  // written before it was kept).
  std::string roundId;
  // What the round called its golfers: the four places' names (the humans' own or "PlayerN",
  // then "ComputerN") and whether the humans went by their own names. Empty names and
  // namesKept false in a record written before they were kept: the resuming view names the
  // places by its own rule.
  std::string names[4];
  bool customNames = false;
  bool namesKept = false;
};

// The strokes golfer `p` has played in the saved round so far: the holes finished, and the
// current hole's strokes while the golfer is still playing it (a golfer who holed out has them
// in the total already). A tournament round's total starts at the rounds played before it,
// `carriedIn`, which is not counted.
int savedRoundStrokes(const SavedGame& g, int p, int carriedIn = 0);

// A fresh round identity: 16 lower-case hexadecimal digits, random.
std::string newRoundId();
// Whether `id` can be a round identity (1-16 lower-case hexadecimal digits).
bool validRoundId(const std::string& id);

// True while a saved round is present ("sgGameSaved" is 1).
bool savedGamePresent(const platform::UserDefaults& d);

// Writes every key of the record, then the presence flag, then writes the store out in one
// atomic write. False when the store could not be written (the values stay in memory).
bool writeSavedGame(platform::UserDefaults& d, const SavedGame& g);

// Reads the record (whether or not the flag is set). False, with the reason in *problem, when a
// value cannot belong to a round; g is then only partly filled and must not be used.
bool readSavedGame(const platform::UserDefaults& d, SavedGame& g, std::string* problem);

// The checks of readSavedGame on a record already in memory.
bool validateSavedGame(const SavedGame& g, std::string* problem);

}  // namespace view
