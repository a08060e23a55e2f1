// The end-of-round score panel: filled from the round, shown on the game window's panels layer,
// closed by taking the names or by skipping; and a picture of its card.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "course/catalogue/catalogue.h"
#include "assets/ImageDecode.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "view/glView.h"
#include "view/input/play_panels.h"
#include "view/panels/score_panel.h"
#include "view/scoring/game_logs.h"
#include "view/scoring/high_scores.h"
#include "view/state/hole_plan.h"
#include "view/state/texture_slots.h"

namespace view {

namespace {
const char* kPanelName = "Score";
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }
}  // namespace

void glView::loadEnterScore() {
  platform::GameWindow* window = services().window;
  if (window) window->showCursor(true);
  if (scorePanel)
    closeScorePanel();  // a panel shown again starts afresh (its pictures are uploaded anew)
  else
    scorePanel = std::make_shared<ScorePanelModel>();
  ScorePanelModel& m = *scorePanel;
  m = ScorePanelModel{};
  m.open = true;
  m.players = players;
  ControllerServices& c = services().controller;

  // The button says what the round's end will really do, and the line says why when it does not
  // keep or submit the round.
  m.eligibility = highScoreBarrier();
  m.description = "Course : " + c.getCourse(course) + "\nDifficulty : " + c.getDifficulty(gameMode);
  m.buttonTitle = m.eligibility.empty() ? "Submit Score and View List" : "View List";

  // Each human player's box starts with the name the game already uses for that player, so a
  // round is never sent under "Nobody" unless the player empties the box.
  for (int i = 0; i < 4; ++i) {
    m.nameEnabled[i] = i < players;
    if (m.nameEnabled[i]) m.names[i] = names::cutToCharacters(nameBoxStart(i), names::kMaxNameCharacters);
  }
  // A tournament round is recorded under as much of the golfer's name as a tournament name takes:
  // the name checked with the score server before the round.
  if (tourn && players >= 1) m.names[0] = names::cutToCharacters(m.names[0], kTournamentNameCharacters);
  m.nameLocked = tourn;

  // Places and result lines.
  const bool match = matchstroke == 1 && players > 1;
  int order[4];
  rankPlayers(players, match ? overallScoreMatch : overallScore, match, order);
  for (int i = 0; i < players && i < 4; ++i) {
    int place = 1;
    for (int k = 0; k < 4; ++k)
      if (order[k] == i) place = k + 1;
    // A golfer the round calls by a name of their own is named by it; otherwise by number.
    const int won = match ? overallScoreMatch[i] : -1;
    m.resultLines[i] = ownName(i) ? scoreResultLine(names[i], place, overallScore[i], overallPar[i], won)
                                  : scoreResultLine(i, place, overallScore[i], overallPar[i], won);
  }

  // Each position's course and hole (a list round takes them from the list).
  auto holeOf = [this](int position, int& holeCourse, int& holeNumber) {
    if (type == kHoleList) {
      holeCourse = randomCourses[position - 1];
      holeNumber = randomLevels[position - 1];
    } else {
      holeCourse = course;
      holeNumber = position;
    }
  };
  // The card: the same as the one the P key shows during the round.
  PlayScoreCard filled;
  fillScoreCard(*this, filled);
  for (int r = 0; r < ScorePanelModel::kCardRows; ++r)
    for (int col = 0; col < ScorePanelModel::kCardColumns; ++col) m.card[r][col] = filled.card[r][col];
  for (int p = 0; p < 4; ++p) m.cardNames[p] = filled.names[p];

  // The hole pictures.
  for (int position = 1; position <= 18; ++position) {
    int hc, hn;
    holeOf(position, hc, hn);
    char name[32];
    std::snprintf(name, sizeof name, "%d-%d", hc, hn);
    const std::filesystem::path file = platform::resourcePath(platform::Game::Tarnwick, name, "png");
    const int row = position <= 9 ? 0 : 1, col = position <= 9 ? position - 1 : position - 10;
    m.holePicture[row][col] = file.string();
    std::error_code ec;
    m.pictureFound[row][col] = std::filesystem::is_regular_file(file, ec);
  }

  if (window) {
    uploadScorePanelPictures();
    std::weak_ptr<int> alive = lifeToken;
    std::weak_ptr<ScorePanelModel> model = scorePanel;
    window->addPanel(kPanelName, [this, alive, model] {
      if (alive.expired()) return;
      if (std::shared_ptr<ScorePanelModel> m = model.lock()) drawScorePanel(*this, *m);
    });
  }
}

namespace {
// "Player3", "Computer1": a name the game gives a place, not one a golfer goes by.
bool gameGivenName(const std::string& name) {
  for (const std::string_view stem : {"Player", "Computer"})
    if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
        name.find_first_not_of("0123456789", stem.size()) == std::string::npos)
      return true;
  return false;
}
}  // namespace

