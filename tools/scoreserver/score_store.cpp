#include "tools/scoreserver/score_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

namespace scoreserver {
namespace {

constexpr std::time_t kCodeLifetime = 24 * 60 * 60;

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  Statement& bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) {
    const auto* bytes = sqlite3_column_text(stmt_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string dayText(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
  return buffer;
}

// The first second of the calendar month `back` months before the one holding `when` (UTC).
std::time_t monthStart(std::time_t when, int back) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  int month = parts.tm_year * 12 + parts.tm_mon - back;
  std::tm start{};
  start.tm_year = month / 12;
  start.tm_mon = month % 12;
  start.tm_mday = 1;
  return timegm(&start);
}

std::string randomCode() {
  static std::mutex lock;
  static std::random_device device;
  static std::mt19937_64 generator(device());
  std::lock_guard guard(lock);
  char buffer[33];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                static_cast<unsigned long long>(generator()));
  return buffer;
}

}  // namespace

bool validName(std::string_view name) {
  if (name.empty() || name.size() > 32 || name.front() == '/') return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool validCourse(int course) { return course >= 0 && course <= 99 && course != 98; }

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 11) return std::nullopt;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::time_t> parseIsoDate(std::string_view text) {
  if (text.size() < 10 || text.size() > 25 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::string date(text);
  for (const char* format : {"%Y-%m-%dT%H:%M:%SZ", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d"}) {
    std::tm parts{};
    const char* end = strptime(date.c_str(), format, &parts);
    if (end != nullptr && *end == '\0') return timegm(&parts);
  }
  return std::nullopt;
}

ScoreStore::ScoreStore(const std::string& file, Clock clock) : clock_(std::move(clock)) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 5000);
  const bool created =
      exec("PRAGMA journal_mode=WAL") &&
      exec("CREATE TABLE IF NOT EXISTS codes (code TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
           " course INTEGER NOT NULL, issued INTEGER NOT NULL)") &&
      exec("CREATE TABLE IF NOT EXISTS rounds (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
           " name TEXT NOT NULL, score INTEGER NOT NULL, course INTEGER NOT NULL, diff INTEGER NOT NULL,"
           " played INTEGER NOT NULL, version TEXT, macos INTEGER, speed INTEGER, video TEXT)") &&
      exec("CREATE INDEX IF NOT EXISTS rounds_board ON rounds (course, diff, score, id)") &&
      exec("CREATE TABLE IF NOT EXISTS holes (id INTEGER PRIMARY KEY, source INTEGER NOT NULL,"
           " course INTEGER NOT NULL, hole INTEGER NOT NULL, par INTEGER NOT NULL, strokes INTEGER NOT NULL,"
           " played INTEGER NOT NULL)") &&
      exec("CREATE TABLE IF NOT EXISTS tournaments (id INTEGER PRIMARY KEY, course INTEGER NOT NULL,"
           " par INTEGER NOT NULL, diff INTEGER NOT NULL, closes TEXT NOT NULL)") &&
      exec("CREATE TABLE IF NOT EXISTS tournament_rounds (tournament INTEGER NOT NULL, name TEXT NOT NULL,"
           " round INTEGER NOT NULL, score INTEGER NOT NULL, played INTEGER NOT NULL,"
           " PRIMARY KEY (tournament, name, round))");
  if (!created) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

ScoreStore::~ScoreStore() { sqlite3_close(db_); }

bool ScoreStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error_ = message ? message : "SQL error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::optional<std::string> ScoreStore::issueCode(const std::string& name, int score, int course) {
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  const std::string code = randomCode();
  Statement insert(db_, "INSERT INTO codes (code, name, score, course, issued) VALUES (?, ?, ?, ?, ?)");
  insert.bind(1, code).bind(2, name).bind(3, score).bind(4, course).bind(5, now());
  if (insert.step() != SQLITE_DONE) return std::nullopt;
  Statement prune(db_, "DELETE FROM codes WHERE issued < ?");
  prune.bind(1, now() - 7 * kCodeLifetime);
  prune.step();
  return code;
}

