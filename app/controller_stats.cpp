// The statistics window, the clearing commands, the score-card preview and the help, about and
// input panels.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/controller.h"
#include "platform/log.h"

namespace app {

namespace {

// More records than any player logs: a larger count is a damaged store, read only this far.
constexpr int kMaxLogged = 100000;

// Reads the whole file in binary. A file that can't be opened gives an empty string, and callers
// treat an empty file the same way.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A logged count as it can be used: negative counts as none, a huge one is cut to kMaxLogged.
int loggedCount(const platform::UserDefaults& d, const char* key) {
  // Example: a stored -3 gives 0, and 250000 gives 100000 and logs a line.
  const int n = d.integerForKey(key);
  if (n < 0) return 0;
  if (n > kMaxLogged) {
    platform::logLine("The stored count %s (%d) is damaged; only %d records are shown", key, n, kMaxLogged);
    return kMaxLogged;
  }
  return n;
}

// A share in percent; no attempts count as 0 %.
double percent(int hits, int attempts) {
  if (attempts <= 0) return 0.0;
  // The division is done in float, then widened for printf; 7 of 9 gives 77.78, which prints as 78
  // under %.0f.
  return static_cast<double>(static_cast<float>(hits) / static_cast<float>(attempts) * 100.0f);
}

void append(std::string& out, const char* fmt, auto... args) {
  // Two passes: the first snprintf measures the text, and the second writes it into the grown
  // string. The extra byte holds the terminating NUL, and the last resize trims it off. A count of
  // zero or an encoding error appends nothing.
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  if (n <= 0) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, fmt, args...);
  out.resize(at + static_cast<size_t>(n));
}

// The fairways-and-greens line pair: hits of attempts and their share, 0 % with no attempts.
std::string fairwaysAndGreensText(const platform::UserDefaults& d) {
  const int fh = d.integerForKey("fgFairwayHits"), fa = d.integerForKey("fgFairwayAttempts");
  const int gh = d.integerForKey("fgGreenHits"), ga = d.integerForKey("fgGreenAttempts");
  std::string text;
  append(text, "%d/%d Fairways Hit - %.0f %%\n%d/%d GIR - %.0f %%", fh, fa, percent(fh, fa), gh, ga, percent(gh, ga));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Statistics

void controller::showStats() {
  ui::StatsWindow& s = onlineUi.stats;
  s.window.loaded = true;
  s.window.show();
  const platform::UserDefaults& d = env_.defaults;
  // The lists below are bounded by these clamped counts, while the header line prints the stored
  // values as they are.
  const int games = loggedCount(d, "lgGames");
  const int holes = loggedCount(d, "hioHoles");
  std::string text;
  append(text, "%d Games Played\n%d Hole In Ones", d.integerForKey("lgGames"), d.integerForKey("hioHoles"));
  s.quickStats.text = text;
  s.quickStats2.text = fairwaysAndGreensText(d);

  std::string log;
  // Records are numbered from 1, so game r is stored under keys such as "lgScore-" followed by r.
  for (int r = 1; r <= games; ++r) {
    const std::string n = std::to_string(r);
    const int score = d.integerForKey("lgScore-" + n), par = d.integerForKey("lgPar-" + n);
    append(log, "# %d               ", r);
    append(log, "Name: %s               ", d.stringForKey("lgName-" + n).c_str());
    append(log, "Course: %s               ", getCourse(d.integerForKey("lgCourse-" + n)).c_str());
    append(log, "Score: %d               ", score);
    append(log, "Par: %d               ", par);
    // The difference is score minus par: 76 on a par of 72 shows 4.
    append(log, "+/-: %d               ", score - par);
    append(log, "Difficulty: %s               ", getDifficulty(d.integerForKey("lgDifficulty-" + n)).c_str());
    append(log, "Season: %s               ", getSeason(d.integerForKey("lgSeason-" + n)).c_str());
    append(log, "Mulligans: %d               ", d.integerForKey("lgMulligans-" + n));
    // %f prints the stored version with six decimals.
    append(log, "Version: %f               ", static_cast<double>(d.floatForKey("lgVersion-" + n)));
    append(log, "Date: %s", d.stringForKey("lgDateTime-" + n).c_str());
    log += '\n';
  }
  // statsText1 holds the game log and statsText2 the hole-in-one log; the buffer is reused for the
  // second.
  s.statsText1 = log;
  log.clear();
  for (int h = 1; h <= holes; ++h) {
    const std::string n = std::to_string(h);
    append(log, "# %d               ", h);
    append(log, "Course: %s               ", getCourse(d.integerForKey("hioCourse-" + n)).c_str());
    append(log, "Hole: %d               ", d.integerForKey("hioHole-" + n));
    append(log, "Par: %d               ", d.integerForKey("hioPar-" + n));
    append(log, "Difficulty: %s               ", getDifficulty(d.integerForKey("hioDifficulty-" + n)).c_str());
    append(log, "Type: %s               ", getType(d.integerForKey("hioType-" + n)).c_str());
    append(log, "Season: %s               ", getSeason(d.integerForKey("hioSeason-" + n)).c_str());
    append(log, "Version: %f               ", static_cast<double>(d.floatForKey("hioVersion-" + n)));
    append(log, "Date: %s               ", d.stringForKey("hioDateTime-" + n).c_str());
    log += '\n';
  }
  s.statsText2 = log;
}

void controller::closeStats() { onlineUi.stats.window.close(); }

// ---------------------------------------------------------------------------------------------
// Clearing

namespace {
// Rebuilds only the header line after a clear, so it shows the reset count without reloading the
// whole window.
void quickStatsText(controller& c) {
  const platform::UserDefaults& d = c.environment().defaults;
  std::string text;
  append(text, "%d Games Played\n%d Hole In Ones", d.integerForKey("lgGames"), d.integerForKey("hioHoles"));
  c.onlineUi.stats.quickStats.text = text;
}

// A placeholder best round is a score of 100 under suffix 1, a name under suffix 2 and a date
// under suffix 3.
void writeEmptyEntry(platform::UserDefaults& d, const std::string& prefix) {
  d.setInteger(prefix + "1", 100);
  d.setString(prefix + "2", "No Game Played");
  d.setString(prefix + "3", "1/1/1900");
}

// Each table has 20 places. Index 0 uses keys "course-place-"; other indexes add the index, so
// course 5, place 2, index 1 writes "5-2-1-1", "5-2-1-2" and "5-2-1-3".
void emptyTable(platform::UserDefaults& d, int course, int difficultyIndex) {
  for (int p = 0; p < 20; ++p) {
    const std::string base = std::to_string(course) + "-" + std::to_string(p) + "-";
    writeEmptyEntry(d, difficultyIndex == 0 ? base : base + std::to_string(difficultyIndex) + "-");
  }
}
}  // namespace

void controller::clearStats1() {
  // Button 1 is "Yes". Only the count is reset: the old lgScore-n and similar keys stay in the
  // store, but showStats no longer reads past a count of 0.
  env_.alerts.show("Erase Game History",
                   "Do you really want to erase all of your game history? This cannot be undone!", {"No", "Yes"},
                   [this](int button) {
                     if (button != 1) return;
                     env_.defaults.setInteger("lgGames", 0);
                     onlineUi.stats.statsText1.clear();
                     quickStatsText(*this);
                     syncStore();
                   });
}

void controller::clearStats2() {
  env_.alerts.show("Erase Hole in Ones",
                   "Do you really want to erase all of your hole in ones? This cannot be undone!", {"No", "Yes"},
                   [this](int button) {
                     if (button != 1) return;
                     env_.defaults.setInteger("hioHoles", 0);
                     onlineUi.stats.statsText2.clear();
                     quickStatsText(*this);
                     syncStore();
                   });
}

void controller::clearStats3() {
  env_.alerts.show("Erase Fairway and Green Statistics",
                   "Do you really want to erase all of your fairway hits and GIR stats? This cannot be undone!",
                   {"No", "Yes"}, [this](int button) {
                     if (button != 1) return;
                     // All four counters go to zero together, so percent() then reports 0 % for
                     // both lines.
                     for (const char* key : {"fgFairwayAttempts", "fgFairwayHits", "fgGreenAttempts", "fgGreenHits"})
                       env_.defaults.setInteger(key, 0);
                     onlineUi.stats.quickStats2.text = fairwaysAndGreensText(env_.defaults);
                     syncStore();
                   });
}

// Covers 44 course numbers (0 to 34, 50 to 54, 80 to 82 and 99), each with three difficulty tables
// of 20 places, so 2640 entries are rewritten.
void controller::clearHighscoresAll() {
  env_.alerts.show("Erase All Best Rounds",
                   "Do you really want to erase all of your local best rounds? This cannot be undone!", {"No", "Yes"},
                   [this](int button) {
                     if (button != 1) return;
                     std::vector<int> courses;
                     for (int c = 0; c <= 34; ++c) courses.push_back(c);  // 34 as well: it is a course too
                     for (int c = 50; c <= 54; ++c) courses.push_back(c);
                     for (int c = 80; c <= 82; ++c) courses.push_back(c);
                     courses.push_back(99);
                     for (int c : courses)
                       for (int index = 0; index <= 2; ++index) emptyTable(env_.defaults, c, index);
                     syncStore();
                     // An open best-rounds panel is redrawn so it shows the emptied tables.
                     if (highScoresPanel.visible) highScore1();
                   });
}

void controller::clearHighscores() {
  const Item* item = newGameCourse.selectedItem();
  // With no course selected, the title is empty and the messages read without a course name.
  const std::string title = item ? item->title : std::string();
  const std::string message =
      "Do you really want to erase all of your local scores for " + title + "? This cannot be undone!";
  env_.alerts.show("Erase Best Rounds of " + title, message, {"No", "Yes"}, [this](int button) {
    if (button != 1) return;
    // The course and difficulty tags are read when the answer arrives, not when the dialog opens.
    const int c = newGameCourse.selectedTag();
    const int d = newGameDiff.selectedTag();
    // Difficulty tags 1 to 3 map to table indexes 0 to 2. Any tag outside these ranges leaves the
    // store untouched.
    if (c < 0 || c > 99 || d < 1 || d > 3) return;
    emptyTable(env_.defaults, c, d - 1);
    syncStore();
    if (highScoresPanel.visible) highScore1();
  });
}

void controller::clearDrivingRange() {
  platform::UserDefaults& d = env_.defaults;
  // Zeroes all 200 stored ball positions and both counters, then has a running round empty its
  // range as well.
  for (int b = 0; b < 200; ++b) {
    const std::string n = std::to_string(b);
    d.setFloat("drBallX-" + n, 0.0f);
    d.setFloat("drBallY-" + n, 0.0f);
    d.setFloat("drBallZ-" + n, 0.0f);
  }
  d.setInteger("drC", 0);
  d.setInteger("drCT", 0);
  syncStore();
  if (renderTimer && gameView) gameView->clearRange();
  description.text = "The driving range has been picked up for you!";
}

// ---------------------------------------------------------------------------------------------
// Score-card preview

void controller::previewScores() {
  dontChangeTev = 1;
  ui::ScorePreview& s = onlineUi.preview;
  s.window.loaded = true;
  s.window.show();
  const int course = newGameCourse.selectedTag();
  // Looks up the marker table's yards only within kCourseSlots by kHoleSlots; anything outside
  // gives 0.
  auto yards = [this](int c, int h) {
    if (c < 0 || c >= view::kCourseSlots || h < 0 || h >= view::kHoleSlots) return 0;
    return markerTable->markersYards[c][h];
  };
  auto cell = [&s](int row, int column, int value) {
    s.card[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::to_string(value);
  };
  int yOut = 0, pOut = 0, yIn = 0, pIn = 0;
  // Course 0 shows a six-hole sample card built from kPlaces; any other course shows the full 18
  // holes.
  if (course != 0) {
    // The random 18 holes (course 99) have no card: their holes are only picked at the start.
    const bool card = course != 99 && newGameType.selectedTag() != 20;
    auto picture = [course](int hole) { return course == 99 ? std::string("question") : std::to_string(course) + "-" + std::to_string(hole); };
    for (int hole = 1; hole <= 18; ++hole) {
      const bool front = hole <= 9;
      s.pictures[front ? 0 : 1][static_cast<size_t>(front ? hole - 1 : hole - 10)] = picture(hole);
      if (!card) continue;
      const int y = yards(course, hole), p = pars(hole, course);
      // Card columns: holes 1 to 9 go in 0 to 8, column 9 is the out total, holes 10 to 18 go in
      // 10 to 18, column 19 is the in total and column 20 the whole round. For example, hole 12
      // goes in column 12.
      const int column = front ? hole - 1 : hole;
      cell(1, column, y);
      cell(2, column, p);
      (front ? yOut : yIn) += y;
      (front ? pOut : pIn) += p;
    }
    if (card) {
      cell(1, 9, yOut);
      cell(2, 9, pOut);
      cell(1, 19, yIn);
      cell(2, 19, pIn);
      cell(1, 20, yOut + yIn);
      cell(2, 20, pOut + pIn);
    }
    return;
  }
  // The six (course, hole) pairs that make up the sample card for course 0.
  static const int kPlaces[6][2] = {{1, 5}, {2, 1}, {10, 1}, {10, 18}, {12, 9}, {1, 18}};
  for (int i = 0; i < 6; ++i) {
    const int c = kPlaces[i][0], h = kPlaces[i][1];
    s.pictures[0][static_cast<size_t>(i)] = std::to_string(c) + "-" + std::to_string(h);
    const int y = yards(c, h), p = pars(h, c);
    cell(1, i, y);
    cell(2, i, p);
    yOut += y;
    pOut += p;
  }
  // Clears the picture slots and card cells the sample leaves unused, so no values remain from a
  // course shown earlier.
  for (int i = 6; i < 9; ++i) s.pictures[0][static_cast<size_t>(i)].clear();
  for (auto& picture : s.pictures[1]) picture.clear();
  for (int column : {6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    for (int row : {1, 2}) s.card[static_cast<size_t>(row)][static_cast<size_t>(column)].clear();
  cell(1, 9, yOut);
  cell(2, 9, pOut);
  // The card's total of a six-hole course is its out sum; the columns of a full course go.
  for (int row : {1, 2}) {
    s.card[static_cast<size_t>(row)][19].clear();
    s.card[static_cast<size_t>(row)][20].clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Help, about and input panels

void controller::help() {
  ui::TextPanel& h = onlineUi.help;
  // The text is loaded only once. A failed read leaves loaded false, so the next call tries again.
  if (!h.window.loaded) {
    h.text = readText(env_.resources / "Help.txt");
    if (h.text.empty()) {
      platform::logLine("Load of help.nib failed");
      return;
    }
    h.title = "Tarnwick Help";
    h.window.loaded = true;
  }
  h.window.show();
}

void controller::releaseHelp() { onlineUi.help.window.close(); }

void controller::about() {
  ui::TextPanel& a = onlineUi.about;
  if (!a.window.loaded) {
    a.text = readText(env_.resources / "About.txt");
    if (a.text.empty()) {
      platform::logLine("Load of about.nib failed");
      return;
    }
    a.title = "About Tarnwick";
    a.window.loaded = true;
  }
  a.window.show();
}

void controller::releaseAbout() {
  onlineUi.about.window.close();
  // When no round runs and the main window is hidden, closing About brings it back, building it
  // first if it was never loaded.
  if (!mainWindow.visible && !renderTimer) {
    if (!mainWindow.loaded) awakeFromNib();
    mainWindow.show();
  }
}

void controller::releaseInput() { onlineUi.input.close(); }

}  // namespace app
