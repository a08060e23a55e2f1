#include "tools/scoreserver/score_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <cerrno>
#include <iterator>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace scoreserver {
namespace {

constexpr std::time_t kCodeLifetime = 24 * 60 * 60;

// Why the last call of this thread into a store failed (empty when it did not): the cause a 500
// is logged with. Each thread asks its own store (the script thread the writer, each event loop
// its reader), so the cause is the thread's own.
thread_local std::string storeFailure;

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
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
  // Steps once more for a row, telling "no more rows" (false, ok) from a failure (false, the
  // cause noted for the log).
  bool row(const char* what) {
    const int result = step();
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) fail(what);
    return false;
  }
  // Runs a statement that returns no rows; false (the cause noted) when it failed.
  bool run(const char* what) {
    if (step() == SQLITE_DONE) return true;
    fail(what);
    return false;
  }
  bool failed() const { return failed_; }
  // Leaves the row it is on, so that it holds no read of its own past this point.
  void reset() {
    if (stmt_) sqlite3_reset(stmt_);
  }
  std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) {
    const auto* bytes = sqlite3_column_text(stmt_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes)) : std::string();
  }

 private:
  void fail(const char* what) {
    failed_ = true;
    storeFailure = std::string(what) + ": " + sqlite3_errmsg(db_);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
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

constexpr const char* kRoundKeptElsewhere = "roundkey: this round is already kept under another name or score";
constexpr std::string_view kUnknownCode = "unknown code", kCodeExpired = "code expired",
                           kCodeForAnotherRound = "code issued for another round", kCodeUsed = "code already used";

}  // namespace

bool systemRandom(unsigned char* bytes, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t n = getrandom(bytes + filled, size - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    filled += static_cast<size_t>(n);
  }
  return true;
}

bool isCodeRefusal(std::string_view why) {
  return why == kUnknownCode || why == kCodeExpired || why == kCodeForAnotherRound || why == kCodeUsed;
}

