/*
 * Answers the view's controller calls from plain fields: pars and names come from the catalogue,
 * each sound code is recorded and switches the effects or music field, and each title call writes
 * its line into `title` for a caller to read.
 */
#include "view/ControllerServices.h"

#include <cstdio>

#include "course/catalogue/catalogue.h"

namespace view {

// A random round draws from the catalogue's random-round course count unless a caller sets the
// field.
BasicControllerServices::BasicControllerServices() : maxCoursesValue(catalogue::kRandomRoundCourses) {}

// The interface takes the hole first; the catalogue is passed the course first.
int BasicControllerServices::pars(int hole, int course) const { return catalogue::parOf(course, hole); }

// Codes 0 and 1 turn effects on and off; codes 2 to 4 set music to the game's songs, the desktop
// player or off. Other codes are recorded and change nothing.
void BasicControllerServices::changeSoundInt(int code) {
  soundCodes.push_back(code);
  switch (code) {
    case 0: sound = 1; break;
    case 1: sound = 0; break;
    case 2: music = 1; break;
    case 3: music = 2; break;
    case 4: music = 0; break;
    default: break;
  }
}

std::string BasicControllerServices::getSeason(int environment) const { return catalogue::seasonName(environment); }
std::string BasicControllerServices::getCourse(int course) const { return catalogue::courseName(course); }
std::string BasicControllerServices::getDifficulty(int gameMode) const { return catalogue::difficultyName(gameMode); }

void BasicControllerServices::setTitle(int course, int hole) {
  // snprintf cuts a line longer than 255 characters instead of overrunning.
  char line[256];
  std::snprintf(line, sizeof line, "%s - Hole %d", getCourse(course).c_str(), hole);
  title = line;
}

void BasicControllerServices::setTitle2(int course, int hole, int rhole) {
  char line[256];
  std::snprintf(line, sizeof line, "Original Course - %s - Hole %d ***** Playing a Random Selection - Hole %d",
                getCourse(course).c_str(), hole, rhole);
  title = line;
}

void BasicControllerServices::setTitle3(int course, int hole, int rhole) {
  char line[256];
  std::snprintf(line, sizeof line, "Original Course - %s - Hole %d ***** Playing Hardest Holes - Hole %d",
                getCourse(course).c_str(), hole, rhole);
  title = line;
}

}  // namespace view
