// The score server's data: submission codes, rounds, hole results and tournaments in one SQLite
// file, and the texts of the boards and standings computed from them. Every statement is
// prepared with bound values; one connection, used under one lock. Readers of their own
// (openReader) answer the boards beside it: in WAL mode a reader never waits for a writer.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "names/player_name.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scoreserver {

using Clock = std::function<std::time_t()>;
// Fills a buffer with unpredictable bytes; false when it cannot. The default reads the operating
// system's cryptographic source (getrandom) for every code.
using RandomSource = std::function<bool(unsigned char* bytes, size_t size)>;
bool systemRandom(unsigned char* bytes, size_t size);

// Checks on what players send; names by the rule the game shares (names/player_name.h).
using names::judgeName;
using names::NameJudgement;
using names::normalisedName;
using names::validName;
using names::validUtf8;
bool validCourse(int course);              // 0-99 except 98 (a course at random has no board)
bool validRoundKey(std::string_view key);  // 1-40 characters of [0-9a-z]
std::optional<int> wholeNumber(std::string_view text, int low, int high);
// Decimal digits only; nullopt when the value does not fit in 64 bits.
std::optional<std::uint64_t> unsignedNumber(std::string_view text);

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
  std::string code;  // the round's submission code, when the game sent it: kept once per code
  std::array<int, 18> pars{};
  std::array<int, 18> strokes{};
};

struct Tournament {
  int id = 0, course = 0, par = 0, difficulty = 0;
  std::string closing;  // ISO 8601, UTC
};

class ScoreStore {
 public:
  // Opens (creating when needed) the database file; ok() says whether it worked, error() why
  // not: it cannot be opened, cannot be written (a read-only file or folder), or is damaged (its
  // pages are checked at once, for kCheckTime at most; notice() says when the check was cut short).
  explicit ScoreStore(const std::string& file, Clock clock = {}, RandomSource random = {});
  static constexpr std::chrono::seconds kCheckTime{10};
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& notice() const { return notice_; }
  // Why this thread's last call into a store failed (a write not stored, a read not done): the
  // cause that goes into the log beside a 500. Empty when it did not fail.
  static const std::string& lastFailure();

  // A fresh submission code for a round about to be sent: kCodeBytes bytes of the random source
  // as lowercase hex digits. A player needs a code a round, so an address gets codes at a bounded
  // rate and holds a bounded number unused, in all and per name (codes a name holds from one
  // address never refuse another address), and the whole server issues a bounded number a day.
  //
  // A round that comes with its key (one per golfer of a round, the same however often the game
  // sends it) is kept once: while the key's round is stored, or a code for it waits unused, the
  // same name, score and course are answered that same code (counted against no bound), and
  // another name, score or course of a stored round is refused. An unused code for the key and
  // another name, score or course: a new code, the old one dropped.
  static constexpr size_t kCodeBytes = 16;
  struct CodeRequest {
    std::string name;
    int score = 0;
    int course = 0;
    std::string address;   // the client's (empty: not bounded by address)
    std::string roundKey;  // the round's key (empty: none)
  };
  struct IssuedCode {
    std::optional<std::string> code;  // nullopt: bounded, refused, or the database failed
    std::string limited;              // why it is bounded (send it again later)
    std::string refused;              // why it can never be given one
  };
  IssuedCode issueCode(const CodeRequest& request);
  // The same without a key: nullopt when bounded (`limited` says why) or when the database failed.
  std::optional<std::string> issueCode(const std::string& name, int score, int course,
                                       const std::string& address = {}, std::string* limited = nullptr);
  struct CodeLimits {
    int unusedPerName = 10;      // per name and address: issued in the last day and not used by a round
    int unusedPerAddress = 100;  // the same, per client address (a group behind one router)
    double burst = 60;           // codes an address may fetch at once ...
    double perSecond = 1;        // ... and then this many a second
    int issuedInAll = 20000;     // issued in the last day, used or not, all addresses together (a flood from many)
  };
  void setCodeLimits(const CodeLimits& limits);
  // Records a round for the boards; the code must have been issued for this name, score and
  // course in the last day, and serves one round only. The two board scripts (and any retry)
  // may send the same round again: it is kept once, and its machine fields are never rewritten.
  // Returns an empty string, or why the round was refused (isCodeRefusal() tells the refusals
  // of the code apart).
  std::string recordRound(const RoundRecord& round);
  // source 1: hardholes.php, 2: hardholes2.php. Returns an empty string or why not stored.
  std::string recordHoles(const HoleResults& holes, int source);
  // round 1-4, and the next one for that name (the same round with the same score again is
  // answered as stored).
  std::string recordTournamentRound(const std::string& name, int score, int id, int round);

