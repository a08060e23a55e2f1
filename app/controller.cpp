// The controller's interface models, start-up and the course catalogue's operations.
#include "app/controller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

#include "course/catalogue/catalogue.h"
#include "math/ZvSystem.h"
#include "names/player_name.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "view/panels/name_box.h"
#include "view/round/clubs_file.h"
#include "view/state/markers.h"

namespace app {

// Forwards to the math layer's probe; awakeFromNib calls it only while the environment's cpuHz
// still holds the UINT64_MAX sentinel.
std::uint64_t processorFrequency() { return ZvProcessorHertz(); }

namespace {

// A name as the boards take it: valid UTF-8 without control or invisible characters; runs of
// blanks (of any width) become one blank, none at either end; no "/" first (a comment line).
std::string boardReadyName(const char* text) {
  // A null text gives an empty name, which playerNameFrom treats as no name and passes over.
  if (text == nullptr) return {};
  std::string name;
  bool blank = false;
  const std::string_view in(text);
  size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    // The byte count of a UTF-8 sequence comes from its lead byte: below 0x80 one, from 0xc2 two,
    // from 0xe0 three, from 0xf0 four; 0x80-0xc1 (a stray continuation byte or an overlong
    // two-byte lead) gives 0.
    size_t len = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    // A bad lead byte or a sequence cut off at the end refuses the whole name (empty result), not
    // just that character.
    if (len == 0 || i + len > in.size()) return {};
    // The lead byte keeps 7 minus len bits of payload: 0x1f for two bytes, 0x0f for three, 0x07
    // for four. For "é" (0xc3 0xa9) that is 0xc3 & 0x1f = 3, then (3 << 6) | 0x29 = 0xe9.
    std::uint32_t point = len == 1 ? lead : lead & (0x7fu >> len);
    for (size_t k = 1; k < len; ++k) {
      const auto next = static_cast<unsigned char>(in[i + k]);
      // Every byte after the lead must have the form 10xxxxxx, else the whole name is refused.
      if ((next & 0xc0u) != 0x80u) return {};
      point = (point << 6) | (next & 0x3fu);
    }
    // Blanks of any width, including no-break and ideographic spaces, are treated alike and only
    // ever produce an ASCII blank.
    const bool space = point == ' ' || point == '\t' || point == 0xa0 || point == 0x1680 ||
                       (point >= 0x2000 && point <= 0x200a) || point == 0x202f || point == 0x205f || point == 0x3000;
    // Controls (C0, DEL and C1), the soft hyphen, zero-width and direction marks, the byte-order
    // mark, surrogate code points and everything from the tag plane up are dropped silently,
    // without refusing the name.
    const bool hidden = point < 0x20 || (point >= 0x7f && point < 0xa0) || point == 0xad ||
                        (point >= 0x200b && point <= 0x200f) || (point >= 0x2028 && point <= 0x202e) ||
                        (point >= 0x2060 && point <= 0x206f) || point == 0xfeff || point >= 0xe0000 ||
                        (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff;
    // A blank is only remembered once something was kept, and it is written just before the next
    // kept character, so leading and trailing blanks vanish: "  Ann   Lee  " becomes "Ann Lee".
    if (space) {
      blank = !name.empty();
    } else if (!hidden && !(name.empty() && point == '/')) {
      // A '/' is dropped only while nothing is kept yet, so "//Bob" becomes "Bob" but "A/B" stays;
      // a hidden character between two blanks leaves the pending blank as it was.
      if (blank) name += ' ';
      blank = false;
      // The kept character is copied as its original bytes from the input, not re-encoded from the
      // decoded point.
      name.append(in.substr(i, len));
    }
    i += len;
  }
  // The length cut comes last, so it counts the cleaned name with its blanks already collapsed.
  return names::cutToCharacters(name, view::kTournamentNameCharacters);
}

}  // namespace

std::string playerNameFrom(const char* fullName, const char* login) {
  // A null full name is an empty string. Only the part before the first comma is used, so the
  // account field "Ann Lee,Room 4,," gives "Ann Lee".
  std::string full = fullName ? std::string(fullName) : std::string();
  full = full.substr(0, full.find(','));
  // The full name is tried first and the login second; the first one that cleans to something
  // other than blanks wins.
  for (const std::string& name : {boardReadyName(full.c_str()), boardReadyName(login)})
    if (!name.empty() && name.find_first_not_of(' ') != std::string::npos) return name;
  return "Player 1";
}

std::string desktopPlayerName() {
  // getpwuid can answer null; the login then comes from LOGNAME, then USER, and the full name is
  // left out.
  const passwd* account = getpwuid(getuid());
  const char* login = account ? account->pw_name : nullptr;
  if (login == nullptr || *login == '\0') login = std::getenv("LOGNAME");
  if (login == nullptr || *login == '\0') login = std::getenv("USER");
  return playerNameFrom(account ? account->pw_gecos : nullptr, login);
}

namespace {

// The course popup's items: every course a round can be started on, the two hardest-holes
// selections, a course at random and 18 random holes. Course 0 (the preview) plays nowhere.
std::vector<int> courseMenuNumbers() {
  // There are 39 items in all: courses 1-34 in order, then the five special numbers, in this
  // order, as the popup's tags.
  std::vector<int> n;
  for (int c = 1; c <= 34; ++c) n.push_back(c);
  for (int c : {50, 81, 82, 98, 99}) n.push_back(c);
  return n;
}

}  // namespace

// Only lines that are neither empty nor comments ('/' or '#' first) are counted. Each counted line
// takes the next index for clubLineFlag, even when its flag is out of range or it has no word, and
// reading stops after view::kClubLines counted lines.
std::array<std::string, 21> clubCellTitles(std::string_view text) {
  std::array<std::string, 21> titles;
  int index = 0;
  size_t at = 0;
  while (index < view::kClubLines && at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    at = end + 1;
    // A Windows line end leaves a '\r' that would otherwise end up inside the name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '/' || line[0] == '#') continue;
    char name[32] = {};
    const int flag = view::clubLineFlag(index++);
    // The cell title takes the line's first whitespace-separated word, at most 19 bytes, which
    // fits name[32] with its terminator.
    if (flag < 0 || flag >= 21 || std::sscanf(line.c_str(), "%19s", name) != 1) continue;
    std::string& t = titles[static_cast<size_t>(flag)];
    // Several lines that map to the same cell are joined, e.g. "Driver / Wood1".
    if (!t.empty()) t += " / ";
    t += name;
  }
  // A missing or empty clubs file leaves every cell unnamed, so cell k shows "Club k+1", e.g. cell
  // 0 shows "Club 1".
  for (int k = 0; k < 21; ++k)
    if (titles[static_cast<size_t>(k)].empty()) titles[static_cast<size_t>(k)] = "Club " + std::to_string(k + 1);
  return titles;
}

std::string courseHeader(const catalogue::CourseEntry& e) {
  const size_t at = e.title.find("Difficulty");
  // Without a course name, or without the word "Difficulty" in the title, the title is returned
  // unchanged.
  if (e.name.empty() || at == std::string::npos) return e.title;
  // The rating as the title gives it ("3/5", "2.5/5", "?/5"), after the course's own name.
  size_t from = at + std::string_view("Difficulty").size();
  while (from < e.title.size() && (e.title[from] == ':' || e.title[from] == ' ')) ++from;
  // The colons and blanks after the word are skipped, so the title "... Difficulty: 2.5/5" with
  // name "Elm Ridge" gives "Elm Ridge: Difficulty 2.5/5".
  return e.name + ": Difficulty " + e.title.substr(from);
}

controller::controller(const ControllerEnvironment& env) : env_(env) {
  // The table has 100 rows of 100 courses, indexed [hole][course]; setPars fills rows 1-18 and row
  // 0 stays zero.
  pars_.assign(100, {});
  markerTable = std::make_unique<view::MarkerFields>();
  panels_ = std::make_unique<view::AlertPanels>(env_.alerts);
  // The control models are built here, before awakeFromNib reads and selects in them.
  buildInterface();
}

// releaseView runs before the members go, so a running view is released while the controller still
// exists.
controller::~controller() { releaseView(); }

void controller::buildInterface() {
  for (int c : courseMenuNumbers()) newGameCourse.add(catalogue::courseName(c), c);
  newGameDiff.add("Normal", 1);
  newGameDiff.add("Expert", 2);
  newGameDiff.add("Pro", 3);
  for (int p = 1; p <= 4; ++p) newGamePlayers.add(p == 1 ? "1 Player" : std::to_string(p) + " Players", p);
  for (int t = 0; t <= 3; ++t) newGameType.add(catalogue::typeName(t), t);
  for (int h = 1; h <= 18; ++h) newGameHole.add("Hole " + std::to_string(h), h);
  const char* mulligans[] = {"0", "1", "2", "3", "4", "5", "6", "Unlimited"};
  // "Unlimited" is carried as the tag 10000, not as a count of its own.
  const int mulliganTags[] = {0, 1, 2, 3, 4, 5, 6, 10000};
  for (int i = 0; i < 8; ++i) newGameMulligan.add(mulligans[i], mulliganTags[i]);
  for (int s = 0; s <= 3; ++s) newGameTev.add(catalogue::seasonName(s), s);
  // Items in order Morning, Day, Evening carry the tags 2, 0, 1 (resuming maps "sgTod" so). Time
  // of day 2 starts in the dawn and brightens over the round, 0 keeps full daylight, 1 darkens;
  // a new game starts in full daylight.
  newGameTime.add("Morning", 2);
  newGameTime.add("Day", 0);
  newGameTime.add("Evening", 1);
  // The selection is by index: index 1 is "Day", whose tag is 0.
  newGameTime.selectItemAtIndex(1);
  newGameStartOn.add("Hole 1", 0);
  newGameStartOn.add("Hole 10", 1);
  newGameStartOn.add("Shotgun", 2);
  newGameHoleOn.add("Standard", 0);
  for (int i = 1; i <= 4; ++i) newGameHoleOn.add("Set " + std::to_string(i), i);
  newGameMatchStroke.add("Stroke Play", 0);
  newGameMatchStroke.add("Match Play", 1);
  // Match play is both hidden and disabled, so only stroke play can be chosen.
  newGameMatchStroke.hidden = true;
  newGameMatchStroke.enabled = false;
  const char* colors[] = {"White", "Yellow", "Orange", "Pink"};
  for (int i = 0; i < 4; ++i) newGameColor.add(colors[i], i);
  newGameColor2.text = "Ball Color";
  std::string clubsText;
  {
    // A missing clubs.txt reads as empty text, so every cell falls back to its "Club n" title.
    std::ifstream in(env_.resources / "clubs.txt", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    clubsText = all.str();
  }
  const auto titles = clubCellTitles(clubsText);
  // The bag as laid out (the Normal set of a first start): 14 cells with the putter (17) and the
  // sand wedge (15), the driver (19) without the 1-2 woods (0, 1).
  static const int kLaidOut[21] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0};
  for (int k = 0; k < 21; ++k) {
    newGameClubs.add(titles[static_cast<size_t>(k)], k);
    // The laid-out state is set on the cell just added, so kLaidOut[k] lines up with cell k.
    newGameClubs.cells.back().state = kLaidOut[k];
  }
  hsseason.add("This Month", 0);
  practice1.text = "Practice:";
  practice2.text = "Hole";
  practice1.hidden = practice2.hidden = true;
  newGameHole.hidden = true;
  newGameHole.enabled = false;

  // The index is also the item's tag; entry 7 is empty, and setDisplayMenus leaves it out of the
  // checked group.
  const char* res[14] = {"640 x 480", "800 x 600", "1024 x 768", "1152 x 870", "1600 x 1200", "1440 x 900",
                         "1280 x 800", "", "1680 x 1050", "1920 x 1200", "2560 x 1600", "1920 x 1080",
                         "2560 x 1440", "1366 x 768"};
  for (int i = 0; i < 14; ++i) r[static_cast<size_t>(i)] = Item{res[i], i};
  const char* grass[] = {"Grass Low", "Grass Medium", "Grass High", "Grass Very High"};
  const char* fsaa[] = {"Anti-aliasing Off", "2x", "4x", "8x"};
  const char* aniso[] = {"Anisotropic Off", "4x", "8x", "16x"};
  for (int i = 0; i < 4; ++i) {
    g[static_cast<size_t>(i)] = Item{grass[i], i};
    f[static_cast<size_t>(i)] = Item{fsaa[i], i};
    a[static_cast<size_t>(i)] = Item{aniso[i], i};
  }
  // m[0] stays unused, and the paused desktop player carries the tag 8, not 5.
  m[1] = Item{"Sound Effects On", 0};
  m[2] = Item{"Sound Effects Off", 1};
  m[3] = Item{"Game Music", 2};
  m[4] = Item{"Desktop Music Player", 3};
  m[5] = Item{"Music Off", 4};
  m[6] = Item{"Desktop Music Player (Paused)", 8};
  const char* vsNames[] = {"Off", "15%", "35%", "55%", "80%", "100%"};
  const char* vmNames[] = {"Off", "20%", "40%", "60%", "80%", "100%"};
  for (int i = 0; i < 6; ++i) {
    vs[static_cast<size_t>(i)] = Item{vsNames[i], i};
    // vm items carry the tags 10-15 while vs items carry 0-5, so the two volume menus never share
    // a tag.
    vm[static_cast<size_t>(i)] = Item{vmNames[i], 10 + i};
  }
  // l[1]..l[8] take the mulligan labels and tags in order; l[0] stays a default Item.
  for (int i = 1; i <= 8; ++i) l[static_cast<size_t>(i)] = Item{mulligans[i - 1], mulliganTags[i - 1]};
  mainMenu.enabled = sMenu.enabled = fMenu.enabled = pMenu.enabled = false;
  // The resume buttons come on only when a round is saved (awakeFromNib, the main menu).
  sButton.enabled = loadButton.enabled = false;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void controller::awakeFromNib() {
  platform::Game game = platform::Game::Tarnwick;
  (void)platform::dataDir(game);  // the game's folder, created on demand
  platform::logLine("awakeFromNibStart");
  // Seeds the rand() that changeDescription uses for a course with a random season.
  std::srand(static_cast<unsigned>(env_.clock.wallSeconds()));
  loadMarkers();
  setPars();
  char version[32];
  // With "%1.2f", kVersion 2.36f prints as "Version 2.36".
  std::snprintf(version, sizeof version, "Version %1.2f", static_cast<double>(kVersion));
  versionLabel.text = version;
  mainWindow.loaded = true;
  mainMenu.enabled = fMenu.enabled = pMenu.enabled = false;
  // With autoenablesItems off, the enabled flags that changeDescription sets on the items stay as
  // set.
  for (ui::Popup* p : {&newGameCourse, &newGameDiff, &newGameMulligan, &newGameTev, &newGameTime, &newGameStartOn,
                       &newGameHoleOn, &hsseason})
    p->autoenablesItems = false;
  // A later pass comes from another window's interface being loaded, the player-names panel's
  // among them, which opens from the new-game panel: the course's text is shown again, but the
  // season the player chose there stays chosen.
  const bool laterPass = changedCourses;
  // The season is read before changeDescription, which may select another one.
  const int season = newGameTev.selected;
  // On the first pass defaultTev is still all zeros here, so this call picks season 0. The call
  // after the table is filled (below) is the one that picks the default course's own season.
  changeDescription();
  if (laterPass) newGameTev.selectItemAtIndex(season);
  defaultTev.fill(0);
  for (const catalogue::CourseEntry& e : catalogue::allEntries())
    if (e.number >= 0 && e.number < 1000) defaultTev[static_cast<size_t>(e.number)] = e.season;
  const bool saved = env_.defaults.integerForKey("sgGameSaved") == 1;
  sMenu.enabled = false;
  sButton.enabled = saved;
  load = true;
  // env_ is the controller's own copy, so the probe's answer stays in it and later passes do not
  // probe again.
  if (env_.cpuHz == UINT64_MAX) env_.cpuHz = processorFrequency();
  cpuHz = env_.cpuHz;
  readPreferences(cpuHz);
  // Only the first pass selects the default course; later passes keep the player's course.
  if (!changedCourses) {
    changedCourses = true;
    newGameCourse.selectItemWithTitle("Breaker's Coast");
    changeDescription();
  }
  platform::UserDefaults& d = env_.defaults;
  // The setNamesYet flag makes sure the names are seeded once per profile, never over names
  // already stored.
  if (d.integerForKey("setNamesYet") == 0) {
    d.setInteger("setNamesYet", 1);
    // The first player is the one at the desktop, named as the desktop names them, so that two
    // new players of a tournament do not both start as "Player 1".
    d.setString("name-0", desktopPlayerName());
    for (int i = 1; i < 4; ++i) d.setString("name-" + std::to_string(i), "Player " + std::to_string(i + 1));
  }
  // The display menus are read from the store only on the first pass.
  if (!awakedYet) {
    awakedYet = true;
    setDisplayMenus();
  }
  if (saved) loadButton.enabled = true;
  // A dayOfMonth above 0 (set by tests) is used as given; otherwise the local calendar day comes
  // from the wall clock.
  int day = env_.dayOfMonth;
  if (day <= 0) {
    const std::time_t now = static_cast<std::time_t>(env_.clock.wallSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
  }
  // The notice shows on days 20 to 27 inclusive and is cleared on every other day.
  tournamentNotification.text =
      (day >= 20 && day <= 27) ? "Tournament currently running until the 27th, press the Tournament button!" : "";
  // Each pass ends by writing the store, including the names and any resolution set earlier in it.
  syncStore();
}

void controller::firstShowing(ui::Window& window) {
  // A window that is already loaded, like mainWindow after its first pass, does not run the
  // start-up again.
  if (window.loaded) return;
  window.loaded = true;
  awakeFromNib();
}

void controller::setDisplayMenus() {
  platform::UserDefaults& d = env_.defaults;
  resX = d.integerForKey("resX");
  resY = d.integerForKey("resY");
  // A fresh profile starts at the largest size the screen has room for; so does a stored size
  // outside what a display can show (zero, negative, huge).
  if (!usableWindowSize(resX, resY)) {
    const WindowSize start = largestFittingWindowSize(screenRoom);
    // A zero width counts as a fresh profile and is not logged; any other unusable size logs what
    // replaced it.
    if (resX != 0)
      platform::logLine("Stored screen size %d x %d is not usable; %d x %d is used", resX, resY, start.w, start.h);
    resX = start.w;
    resY = start.h;
  }
  std::vector<Item*> group;
  for (size_t i = 0; i < r.size(); ++i)
    if (i != 7) group.push_back(&r[i]);
  group.push_back(&rc);
  // The check starts on Custom and moves only on a match: r0-r6 match by width alone, 1680 matches
  // r8, and r9-r13 need both width and height. So 1920 x 1200 checks r9, 1920 x 1080 checks r11,
  // and 1920 x 1000 checks Custom.
  Item* on = &rc;
  const int widths[] = {640, 800, 1024, 1152, 1600, 1440, 1280};
  for (int i = 0; i < 7 && on == &rc; ++i)
    if (resX == widths[i]) on = &r[static_cast<size_t>(i)];
  if (on == &rc && resX == 1680) on = &r[8];
  const int sizes[][2] = {{1920, 1200}, {2560, 1600}, {1920, 1080}, {2560, 1440}, {1366, 768}};
  for (int i = 0; i < 5 && on == &rc; ++i)
    if (resX == sizes[i][0] && resY == sizes[i][1]) on = &r[static_cast<size_t>(9 + i)];
  ui::checkOnly(group, on);
  // The size written back may be the replacement, so an unusable stored size does not stay in the
  // store.
  d.setInteger("resX", resX);
  d.setInteger("resY", resY);
  // The items are checked against the listed values, e.g. FSAA 4 checks f[2]; a value not in the
  // list leaves the whole group unchecked.
  auto checkGroup = [](std::array<Item, 4>& items, int value, std::array<int, 4> values) {
    for (size_t i = 0; i < 4; ++i) items[i].state = value == values[i] ? 1 : 0;
  };
  checkGroup(g, grassLevel, {1, 2, 3, 4});
  checkGroup(f, FSAA, {1, 2, 4, 8});
  checkGroup(a, anisotropic, {1, 4, 8, 16});
}

void controller::createFailed() {
  // Whichever button is pressed, the alert's answer ends the program.
  env_.alerts.show("Initialization failed", "Failed to initialize OpenGL", {"OK"}, [this](int) { terminate(); });
}

void controller::terminate() {
  // Without a terminate callback (headless tests) this does nothing.
  if (env_.terminate) env_.terminate();
}

// Unlike applicationWillTerminate, a failure here keeps the view and the round, so the player can
// go on playing.
bool controller::saveForQuit() {
  const bool inRound = gameView && renderTimer;
  if (inRound) gameView->applicationWillTerminate();
  if (env_.defaults.synchronize()) {
    quitSaveProblem.clear();
    // A store that was written also holds a finished round that was waiting, so that round no
    // longer counts as unwritten.
    roundUnwritten = false;
    return true;
  }
  noteQuitSaveProblem(inRound);
  return false;
}

// The problem text names the store's path and its last write error, and it also goes to the log.
void controller::noteQuitSaveProblem(bool inRound) {
  // Title and text tell of one thing: the round when one is in play, a finished round not yet
  // written, else the settings.
  quitSaveTitle = inRound ? "The round could not be saved"
                  : roundUnwritten ? "The finished round could not be written"
                                   : "Your settings could not be saved";
  quitSaveProblem = (inRound          ? "The round in play could not be saved: "
                     : roundUnwritten ? "Your finished round's records could not be written (" +
                                            unwrittenRoundPromise() + "): "
                                      : "Your settings could not be saved: ") +
                    env_.defaults.path().string() + " could not be written (" + env_.defaults.lastWriteError() + ").";
  platform::logLine("%s", quitSaveProblem.c_str());
}

void controller::applicationWillTerminate() {
  if (terminating) return;
  // The terminating flag makes this run once, however many quit paths reach it.
  terminating = true;
  // Only a round still in play is saved: a finished round's view is already gone.
  const bool inRound = gameView && renderTimer;
  if (inRound) gameView->applicationWillTerminate();
  releaseView();
  // At this point the failure can only be noted: the view is already released.
  if (!env_.defaults.synchronize()) noteQuitSaveProblem(inRound);
}

void controller::syncStore() { env_.defaults.synchronize(); }

// ---------------------------------------------------------------------------------------------
// Course catalogue

std::string controller::getCourse(int course) const { return catalogue::courseName(course); }

int controller::getPar(int course) const {
  // Courses 81 and 0 have fixed totals; any other number outside 0-99 gives 0. Courses 82 and 99
  // sum to 0, because setPars leaves their rows empty.
  if (course == 81) return 69;
  if (course == 0) return 24;
  if (course < 0 || course >= 100) return 0;
  int sum = 0;
  for (int h = 1; h <= 18; ++h) sum += pars_[static_cast<size_t>(h)][static_cast<size_t>(course)];
  return sum;
}

std::string controller::getType(int type) const { return catalogue::typeName(type); }
std::string controller::getDifficulty(int difficulty) const { return catalogue::difficultyName(difficulty); }
std::string controller::getSeason(int season) const { return catalogue::seasonName(season); }

void controller::setPars() {
  // The table is cleared first, so a course missing from the catalogue adds up to par 0.
  for (auto& row : pars_) row.fill(0);
  for (const catalogue::CourseEntry& e : catalogue::allEntries()) {
    if (e.number < 0 || e.number >= 100 || e.number == 81 || e.number == 82 || e.number == 99) continue;
    for (int h = 1; h <= 18; ++h)
      pars_[static_cast<size_t>(h)][static_cast<size_t>(e.number)] = e.pars[static_cast<size_t>(h - 1)];
  }
}

int controller::pars(int hole, int course) const {
  // Out-of-range holes or courses answer 0 instead of reading past the table.
  if (hole < 0 || hole >= 100 || course < 0 || course >= 100) return 0;
  return pars_[static_cast<size_t>(hole)][static_cast<size_t>(course)];
}

int controller::maxCourses() const { return catalogue::kRandomRoundCourses; }

bool controller::loadMarkers() {
  *markerTable = view::MarkerFields{};
  const std::filesystem::path path = env_.resources / "Yard Markers.txt";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) {
    platform::logLine("Yard markers: %s cannot be read; no hole has markers or yardage", path.c_str());
    return false;
  }
  const int read = view::readYardMarkers(file, *markerTable);
  std::fclose(file);
  if (read < view::kMarkerLines) {
    platform::logLine("Yard markers: %s has %d of its %d lines; no hole has markers or yardage", path.c_str(), read,
                      view::kMarkerLines);
    *markerTable = view::MarkerFields{};
    return false;
  }
  return true;
}

void controller::changeDescription() {
  // Hole 10, Shotgun and the four hole sets are enabled again on each call.
  if (auto* i = newGameStartOn.itemAtIndex(1)) i->enabled = true;
  if (auto* i = newGameStartOn.itemAtIndex(2)) i->enabled = true;
  for (int k = 1; k <= 4; ++k)
    if (auto* i = newGameHoleOn.itemAtIndex(k)) i->enabled = true;
  const int course = newGameCourse.selectedTag();
  const catalogue::CourseEntry* e = catalogue::findCourse(course);
  // A course without an entry, or with an empty title, keeps the descriptions it had before.
  if (e && !e->title.empty()) {
    description0.text = courseHeader(*e);
    description.text = e->description;
  }
  // A nonzero dontChangeTev skips the season choice once and is then reset to 0.
  if (dontChangeTev == 0) {
    // A course outside 0-999 falls back to season 0. A random-season course gets one of the first
    // three seasons (rand() % 3 gives 0-2), never season 3.
    const int v = (course >= 0 && course < 1000) ? defaultTev[static_cast<size_t>(course)] : 0;
    if (v != catalogue::kRandomSeason)
      newGameTev.selectItemAtIndex(v);
    else
      newGameTev.selectItemAtIndex(std::rand() % 3);
  } else {
    dontChangeTev = 0;
  }
}

}  // namespace app
