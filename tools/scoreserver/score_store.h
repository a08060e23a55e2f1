// The score server's data: submission codes, rounds, hole results and tournaments in one SQLite
// file, and the texts of the boards and standings computed from them. Every statement is
// prepared with bound values; one connection, used under one lock.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace scoreserver {

using Clock = std::function<std::time_t()>;

// Checks on what players send.
bool validName(std::string_view name);     // 1-32 bytes, no blanks or control bytes, not "/..."
bool validCourse(int course);              // 0-99 except 98 (a course at random has no board)
std::optional<int> wholeNumber(std::string_view text, int low, int high);

struct RoundRecord {
  std::string name;
  int score = 0;
  int course = 0;
  std::string code;
  int diff = 0;  // 0 Normal, 1 Expert, 2 Pro
  std::string version;
  // From the first board script only.
  bool withMachine = false;
  int macos = 0;
  std::uint64_t speed = 0;
  std::string video;
};

struct HoleResults {
  int course = 0;
  std::array<int, 18> pars{};
  std::array<int, 18> strokes{};
};

struct Tournament {
  int id = 0, course = 0, par = 0, difficulty = 0;
  std::string closing;  // ISO 8601, UTC
};

class ScoreStore {
 public:
  // Opens (creating when needed) the database file; ok() says whether it worked.
  explicit ScoreStore(const std::string& file, Clock clock = {});
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }

  // A fresh submission code for a round about to be sent.
  std::optional<std::string> issueCode(const std::string& name, int score, int course);
  // Records a round for the boards; the code must have been issued for this name and course in
  // the last day. The two board scripts may both send the same round: it is kept once.
  // Returns an empty string, or why the round was refused.
  std::string recordRound(const RoundRecord& round);
  // source 1: hardholes.php, 2: hardholes2.php.
  bool recordHoles(const HoleResults& holes, int source);
  std::string recordTournamentRound(const std::string& name, int score, int id, int round);

  std::optional<int> addTournament(const Tournament& tournament);
  std::optional<Tournament> currentTournament();
  std::optional<Tournament> tournament(int id);

  // Board texts: up to 20 entries of two lines each, best (lowest) score first.
  // period < 0: all time; 0: this calendar month (UTC); N: N months earlier.
  std::string boardText(int course, int diff, int period);
  // Up to 100 lines "rounds-to-play strokes name date", best first.
  std::string standingsText(const Tournament& tournament);

  int count(const char* table);  // for tests

 private:
  bool exec(const char* sql);
  std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }

  sqlite3* db_ = nullptr;
  std::string error_;
  Clock clock_;
  std::mutex mutex_;
};

// ISO 8601 dates of the tournaments ("2026-12-31T18:00:00Z" or "2026-12-31").
std::optional<std::time_t> parseIsoDate(std::string_view text);

}  // namespace scoreserver