  // Writes are done in one transaction each and answered as done only once it committed; a
  // failure is "not stored" (nullopt for the codes and tournaments), with lastFailure() saying why.
  // Reads give nullopt both for "none" and for a failure: lastFailure() is empty for "none".
  std::optional<int> addTournament(const Tournament& tournament);
  std::optional<Tournament> currentTournament();
  std::optional<Tournament> tournament(int id);

  // An empty board or standings says so with this line (a comment to every reader), so that the
  // game can tell it from an answer that lost its body.
  static constexpr std::string_view kEmptyAnswer = "/empty\n";

  // Board texts: up to 20 entries of two lines each, best (lowest) score first.
  // period < 0: all time; 0: this calendar month (UTC); N: N months earlier. nullopt when the
  // database could not be read (lastFailure() says why): never an empty or shortened board.
  std::optional<std::string> boardText(int course, int diff, int period);
  // Up to 100 lines "rounds-to-play strokes name date", best first; nullopt as boardText.
  std::optional<std::string> standingsText(const Tournament& tournament);

  int count(const char* table);  // for tests

  // A connection of its own to the same file, for reading only (boards, tournaments, standings),
  // with the same clock; nullptr when the file cannot be shared (an in-memory database) or the
  // connection cannot be opened (`why` says why, when given).
  std::unique_ptr<ScoreStore> openReader(std::string* why = nullptr) const;
  // Changes whenever another connection has changed the database (SQLite's data_version): a
  // reader's answers stay good while it is the same. Negative when it cannot be read.
  std::int64_t dataVersion();
  // How long a write waits for the database's write lock (held by another program, e.g.
  // sqlite3 during a repair) before it gives up; gaveUpWaiting() says whether the last
  // request gave up so (its answer said "not stored" because of it).
  void setWriteWait(std::chrono::milliseconds wait);
  bool gaveUpWaiting() const { return gaveUp_; }

 private:
  struct ReaderTag {};
  class Write;
  bool checkIntegrity();
  ScoreStore(ReaderTag, const std::string& file, Clock clock);
  static int busyWait(void* self, int attempt);
  bool exec(const char* sql);
  bool addColumn(const char* table, const char* column, const char* type);
  std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }

  sqlite3* db_ = nullptr;
  std::string error_;
  std::string notice_;
  Clock clock_;
  RandomSource random_;
  std::time_t lastPrune_ = 0;
  CodeLimits codeLimits_;
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point at;
  };
  std::map<std::string, Bucket> codeBuckets_;  // per address (under mutex_)
  std::mutex mutex_;
  std::atomic<long long> writeWaitMs_{5000};
  std::atomic<bool> gaveUp_{false};
  sqlite3_stmt* version_ = nullptr;  // PRAGMA data_version, kept prepared
  long long waited_ = 0;  // ms waited for the write lock by the statement under way (busyWait)
};

// Whether a refusal of recordRound or recordHoles is one of the code's: unknown, expired, issued
// for another round, or used by another round.
bool isCodeRefusal(std::string_view why);

// Why a database file cannot be served from the folder that holds it (empty when it can): SQLite
// creates its log and shared-memory files beside the database, so that folder must be writable.
// `writable` says whether a folder is (the default asks the system for this process).
std::string folderProblem(const std::string& file, const std::function<bool(const std::string&)>& writable = {});

// ISO 8601 dates of the tournaments ("2026-12-31T18:00:00Z" or "2026-12-31").
std::optional<std::time_t> parseIsoDate(std::string_view text);

}  // namespace scoreserver
