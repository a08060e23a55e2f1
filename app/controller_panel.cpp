// The new-game panel's player, colour, type, names, internet and club actions, and the note
// that says why best rounds would not be submitted.
#include <algorithm>
#include <string>

#include "app/controller.h"
#include "names/player_name.h"

namespace app {

namespace {
const char* clubFamily(int difficulty) {
  switch (difficulty) {
    case 1: return "defaultcubs-";
    case 2: return "defaultcubs2-";
    case 3: return "defaultcubs3-";
    default: return nullptr;
  }
}
}  // namespace

void controller::changePlayers() {
  const int n = newGamePlayers.selectedTag();
  if (n == 1) {
    newGameColor.enabled = true;
    newGameColor2.text = "Ball Color";
    newGameMatchStroke.hidden = true;
    newGameMatchStroke.enabled = false;
    newGameColor.hidden = false;
    color = env_.defaults.integerForKey("color");
    if (color < 0 || color > 3) color = 0;
    for (Item& c : newGameColor.cells) c.state = c.tag == color ? 1 : 0;
    newGameColor.selectCellWithTag(color);
  } else {
    for (Item& c : newGameColor.cells) c.state = 0;
    newGameColor.enabled = false;
    newGameColor2.text = "Scoring";
    newGameMatchStroke.hidden = false;
    newGameMatchStroke.enabled = true;
    newGameColor.hidden = true;
  }
}

void controller::changeColor() {
  const int tag = newGameColor.selectedTag();
  if (tag < 0 || tag > 3) return;
  for (Item& c : newGameColor.cells) c.state = c.tag == tag ? 1 : 0;
  color = tag;
  env_.defaults.setInteger("color", tag);
  syncStore();
}

void controller::changeMode() {
  const bool practice = newGameType.selectedTag() == 3;
  const float shade = practice ? 0.0f : 127.0f / 255.0f;
  for (ui::TextField* t : {&practice1, &practice2}) {
    t->color[0] = t->color[1] = t->color[2] = shade;
    t->color[3] = 1.0f;
    t->hidden = !practice;
  }
  newGameHole.enabled = practice;
  newGameHole.hidden = !practice;
}

void controller::changeCustomNames() {
  platform::UserDefaults& d = env_.defaults;
  if (newGameCustomNames.state != 0) {
    firstShowing(customNamePanel);
    newGameCustomNames.state = 1;  // the box that opened the panel stays checked
    customNamePanel.show();
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      nameBox[static_cast<size_t>(i)] = names::cutToCharacters(
          d.integerForKey("nameremember-" + n) == 1 ? d.stringForKey("name-" + n) : "Player" + std::to_string(i + 1),
          names::kMaxNameCharacters);
    }
  } else {
    // Unticked: as Player Names' Cancel, which closes the panel too (left open, it would stay
    // behind the New Game panel, its refused names holding Start back).
    closeplayerNames();
  }
}

const std::string& controller::nameBoxRefusal(int i) {
  static const std::string kNone;
  if (i < 0 || i >= 4) return kNone;
  return nameBoxVerdicts_[static_cast<size_t>(i)].why(nameBox[static_cast<size_t>(i)], names::boardName);
}

std::string controller::roundNamesRefusal() {
  // While Player Names is open, its boxes hold the names the player means to play under: no round
  // starts under the names kept before while one of them is refused (as OK waits for it). The box
  // shows the name, so the line only says which and why.
  if (customNamePanel.visible)
    for (int i = 0; i < 4; ++i) {
      const std::string& reason =
          nameBoxVerdicts_[static_cast<size_t>(i)].reason(nameBox[static_cast<size_t>(i)], names::boardName);
      if (!reason.empty())
        return "Player " + std::to_string(i + 1) + "'s name in Player Names will not be taken by the score server: " +
               reason + ". Change it there, or Cancel.";
    }
  // The names a round gives its human players (as the view names its places): the kept custom
  // names when Custom Names is ticked, else "Player1"...
  if (newGameCustomNames.state == 0) return std::string();
  const platform::UserDefaults& d = env_.defaults;
  const int players = std::clamp(newGamePlayers.selectedTag(), 1, 4);
  for (int i = 0; i < players; ++i) {
    const std::string n = std::to_string(i);
    if (d.integerForKey("nameremember-" + n) != 1) continue;
    const std::string name = d.stringForKey("name-" + n);
    const std::string& reason = roundNameVerdicts_[static_cast<size_t>(i)].reason(name, names::boardName);
    if (!reason.empty())
      return "Player " + std::to_string(i + 1) + "'s name \"" + name +
             "\" will not be taken by the score server: " + reason + ". Change it under Custom Names.";
  }
  return std::string();
}