bool validRoundKey(std::string_view key) {
  if (key.empty() || key.size() > 40) return false;
  for (const char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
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

std::optional<std::uint64_t> unsignedNumber(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;  // overflow included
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

std::string folderProblem(const std::string& file, const std::function<bool(const std::string&)>& writable) {
  // In memory, temporary, or named by a URI: no folder of its own to look at.
  if (file.empty() || file == ":memory:" || file.rfind("file:", 0) == 0) return {};
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) folder = ".";
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (!error) folder = absolute.lexically_normal();
  if (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();  // no trailing slash
  const std::string name = folder.string();
  if (writable ? writable(name) : faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
  if (!writable && errno == ENOENT) return "the folder " + name + " does not exist";
  return "the folder " + name + " cannot be written (the database needs to create files beside it)";
}

ScoreStore::ScoreStore(const std::string& file, Clock clock, RandomSource random)
    : clock_(std::move(clock)), random_(random ? std::move(random) : RandomSource(systemRandom)) {
  // Looked at first: SQLite opens the file, then fails at its first read or write for want of
  // its log beside it, with a message that blames the database.
  error_ = folderProblem(file);
  if (!error_.empty()) return;
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // SQLite opens a file it may not write for reading only, and says so only when a write fails:
  // a server that could store nothing would answer every submission with an error.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error_ = "the file cannot be written (read-only: check its permissions)";
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_handler(db_, &ScoreStore::busyWait, this);
  if (!checkIntegrity()) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  const bool created =
      exec("PRAGMA journal_mode=WAL") &&
      // An answer "OK" means the round is on the disk: every commit is flushed (in WAL mode a
      // flush of the log alone), so that not even a power cut loses what was answered as stored.
      exec("PRAGMA synchronous=FULL") &&
      exec("CREATE TABLE IF NOT EXISTS codes (code TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
           " course INTEGER NOT NULL, issued INTEGER NOT NULL)") &&
      exec("CREATE INDEX IF NOT EXISTS codes_issued ON codes (issued)") &&
      addColumn("codes", "address", "TEXT") &&
      addColumn("codes", "roundkey", "TEXT") &&
      exec("DROP INDEX IF EXISTS codes_name") &&
      exec("CREATE INDEX IF NOT EXISTS codes_name_address ON codes (name, address, issued)") &&
      exec("CREATE INDEX IF NOT EXISTS codes_roundkey ON codes (roundkey) WHERE roundkey IS NOT NULL") &&
      exec("CREATE INDEX IF NOT EXISTS codes_address ON codes (address, issued) WHERE address IS NOT NULL") &&
      exec("CREATE TABLE IF NOT EXISTS rounds (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
           " name TEXT NOT NULL, score INTEGER NOT NULL, course INTEGER NOT NULL, diff INTEGER NOT NULL,"
           " played INTEGER NOT NULL, version TEXT, macos INTEGER, speed INTEGER, video TEXT)") &&
      exec("CREATE INDEX IF NOT EXISTS rounds_board ON rounds (course, diff, score, id)") &&
      // The round's key, from its code (rounds stored by earlier versions have none): one round per key.
      addColumn("rounds", "roundkey", "TEXT") &&
      exec("CREATE UNIQUE INDEX IF NOT EXISTS rounds_roundkey ON rounds (roundkey) WHERE roundkey IS NOT NULL") &&
      exec("CREATE TABLE IF NOT EXISTS holes (id INTEGER PRIMARY KEY, source INTEGER NOT NULL,"
           " course INTEGER NOT NULL, hole INTEGER NOT NULL, par INTEGER NOT NULL, strokes INTEGER NOT NULL,"
           " played INTEGER NOT NULL)") &&
      addColumn("holes", "code", "TEXT") &&
      exec("CREATE UNIQUE INDEX IF NOT EXISTS holes_once ON holes (code, source, hole) WHERE code IS NOT NULL") &&
      exec("CREATE TABLE IF NOT EXISTS tournaments (id INTEGER PRIMARY KEY, course INTEGER NOT NULL,"
           " par INTEGER NOT NULL, diff INTEGER NOT NULL, closes TEXT NOT NULL)") &&
      exec("CREATE TABLE IF NOT EXISTS tournament_rounds (tournament INTEGER NOT NULL, name TEXT NOT NULL,"
           " round INTEGER NOT NULL, score INTEGER NOT NULL, played INTEGER NOT NULL,"
           " PRIMARY KEY (tournament, name, round))");
  if (!created) {
    error_ = "cannot prepare the database: " + error_;
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

// SQLite's quick check of every page (the structure of every table and index, not the contents of
// the indexes), stopped when it takes longer than kCheckTime: a damaged database is refused with
// what the check found, rather than served as boards that end early or read as empty. A check cut
// short is said in notice() and the database served; a page found damaged later fails the request
// that reads it (500, logged), never reads as "no more rows".
bool ScoreStore::checkIntegrity() {
  const auto until = std::chrono::steady_clock::now() + kCheckTime;
  struct Deadline {
    std::chrono::steady_clock::time_point until;
    bool passed = false;
  } deadline{until};
  sqlite3_progress_handler(
      db_, 10000,
      [](void* data) {
        auto* d = static_cast<Deadline*>(data);
        d->passed = d->passed || std::chrono::steady_clock::now() >= d->until;
        return d->passed ? 1 : 0;
      },
      &deadline);
  std::string found;
  int result = SQLITE_OK;
  {
    Statement check(db_, "PRAGMA quick_check(5)");
    int rows = 0;
    while ((result = check.step()) == SQLITE_ROW) {
      // Each row may hold several lines ("*** in database main ***" first): one line in all.
      std::string text = check.text(0);
      for (size_t start = 0, end; start <= text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line == "ok" || line.rfind("*** in database", 0) == 0) continue;
        if (rows++ > 0) found += "; ";
        found += line;
      }
    }
  }
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  if (deadline.passed) {
    notice_ = "the database check stopped after " + std::to_string(kCheckTime.count()) +
              " s (a large database): served unchecked; a damaged page fails the request that reads it";
    return true;
  }
  if (result != SQLITE_DONE) {
    error_ = std::string("the database is damaged: ") + sqlite3_errmsg(db_) +
             " (restore a copy, or try `sqlite3 FILE .recover`)";
    return false;
  }
  if (!found.empty()) {
    error_ = "the database is damaged: " + found + " (restore a copy, or try `sqlite3 FILE .recover`)";
    return false;
  }
  return true;
}

ScoreStore::ScoreStore(ReaderTag, const std::string& file, Clock clock) : clock_(std::move(clock)) {
  // A reader opens the file the writer made (never creates it) and is kept from writing.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK ||
      !exec("PRAGMA query_only=1")) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // A reader of a WAL database waits only while the log is being recovered or reset: briefly.
  writeWaitMs_ = 200;
  sqlite3_busy_handler(db_, &ScoreStore::busyWait, this);
}

std::unique_ptr<ScoreStore> ScoreStore::openReader(std::string* why) const {
  if (!ok()) return nullptr;
  const char* file = sqlite3_db_filename(db_, "main");
  if (file == nullptr || *file == '\0') {  // in memory or temporary: nothing to share
    if (why) *why = "the database is not a file";
    return nullptr;
  }
  std::unique_ptr<ScoreStore> reader(new ScoreStore(ReaderTag{}, file, clock_));
  if (!reader->ok()) {
    if (why) *why = reader->error();
    return nullptr;
  }
  return reader;
}

std::int64_t ScoreStore::dataVersion() {
  if (!ok()) return -1;
  std::lock_guard lock(mutex_);
  if (version_ == nullptr && sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &version_, nullptr) != SQLITE_OK)
    return -1;
  const std::int64_t version = sqlite3_step(version_) == SQLITE_ROW ? sqlite3_column_int64(version_, 0) : -1;
  sqlite3_reset(version_);
  return version;
}

void ScoreStore::setWriteWait(std::chrono::milliseconds wait) {
  writeWaitMs_ = std::max<long long>(0, wait.count());
  gaveUp_ = false;
}

// SQLite's busy handler: waits in short steps while another connection holds the lock, up to
// the write wait of the statement under way; false gives up (the statement fails with
// SQLITE_BUSY, which the store reports as "not stored").
int ScoreStore::busyWait(void* self, int attempt) {
  auto* store = static_cast<ScoreStore*>(self);
  static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kStepCount = static_cast<int>(std::size(kSteps));
  if (attempt == 0) store->waited_ = 0;
  const long long step = kSteps[attempt < kStepCount ? attempt : kStepCount - 1];
  const long long left = store->writeWaitMs_ - store->waited_;
  if (left <= 0) {
    store->gaveUp_ = true;
    return 0;
  }
  const long long sleep = std::min(step, left);
  sqlite3_sleep(static_cast<int>(sleep));
  store->waited_ += sleep;
  return 1;
}

ScoreStore::~ScoreStore() {
  sqlite3_finalize(version_);
  sqlite3_close(db_);
}

// Adds a column to a table made by an earlier version of the server (a no-op when it is there).
bool ScoreStore::addColumn(const char* table, const char* column, const char* type) {
  Statement info(db_, (std::string("PRAGMA table_info(") + table + ")").c_str());
  while (info.step() == SQLITE_ROW)
    if (info.text(1) == column) return true;
  return exec((std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + type).c_str());
}

bool ScoreStore::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error_ = message ? message : "SQL error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

// A write: the database's write lock taken at once (BEGIN IMMEDIATE), so that a write waits for
// another program's lock in the busy handler before it reads anything, never half-way through with
// a read open (where SQLite gives up at once); rolled back unless commit() succeeded. The caller
// holds the store's lock.
class ScoreStore::Write {
 public:
  explicit Write(ScoreStore& store) : store_(store) {
    const int result = sqlite3_exec(store.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    began_ = result == SQLITE_OK;
    if (!began_) note("taking the write lock", result);
  }
  ~Write() {
    if (began_ && !committed_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Write(const Write&) = delete;
  Write& operator=(const Write&) = delete;
  bool began() const { return began_; }
  // True only once the transaction is in the database: an answer says "stored" after this alone.
  bool commit() {
    const int result = sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
    committed_ = result == SQLITE_OK;
    if (!committed_) note("committing", result);
    return committed_;
  }

 private:
  void note(const char* what, int result) {
    storeFailure = std::string(what) + ": " + sqlite3_errmsg(store_.db_);
    if ((result & 0xff) == SQLITE_BUSY) store_.gaveUp_ = true;
  }
  ScoreStore& store_;
  bool began_ = false;
  bool committed_ = false;
};

namespace {
constexpr const char* kNotStored = "not stored";
}  // namespace

const std::string& ScoreStore::lastFailure() { return storeFailure; }

void ScoreStore::setCodeLimits(const CodeLimits& limits) {
  std::lock_guard lock(mutex_);
  codeLimits_ = limits;
  codeBuckets_.clear();
}

std::optional<std::string> ScoreStore::issueCode(const std::string& name, int score, int course,
                                                 const std::string& address, std::string* limited) {
  IssuedCode issued = issueCode(CodeRequest{name, score, course, address, {}});
  if (limited) *limited = std::move(issued.limited);
  return issued.code;
}

ScoreStore::IssuedCode ScoreStore::issueCode(const CodeRequest& request) {
  storeFailure.clear();
  IssuedCode result;
  if (!ok()) return result;
  std::lock_guard lock(mutex_);
  auto limit = [&](std::string why) {
    result.limited = std::move(why);
    return result;
  };
  const bool keyed = !request.roundKey.empty();
  std::optional<Write> write;
  if (keyed) {
    // The round already has a code: the same one, whatever the bounds.
    write.emplace(*this);
    if (!write->began()) return result;
    const auto same = [&](Statement& row) {
      return row.text(1) == request.name && row.integer(2) == request.score && row.integer(3) == request.course;
    };
    Statement kept(db_, "SELECT code, name, score, course FROM rounds WHERE roundkey = ?");
    kept.bind(1, request.roundKey);
    if (kept.row("looking the round's key up among the rounds")) {
      if (!same(kept)) {
        result.refused = kRoundKeptElsewhere;
        return result;
      }
      result.code = kept.text(0);
      return result;
    }
    if (kept.failed()) return result;
    Statement waiting(db_,
                      "SELECT code, name, score, course FROM codes WHERE roundkey = ? AND issued > ?"
                      " AND NOT EXISTS (SELECT 1 FROM rounds WHERE rounds.code = codes.code) ORDER BY issued DESC");
    waiting.bind(1, request.roundKey).bind(2, now() - kCodeLifetime);
    while (waiting.row("looking the round's key up among the codes")) {
      if (same(waiting)) {
        result.code = waiting.text(0);
        return result;
      }
    }
    if (waiting.failed()) return result;
  }
  if (!request.address.empty()) {
    // A bucket per address: `burst` codes at once, refilled at `perSecond`. Full buckets are
    // forgotten now and then, so that many addresses cannot fill memory.
    const auto at = std::chrono::steady_clock::now();
    if (codeBuckets_.size() > 10000) {
      for (auto it = codeBuckets_.begin(); it != codeBuckets_.end();) {
        const double seconds = std::chrono::duration<double>(at - it->second.at).count();
        it = it->second.tokens + seconds * codeLimits_.perSecond >= codeLimits_.burst ? codeBuckets_.erase(it)
                                                                                       : std::next(it);
      }
    }
    auto [bucket, added] = codeBuckets_.try_emplace(request.address, Bucket{codeLimits_.burst, at});
    Bucket& b = bucket->second;
    b.tokens = std::min(codeLimits_.burst,
                        b.tokens + std::chrono::duration<double>(at - b.at).count() * codeLimits_.perSecond);
    b.at = at;
    if (b.tokens < 1) return limit("too many codes from this address in a short time");
    b.tokens -= 1;
  }
  // Every code is read from the random source afresh, so no number of codes seen tells anything
  // about another one.
  unsigned char bytes[kCodeBytes];
  if (!random_(bytes, sizeof bytes)) {
    storeFailure = "the random source failed";
    return result;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string code;
  for (const unsigned char b : bytes) {
    code += kHex[b >> 4];
    code += kHex[b & 0xf];
  }
  if (!write) write.emplace(*this);
  if (!write->began()) return result;
  // Codes issued in the last day that no round has used, up to the bound (or one over it).
  const std::optional<std::string> from =
      request.address.empty() ? std::nullopt : std::optional<std::string>(request.address);
  auto unused = [&](const char* where, bool byName, bool byAddress, int bound) -> std::optional<int> {
    Statement count(db_, (std::string("SELECT COUNT(*) FROM (SELECT 1 FROM codes WHERE ") + where +
                          " issued > ?1 AND NOT EXISTS (SELECT 1 FROM rounds WHERE rounds.code = codes.code)"
                          " LIMIT ?2)")
                             .c_str());
    count.bind(1, now() - kCodeLifetime).bind(2, bound + 1);
    if (byName) count.bind(3, request.name);
    if (byAddress && from) count.bind(4, *from);  // unbound: NULL, the codes asked for with no address
    if (!count.row("counting unused codes")) return std::nullopt;
    return static_cast<int>(count.integer(0));
  };
  if (from) {
    const auto n = unused("address = ?4 AND", false, true, codeLimits_.unusedPerAddress);
    if (!n) return result;
    if (*n >= codeLimits_.unusedPerAddress)
      return limit(std::to_string(*n) + " codes from this address not used by a round yet");
  }
  // Per name and address: codes a stranger holds for a name never keep its player from theirs.
  const auto forName = unused("name = ?3 AND address IS ?4 AND", true, true, codeLimits_.unusedPerName);
  if (!forName) return result;
  if (*forName >= codeLimits_.unusedPerName)
    return limit(std::to_string(*forName) + " codes for this name from this address not used by a round yet");
  {
    // Used or not, so that the count reads the index alone: a group's server issues a few hundred.
    Statement count(db_, "SELECT COUNT(*) FROM (SELECT 1 FROM codes WHERE issued > ? LIMIT ?)");
    count.bind(1, now() - kCodeLifetime).bind(2, codeLimits_.issuedInAll + 1);
    if (!count.row("counting the day's codes")) return result;
    if (count.integer(0) >= codeLimits_.issuedInAll)
      return limit(std::to_string(count.integer(0)) + " codes issued in the last day");
  }
  {
    Statement insert(db_,
                     "INSERT INTO codes (code, name, score, course, issued, address, roundkey)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, code).bind(2, request.name).bind(3, request.score).bind(4, request.course).bind(5, now());
    if (from) insert.bind(6, *from);
    if (keyed) insert.bind(7, request.roundKey);
    if (!insert.run("storing a code")) return result;
  }
  if (keyed) {
    // The round's earlier code, for another name, score or course (or expired), is dropped: the
    // round has one code waiting at a time.
    Statement drop(db_,
                   "DELETE FROM codes WHERE roundkey = ? AND code <> ?"
                   " AND NOT EXISTS (SELECT 1 FROM rounds WHERE rounds.code = codes.code)");
    drop.bind(1, request.roundKey).bind(2, code);
    if (!drop.run("dropping the round's earlier code")) return result;
  }
  // Codes are kept a week (a round sent again within it is recognised by its code in `rounds`
  // anyway); old ones are pruned once a minute, not on every request.
  const bool prune = now() - lastPrune_ >= 60;
  if (prune) {
    Statement old(db_, "DELETE FROM codes WHERE issued < ?");
    old.bind(1, now() - 7 * kCodeLifetime);
    if (!old.run("pruning old codes")) return result;
  }
  if (!write->commit()) return result;
  if (prune) lastPrune_ = now();
  result.code = std::move(code);
  return result;
}

std::string ScoreStore::recordRound(const RoundRecord& round) {
  storeFailure.clear();
  if (!ok()) return "no database";
  std::lock_guard lock(mutex_);
  Write write(*this);
  if (!write.began()) return kNotStored;
  // A code is used once: the same round sent again (the second board script, or a retry after a
  // lost answer) is answered as stored and changes nothing; any other round with it is refused.
  // This is looked at first, so a retry is answered the same once the code has expired.
  Statement stored(db_, "SELECT name, score, course, diff, macos IS NULL FROM rounds WHERE code = ?");
  stored.bind(1, round.code);
  if (stored.row("looking the code up among the rounds")) {
    if (stored.text(0) != round.name || stored.integer(1) != round.score || stored.integer(2) != round.course ||
        stored.integer(3) != round.diff)
      return std::string(kCodeUsed);
    const bool machineMissing = stored.integer(4) != 0;
    stored.reset();
    // The machine fields are written once, by the first board script; never rewritten.
    if (round.withMachine && machineMissing) {
      Statement machine(db_, "UPDATE rounds SET macos = ?, speed = ?, video = ? WHERE code = ? AND macos IS NULL");
      machine.bind(1, round.macos).bind(2, static_cast<std::int64_t>(round.speed)).bind(3, round.video);
      machine.bind(4, round.code);
      if (!machine.run("storing the machine fields")) return kNotStored;
    }
    return write.commit() ? std::string() : std::string(kNotStored);
  }
  if (stored.failed()) return kNotStored;
  Statement code(db_, "SELECT name, score, course, issued, roundkey FROM codes WHERE code = ?");
  code.bind(1, round.code);
  if (!code.row("looking the code up")) return code.failed() ? kNotStored : std::string(kUnknownCode);
  if (code.text(0) != round.name || code.integer(1) != round.score || code.integer(2) != round.course)
    return std::string(kCodeForAnotherRound);
  if (now() - code.integer(3) > kCodeLifetime) return std::string(kCodeExpired);
  const std::string key = code.text(4);
  code.reset();
  if (!key.empty()) {
    // The round's key has one round: a code issued for it is never answered while another holds
    // it, so this is a round kept under another code, never stored twice.
    Statement kept(db_, "SELECT 1 FROM rounds WHERE roundkey = ?");
    kept.bind(1, key);
    if (kept.row("looking the round's key up")) return kRoundKeptElsewhere;
    if (kept.failed()) return kNotStored;
  }
  Statement insert(db_,
                   "INSERT INTO rounds (code, name, score, course, diff, played, version, macos, speed, video, roundkey)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, round.code).bind(2, round.name).bind(3, round.score).bind(4, round.course).bind(5, round.diff);
  insert.bind(6, now()).bind(7, round.version);
  if (round.withMachine)
    insert.bind(8, round.macos).bind(9, static_cast<std::int64_t>(round.speed)).bind(10, round.video);
  if (!key.empty()) insert.bind(11, key);
  if (!insert.run("storing the round")) return kNotStored;
  return write.commit() ? std::string() : std::string(kNotStored);
}

std::string ScoreStore::recordHoles(const HoleResults& holes, int source) {
  storeFailure.clear();
  if (!ok()) return "no database";
  std::lock_guard lock(mutex_);
  Write write(*this);
  if (!write.began()) return kNotStored;
  if (!holes.code.empty()) {
    // With a code the results belong to that round and are kept once, however often they are sent.
    Statement code(db_, "SELECT course FROM codes WHERE code = ?");
    code.bind(1, holes.code);
    if (!code.row("looking the code up")) return code.failed() ? kNotStored : std::string(kUnknownCode);
    if (code.integer(0) != holes.course) return std::string(kCodeForAnotherRound);
  }
  Statement insert(db_,
                   "INSERT OR IGNORE INTO holes (source, course, hole, par, strokes, played, code)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (int h = 0; h < 18; ++h) {
    insert.reset();
    insert.bind(1, source).bind(2, holes.course).bind(3, h + 1).bind(4, holes.pars[static_cast<size_t>(h)]);
    insert.bind(5, holes.strokes[static_cast<size_t>(h)]).bind(6, now());
    if (!holes.code.empty()) insert.bind(7, holes.code);
    if (!insert.run("storing hole results")) return kNotStored;
  }
  insert.reset();
  return write.commit() ? std::string() : std::string(kNotStored);
}

std::string ScoreStore::recordTournamentRound(const std::string& name, int score, int id, int round) {
  storeFailure.clear();
  if (!ok()) return "no database";
  if (round < 1 || round > 4) return "round";
  std::lock_guard lock(mutex_);
  Write write(*this);
  if (!write.began()) return kNotStored;
  Statement find(db_, "SELECT closes FROM tournaments WHERE id = ?");
  find.bind(1, id);
  if (!find.row("looking the tournament up")) return find.failed() ? kNotStored : "no such tournament";
  const auto closes = parseIsoDate(find.text(0));
  find.reset();
  if (!closes || now() >= *closes) return "tournament closed";
  Statement same(db_, "SELECT score FROM tournament_rounds WHERE tournament = ? AND name = ? AND round = ?");
  same.bind(1, id).bind(2, name).bind(3, round);
  if (same.row("looking the round up")) {
    // The same round sent again (a retry after a lost answer) is answered as stored.
    return same.integer(0) == score ? std::string() : std::string("round already played");
  }
  if (same.failed()) return kNotStored;
  // A round's score is the player's running total of the tournament so far, so it never falls
  // below the total of the round before it.
  Statement played(db_,
                   "SELECT COUNT(*), (SELECT score FROM tournament_rounds WHERE tournament = ?1 AND name = ?2"
                   " ORDER BY round DESC LIMIT 1) FROM tournament_rounds WHERE tournament = ?1 AND name = ?2");
  played.bind(1, id).bind(2, name);
  if (!played.row("counting the rounds played")) return kNotStored;
  const auto count = played.integer(0), total = played.integer(1);
  played.reset();
  if (count >= 4) return "all four rounds played";
  if (round != count + 1) return "round " + std::to_string(count + 1) + " comes next";
  if (round > 1 && score < total)
    return "score " + std::to_string(score) + " is below the running total " + std::to_string(total) +
           " of round " + std::to_string(round - 1);
  Statement insert(db_,
                   "INSERT INTO tournament_rounds (tournament, name, round, score, played) VALUES (?, ?, ?, ?, ?)");
  insert.bind(1, id).bind(2, name).bind(3, round).bind(4, score).bind(5, now());
  if (!insert.run("storing the tournament round")) return kNotStored;
  return write.commit() ? std::string() : std::string(kNotStored);
}

std::optional<int> ScoreStore::addTournament(const Tournament& t) {
  storeFailure.clear();
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Write write(*this);
  if (!write.began()) return std::nullopt;
  Statement insert(db_, "INSERT INTO tournaments (course, par, diff, closes) VALUES (?, ?, ?, ?)");
  insert.bind(1, t.course).bind(2, t.par).bind(3, t.difficulty).bind(4, t.closing);
  if (!insert.run("storing the tournament")) return std::nullopt;
  const auto id = static_cast<int>(sqlite3_last_insert_rowid(db_));
  insert.reset();
  if (!write.commit()) return std::nullopt;
  return id;
}

std::optional<Tournament> ScoreStore::currentTournament() {
  storeFailure.clear();
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT id, course, par, diff, closes FROM tournaments ORDER BY id DESC LIMIT 1");
  if (!find.row("reading the current tournament")) return std::nullopt;
  return Tournament{static_cast<int>(find.integer(0)), static_cast<int>(find.integer(1)),
                    static_cast<int>(find.integer(2)), static_cast<int>(find.integer(3)), find.text(4)};
}

std::optional<Tournament> ScoreStore::tournament(int id) {
  storeFailure.clear();
  if (!ok()) return std::nullopt;
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT id, course, par, diff, closes FROM tournaments WHERE id = ?");
  find.bind(1, id);
  if (!find.row("reading the tournament")) return std::nullopt;
  return Tournament{static_cast<int>(find.integer(0)), static_cast<int>(find.integer(1)),
                    static_cast<int>(find.integer(2)), static_cast<int>(find.integer(3)), find.text(4)};
}

std::optional<std::string> ScoreStore::boardText(int course, int diff, int period) {
  storeFailure.clear();
  if (!ok()) {
    storeFailure = "no database";
    return std::nullopt;
  }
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
  std::string text;
  int place = 0;
  while (select.row("reading a board")) {
    // Built whole, never in a buffer of a set size: a name is as long as its bytes are.
    std::string score = std::to_string(select.integer(0));
    if (score.size() < 2) score += ' ';
    text += score + ' ' + select.text(1) + ' ' + dayText(static_cast<std::time_t>(select.integer(2))) + "\n#" +
            std::to_string(++place) + '\n';
  }
  // A board that could not be read whole is not an empty board.
  if (select.failed()) return std::nullopt;
  return text.empty() ? std::string(kEmptyAnswer) : text;
}

std::optional<std::string> ScoreStore::standingsText(const Tournament& t) {
  storeFailure.clear();
  if (!ok()) {
    storeFailure = "no database";
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  struct Row {
    std::string name;
    int played = 0, strokes = 0;
    std::time_t last = 0;
    long long underPar() const { return static_cast<long long>(played) * par - strokes; }
    int par = 0;
  };
  std::vector<Row> rows;
  // Each round holds the player's running total so far (as the game sends it, and as every
  // stored round has always held it): the latest round's is the player's total.
  Statement select(db_,
                   "SELECT name, COUNT(*), (SELECT score FROM tournament_rounds AS latest"
                   " WHERE latest.tournament = rounds.tournament AND latest.name = rounds.name"
                   " ORDER BY latest.round DESC LIMIT 1), MAX(played)"
                   " FROM tournament_rounds AS rounds WHERE tournament = ? GROUP BY name");
  select.bind(1, t.id);
  while (select.row("reading the standings")) {
    Row row;
    row.name = select.text(0);
    row.played = static_cast<int>(select.integer(1));
    row.strokes = static_cast<int>(select.integer(2));
    row.last = static_cast<std::time_t>(select.integer(3));
    row.par = t.par;
    rows.push_back(row);
  }
  if (select.failed()) return std::nullopt;
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.underPar() != b.underPar()) return a.underPar() > b.underPar();
    if (a.played != b.played) return a.played > b.played;
    return a.name < b.name;
  });
  if (rows.size() > 100) rows.resize(100);
  std::string text;
  for (const Row& row : rows)
    text += std::to_string(4 - row.played) + ' ' + std::to_string(row.strokes) + ' ' + row.name + ' ' +
            dayText(row.last) + '\n';
  return text.empty() ? std::string(kEmptyAnswer) : text;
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