std::string ScoreStore::recordRound(const RoundRecord& round) {
  if (!ok()) return "no database";
  std::lock_guard lock(mutex_);
  Statement code(db_, "SELECT name, course, issued FROM codes WHERE code = ?");
  code.bind(1, round.code);
  if (code.step() != SQLITE_ROW) return "unknown code";
  if (code.text(0) != round.name || code.integer(1) != round.course) return "code issued for another round";
  if (now() - code.integer(2) > kCodeLifetime) return "code expired";
  Statement insert(db_,
                   "INSERT OR IGNORE INTO rounds (code, name, score, course, diff, played, version)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, round.code).bind(2, round.name).bind(3, round.score).bind(4, round.course).bind(5, round.diff);
  insert.bind(6, now()).bind(7, round.version);
  if (insert.step() != SQLITE_DONE) return "not stored";
  if (round.withMachine) {
    Statement machine(db_, "UPDATE rounds SET macos = ?, speed = ?, video = ? WHERE code = ?");
    machine.bind(1, round.macos).bind(2, static_cast<std::int64_t>(round.speed)).bind(3, round.video).bind(4, round.code);
    machine.step();
  }
  return {};
}

bool ScoreStore::recordHoles(const HoleResults& holes, int source) {
  if (!ok()) return false;
  std::lock_guard lock(mutex_);
  exec("BEGIN");
  bool stored = true;
  for (int h = 0; h < 18; ++h) {
    Statement insert(db_, "INSERT INTO holes (source, course, hole, par, strokes, played) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, source).bind(2, holes.course).bind(3, h + 1).bind(4, holes.pars[static_cast<size_t>(h)]);
    insert.bind(5, holes.strokes[static_cast<size_t>(h)]).bind(6, now());
    stored = stored && insert.step() == SQLITE_DONE;
  }
  exec(stored ? "COMMIT" : "ROLLBACK");
  return stored;
}

std::string ScoreStore::recordTournamentRound(const std::string& name, int score, int id, int round) {
  if (!ok()) return "no database";
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT closes FROM tournaments WHERE id = ?");
  find.bind(1, id);
  if (find.step() != SQLITE_ROW) return "no such tournament";
  const auto closes = parseIsoDate(find.text(0));
  if (!closes || now() >= *closes) return "tournament closed";
  Statement played(db_, "SELECT COUNT(*) FROM tournament_rounds WHERE tournament = ? AND name = ?");
  played.bind(1, id).bind(2, name);
  if (played.step() != SQLITE_ROW || played.integer(0) >= 4) return "all four rounds played";
  Statement insert(db_,
                   "INSERT OR IGNORE INTO tournament_rounds (tournament, name, round, score, played)"
                   " VALUES (?, ?, ?, ?, ?)");
  insert.bind(1, id).bind(2, name).bind(3, round).bind(4, score).bind(5, now());
  if (insert.step() != SQLITE_DONE) return "not stored";
  if (sqlite3_changes(db_) == 0) return "round already played";
  return {};
}

std::optional<int> ScoreStore::addTournament(const Tournament& t) {
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT INTO tournaments (course, par, diff, closes) VALUES (?, ?, ?, ?)");
  insert.bind(1, t.course).bind(2, t.par).bind(3, t.difficulty).bind(4, t.closing);
  if (insert.step() != SQLITE_DONE) return std::nullopt;
  return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::optional<Tournament> ScoreStore::currentTournament() {
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT id, course, par, diff, closes FROM tournaments ORDER BY id DESC LIMIT 1");
  if (find.step() != SQLITE_ROW) return std::nullopt;
  return Tournament{static_cast<int>(find.integer(0)), static_cast<int>(find.integer(1)),
                    static_cast<int>(find.integer(2)), static_cast<int>(find.integer(3)), find.text(4)};
}

std::optional<Tournament> ScoreStore::tournament(int id) {
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT id, course, par, diff, closes FROM tournaments WHERE id = ?");
  find.bind(1, id);
  if (find.step() != SQLITE_ROW) return std::nullopt;
  return Tournament{static_cast<int>(find.integer(0)), static_cast<int>(find.integer(1)),
                    static_cast<int>(find.integer(2)), static_cast<int>(find.integer(3)), find.text(4)};
}

std::string ScoreStore::boardText(int course, int diff, int period) {
  std::string text;
  if (!ok()) return text;
  std::lock_guard lock(mutex_);
  std::time_t from = 0, to = static_cast<std::time_t>(1) << 40;
  if (period >= 0) {
    from = monthStart(now(), period);
    to = monthStart(now(), period - 1);
  }
  Statement select(db_,
                   "SELECT score, name, played FROM rounds WHERE course = ? AND diff = ? AND score BETWEEN 1 AND 99"
                   " AND played >= ? AND played < ? ORDER BY score, id LIMIT 20");
  select.bind(1, course).bind(2, diff).bind(3, from).bind(4, to);
  int place = 0;
  while (select.step() == SQLITE_ROW) {
    char line[128];
    std::snprintf(line, sizeof line, "%-2d %s %s\n#%d\n", static_cast<int>(select.integer(0)),
                  select.text(1).c_str(), dayText(static_cast<std::time_t>(select.integer(2))).c_str(), ++place);
    text += line;
  }
  return text;
}

std::string ScoreStore::standingsText(const Tournament& t) {
  std::string text;
  if (!ok()) return text;
  std::lock_guard lock(mutex_);
  struct Row {
    std::string name;
    int played = 0, strokes = 0;
    std::time_t last = 0;
    long long underPar() const { return static_cast<long long>(played) * par - strokes; }
    int par = 0;
  };
  std::vector<Row> rows;
  Statement select(db_,
                   "SELECT name, COUNT(*), SUM(score), MAX(played) FROM tournament_rounds WHERE tournament = ?"
                   " GROUP BY name");
  select.bind(1, t.id);
  while (select.step() == SQLITE_ROW) {
    Row row;
    row.name = select.text(0);
    row.played = static_cast<int>(select.integer(1));
    row.strokes = static_cast<int>(select.integer(2));
    row.last = static_cast<std::time_t>(select.integer(3));
    row.par = t.par;
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.underPar() != b.underPar()) return a.underPar() > b.underPar();
    if (a.played != b.played) return a.played > b.played;
    return a.name < b.name;
  });
  if (rows.size() > 100) rows.resize(100);
  for (const Row& row : rows) {
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %s %s\n", 4 - row.played, row.strokes, row.name.c_str(),
                  dayText(row.last).c_str());
    text += line;
  }
  return text;
}

int ScoreStore::count(const char* table) {
  static const char* const kCounts[][2] = {
      {"codes", "SELECT COUNT(*) FROM codes"},
      {"rounds", "SELECT COUNT(*) FROM rounds"},
      {"holes", "SELECT COUNT(*) FROM holes"},
      {"tournaments", "SELECT COUNT(*) FROM tournaments"},
      {"tournament_rounds", "SELECT COUNT(*) FROM tournament_rounds"}};
  const char* sql = nullptr;
  for (const auto& entry : kCounts)
    if (std::string_view(entry[0]) == table) sql = entry[1];
  if (sql == nullptr || !ok()) return -1;
  std::lock_guard lock(mutex_);
  Statement select(db_, sql);
  return select.step() == SQLITE_ROW ? static_cast<int>(select.integer(0)) : -1;
}

}  // namespace scoreserver