bool glView::ownName(int player) const {
  return (customNames || tourn) && player >= 0 && player < players && player < 4 && !blank(names[player]) &&
         !gameGivenName(names[player]);
}

std::string glView::nameBoxStart(int player) const {
  if (player < 0 || player >= 4) return std::string();
  // The round's own name for the golfer (a tournament round's is the one it is sent under).
  if (ownName(player)) return names[player];
  char k[32];
  std::snprintf(k, sizeof k, "name-%d", player);
  const std::string kept = services().defaults.stringForKey(k);
  if (!blank(kept)) return kept;
  if (!blank(names[player])) return names[player];
  std::snprintf(k, sizeof k, "Player %d", player + 1);
  return k;
}

// The hole pictures as textures for the panel (drawn by the game window's GL context).
void glView::uploadScorePanelPictures() {
  ScorePanelModel& m = *scorePanel;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 9; ++col) {
      if (!m.pictureFound[row][col]) continue;
      assets::Image image;
      std::string error;
      if (!assets::decodeImageFile(m.holePicture[row][col], image, error) || image.width != image.height ||
          image.width > 1024)
        continue;
      if (image.channels != 4 && image.channels != 3) continue;
      unsigned name = 0;
      services().renderer.genTextures(1, &name);
      services().renderer.uploadTexture(name, kHoleMapSlot, kModeLinear, image.width, image.channels, 0,
                                        image.pixels.data());
      m.pictureTexture[row][col] = name;
    }
}

void glView::closeScorePanel() {
  if (!scorePanel) return;
  ScorePanelModel& m = *scorePanel;
  m.open = false;
  for (auto& row : m.pictureTexture)
    for (unsigned& name : row)
      if (name != 0) {
        services().renderer.deleteTextures(1, &name);
        name = 0;
      }
  if (services().window) services().window->removePanel(kPanelName);
}

bool glView::releaseInput() {
  // Nothing is kept or sent under a name the score server would not take: the box says why.
  // The boxes take no more than a name may have; what they hold is judged as it will be kept.
  if (scorePanel)
    for (std::string& name : scorePanel->names) name = names::cutToCharacters(name, names::kMaxNameCharacters);
  if (scorePanel && scorePanel->open && !scorePanel->namesTaken()) return false;
  platform::UserDefaults& d = services().defaults;
  for (int i = 0; i < players && i < 4; ++i) {
    playerNameTemp[i] = scorePanel ? scorePanel->names[i] : std::string();
    if (blank(playerNameTemp[i])) {
      // An emptied box records the round without a name ("Nobody" on the boards) and leaves the
      // name kept for the player as it was.
      playerNameTemp[i].clear();
      playerName[i].clear();
      continue;
    }
    char k[32];
    std::snprintf(k, sizeof k, "nameremember-%d", i);
    d.setInteger(k, 1);
    std::snprintf(k, sizeof k, "name-%d", i);
    playerName[i] = playerNameTemp[i];
    if (tourn && i == 0) {
      // The tournament records its first characters; a kept name the box holds the first
      // characters of stays whole.
      playerName[0] = names::cutToCharacters(playerNameTemp[0], kTournamentNameCharacters);
      if (names::cutToCharacters(d.stringForKey(k), kTournamentNameCharacters) == playerName[0]) continue;
    }
    d.setString(k, playerNameTemp[i]);
  }
  if (!playerName[0].empty()) d.setString("lastgolfer", playerName[0]);
  inputUp = 2;
  sPlaySound(sEndingGame);
  closeScorePanel();
  return true;
}

void glView::releaseInputSkip() {
  skipHighscores = true;
  inputUp = 2;
  sPlaySound(sEndingGame);
  closeScorePanel();
}

void glView::releaseHelp() {
  if (services().window) services().window->removePanel("Help");
}

// The pictures folder: $XDG_PICTURES_DIR, else ~/Pictures.
static std::filesystem::path picturesFolder() {
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / "Pictures";
}

bool glView::printPDF() {
  if (!scorePanel) return false;
  const std::filesystem::path folder = picturesFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // "Game <n> <date>.png", the date without characters file names do badly with.
  std::string date = dateText(services().clock.wallSeconds()).substr(0, 19);
  for (char& ch : date)
    if (ch == ':') ch = '-';
  char name[96];
  std::snprintf(name, sizeof name, "Game %d %s.png", services().defaults.integerForKey("lgGames"), date.c_str());
  const std::filesystem::path path = folder / name;
  const bool ok = writeCardPicture(*scorePanel, path.string());
  if (ok) {
    platform::logLine("Path = %s", path.c_str());
    scorePanel->cardPictureMessage = "The card was saved as " + path.string();
    services().panels.alert("Score card saved", "The card was saved as " + path.string());
  } else {
    scorePanel->cardPictureMessage = "The card could not be saved in " + folder.string();
    services().panels.alert("Score card not saved", "The card could not be written to " + path.string());
  }
  return ok;
}

}  // namespace view