bool controller::namesReadyForRound() {
  if (!roundNamesRefusal().empty()) return false;
  if (customNamePanel.visible) closeplayerNames2();
  return true;
}

std::string tournamentBoardNameOf(const std::string& typed) {
  return names::boardName(names::cutToCharacters(typed, view::kTournamentNameCharacters));
}

const std::string& controller::tournamentNameRefusal() {
  return tournamentNameVerdict_.why(onlineUi.tournament.playerName, tournamentBoardNameOf);
}

void controller::closeplayerNames2() {
  // What the boxes hold (they take no more than a name may have), judged as it will be kept.
  for (std::string& name : nameBox) name = names::cutToCharacters(name, names::kMaxNameCharacters);
  for (int i = 0; i < 4; ++i)
    if (!nameBoxRefusal(i).empty()) return;  // the box says why
  platform::UserDefaults& d = env_.defaults;
  d.setInteger("customNames", 1);
  customNamePanel.close();
  customNamePanel.loaded = false;
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    d.setInteger("nameremember-" + n, 1);
    d.setString("name-" + n, nameBox[static_cast<size_t>(i)]);
  }
  newGameCustomNames.state = 1;
  syncStore();
}

void controller::closeplayerNames() {
  env_.defaults.setInteger("customNames", 0);
  newGameCustomNames.state = 0;
  customNamePanel.close();
  customNamePanel.loaded = false;
  syncStore();
}

void controller::changeInternet() {
  if (internet.state != 0) {
    internet.state = 0;
    env_.defaults.setInteger("internet", 2);
  } else {
    internet.state = 1;
    env_.defaults.setInteger("internet", 1);
  }
  syncStore();
}

void controller::setClubs() {
  if (const char* family = clubFamily(newGameDiff.selectedTag())) {
    checkClubCells(family);
    syncStore();
  }
}

namespace {
// What a difficulty (1-3) brings, as the new-game panel says it; null for other values.
const char* difficultyText(int d) {
  static const char* kText[] = {
      "Yard Estimation + Club Selection + Low Wind + Aiming Triangle + 14 Clubs",
      "More Wind/Fog + No Aiming Triangle + 12 Clubs + Possible New Hole Locations",
      ("No Yard Estimation/Club Selection/Aiming Triangle + Extreme Wind/Fog + 10 Clubs + Possible New Hole/Tee "
       "Locations")};
  return d >= 1 && d <= 3 ? kText[d - 1] : nullptr;
}
}  // namespace

void controller::changeDescription2() {
  const int d = newGameDiff.selectedTag();
  if (const char* text = difficultyText(d)) description2.text = text;
  if (const char* family = clubFamily(d)) fillClubCells(family);
}

void controller::showNewGamePanel() {
  firstShowing(newGamePanel);
  // The panel says what the chosen difficulty brings from the start, not only once it changes.
  if (const char* text = difficultyText(newGameDiff.selectedTag())) description2.text = text;
  newGamePanel.show();
}

void controller::updateStartHole() {
  holeOn = newGameHoleOn.selectedTag();
  startOn = newGameStartOn.selectedTag();
  if (holeOn < 0) holeOn = 0;
  if (startOn < 0) startOn = 0;
}

void controller::setCantSubmitText() {
  if (slow == 0)  // the slow power bar ticked
    description3.text = "Best rounds will not be submitted or saved due to slow power bar";
  else if (newGameMulligan.selectedTag() >= 2)
    description3.text = "Best rounds will not be submitted or saved due to mulligans";
  else if (fogon_.state == 0)
    description3.text = "Best rounds will not be submitted or saved due to disabled fog";
  else
    description3.text.clear();
}

void controller::changeToPracticeMode() {
  if (!renderTimer || !gameView) return;
  gameView->type = 3;
  for (int& each : gameView->mulligan) each = 1000;
}

}  // namespace app
