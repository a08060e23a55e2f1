// Everything the game view asks of the application controller that made it: the menu states read
// when the view is made, sound and music switches and volumes, the par table, the number of
// catalogue courses a random round draws from, window titles, full screen and the way back to the
// main menu.
//
// The application fills this in; `BasicControllerServices` answers from plain fields (with the
// catalogue's pars and names) and records what the view asked, for tests, tools and headless
// rounds.
#pragma once

#include <string>
#include <vector>

namespace view {

class ControllerServices {
 public:
  virtual ~ControllerServices() = default;

  // Menu states and fields read when the view is made.
  virtual int shadc() const = 0;               // club-shadow setting: 0 = the golfer's shadow is on
  virtual bool flyby() const = 0;              // automatic fly-by of each hole
  virtual bool fogon() const = 0;              // the fog option
  virtual bool computerGolfers() const = 0;    // computer golfers shown
  virtual bool clubGolfer() const = 0;         // golfer and club models hidden
  virtual bool multiTextureRough() const = 0;  // rough shading
  virtual bool tourn() const = 0;              // the game being started is a tournament round
  // Courses a random round draws from (1..maxCourses).
  virtual int maxCourses() const = 0;
  // Par of hole `hole` (from 1) of `course`, as the controller's table pars[hole][course].
  virtual int pars(int hole, int course) const = 0;

  // Sound and music.
  virtual int musicIsOn() const = 0;  // "smusic": 1 the game's songs, 2 the desktop player, 0 off
  virtual int soundIsOn() const = 0;  // "ssound": 1 effects on
  virtual void changeSoundInt(int code) = 0;
  virtual float volumeSound() const = 0;
  virtual float volumeMusic() const = 0;

  // Names.
  virtual std::string getSeason(int environment) const = 0;
  virtual std::string getCourse(int course) const = 0;
  virtual std::string getDifficulty(int gameMode) const = 0;

  // The game window.
  virtual void setTitle(int course, int hole) = 0;
  virtual void setTitle2(int course, int hole, int rhole) = 0;  // random selection
  virtual void setTitle3(int course, int hole, int rhole) = 0;  // hardest holes
  virtual void goFullScreen() = 0;

  // Leaving the round. gotoMainMenu ends the round and releases the view: it must not destroy
  // the view inside the view's own call (the application does it after the call returns).
  virtual void gotoMainMenu() = 0;
  virtual void restartMainMenu(int code) = 0;
  virtual void setSaveMenu(bool enabled) = 0;
  virtual void setmainMenu(bool enabled) = 0;
};

// Plain fields and a record of the calls. Pars and names come from the catalogue.
class BasicControllerServices : public ControllerServices {
 public:
  BasicControllerServices();

  int shadcValue = 0;
  bool flybyOn = true, fogOn = true, computerGolfersOn = true, clubGolferOn = false, roughOn = true, tournOn = false;
  int maxCoursesValue;
  int music = 0, sound = 1;
  float effectsVolume = 1.0f, songVolume = 1.0f;

  // Record.
  std::string title;
  std::vector<int> soundCodes;
  int mainMenuCalls = 0, fullScreenCalls = 0;
  std::vector<int> restartCodes;
  bool saveMenu = false, mainMenu = false;

  int shadc() const override { return shadcValue; }
  bool flyby() const override { return flybyOn; }
  bool fogon() const override { return fogOn; }
  bool computerGolfers() const override { return computerGolfersOn; }
  bool clubGolfer() const override { return clubGolferOn; }
  bool multiTextureRough() const override { return roughOn; }
  bool tourn() const override { return tournOn; }
  int maxCourses() const override { return maxCoursesValue; }
  int pars(int hole, int course) const override;
  int musicIsOn() const override { return music; }
  int soundIsOn() const override { return sound; }
  void changeSoundInt(int code) override;
  float volumeSound() const override { return effectsVolume; }
  float volumeMusic() const override { return songVolume; }
  std::string getSeason(int environment) const override;
  std::string getCourse(int course) const override;
  std::string getDifficulty(int gameMode) const override;
  void setTitle(int course, int hole) override;
  void setTitle2(int course, int hole, int rhole) override;
  void setTitle3(int course, int hole, int rhole) override;
  void goFullScreen() override { ++fullScreenCalls; }
  void gotoMainMenu() override { ++mainMenuCalls; }
  void restartMainMenu(int code) override { restartCodes.push_back(code); }
  void setSaveMenu(bool enabled) override { saveMenu = enabled; }
  void setmainMenu(bool enabled) override { mainMenu = enabled; }
};

}  // namespace view
