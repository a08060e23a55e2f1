// The score store when the database fails under it: a full disk, a file it may not write, pages
// zeroed, another program holding the write lock. Nothing is answered OK that was not committed,
// nothing that could not be read is answered as an empty board, and every 500 is logged with its
// cause. Faults are injected at the store's seam: an SQLite file system layered over the real one
// (registered as the default for the test's duration), so that no test needs a disk of its own.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/web/web_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;
using Query = std::multimap<std::string, std::string>;
using scoreserver::answer;

// The real file system with two faults that can be switched on: every write fails as on a full
// disk, or the main database file is opened for reading only (as SQLite does when the file is
// write-protected, whoever runs the test).
struct FaultyFiles {
  static inline std::atomic<bool> diskFull{false};
  static inline std::atomic<bool> readOnlyFile{false};
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};

  struct File {
    sqlite3_file base;
    sqlite3_io_methods methods;  // the real file's, with writes that can fail
    sqlite3_file* inner;         // the real file's, allocated behind this struct
  };

  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    if (readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
      if (outFlags == nullptr) outFlags = &flags;
    }
    const int result = real->xOpen(real, name, file->inner, flags, outFlags);
    if (result == SQLITE_OK && readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) != 0 && outFlags != nullptr)
      *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    if (file->inner->pMethods == nullptr) {
      file->base.pMethods = nullptr;
      return result;
    }
    sqlite3_io_methods& methods = file->methods;
    methods = *file->inner->pMethods;
    methods.xClose = [](sqlite3_file* g) { return inner(g)->pMethods->xClose(inner(g)); };
    methods.xRead = [](sqlite3_file* g, void* data, int n, sqlite3_int64 at) {
      return inner(g)->pMethods->xRead(inner(g), data, n, at);
    };
    methods.xWrite = [](sqlite3_file* g, const void* data, int n, sqlite3_int64 at) {
      if (diskFull) return SQLITE_FULL;
      return inner(g)->pMethods->xWrite(inner(g), data, n, at);
    };
    methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 size) { return inner(g)->pMethods->xTruncate(inner(g), size); };
    methods.xSync = [](sqlite3_file* g, int flags) { return inner(g)->pMethods->xSync(inner(g), flags); };
    methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* size) { return inner(g)->pMethods->xFileSize(inner(g), size); };
    methods.xLock = [](sqlite3_file* g, int level) { return inner(g)->pMethods->xLock(inner(g), level); };
    methods.xUnlock = [](sqlite3_file* g, int level) { return inner(g)->pMethods->xUnlock(inner(g), level); };
    methods.xCheckReservedLock = [](sqlite3_file* g, int* out) {
      return inner(g)->pMethods->xCheckReservedLock(inner(g), out);
    };
    methods.xFileControl = [](sqlite3_file* g, int op, void* arg) {
      return inner(g)->pMethods->xFileControl(inner(g), op, arg);
    };
    methods.xSectorSize = [](sqlite3_file* g) { return inner(g)->pMethods->xSectorSize(inner(g)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* g) {
      return inner(g)->pMethods->xDeviceCharacteristics(inner(g));
    };
    methods.xShmMap = [](sqlite3_file* g, int page, int size, int extend, void volatile** out) {
      return inner(g)->pMethods->xShmMap(inner(g), page, size, extend, out);
    };
    methods.xShmLock = [](sqlite3_file* g, int offset, int n, int flags) {
      return inner(g)->pMethods->xShmLock(inner(g), offset, n, flags);
    };
    methods.xShmBarrier = [](sqlite3_file* g) { inner(g)->pMethods->xShmBarrier(inner(g)); };
    methods.xShmUnmap = [](sqlite3_file* g, int remove) { return inner(g)->pMethods->xShmUnmap(inner(g), remove); };
    methods.iVersion = std::min(methods.iVersion, 2);  // no memory-mapped reads: every read goes through xRead
    file->base.pMethods = &methods;
    return result;
  }

  // Registered as the default file system while it lives.
  FaultyFiles() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "faulty";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = &FaultyFiles::open;
    sqlite3_vfs_register(&vfs, 1);
  }
  ~FaultyFiles() {
    diskFull = false;
    readOnlyFile = false;
    sqlite3_vfs_register(real, 1);
    sqlite3_vfs_unregister(&vfs);
  }
};

constexpr std::time_t kDec12 = 1797076800;  // 2026-12-12T12:00:00Z

struct Store {
  explicit Store(const std::string& name)
      : dir(testsupport::freshDir(name)), file((dir / "scores.sqlite").string()),
        store(std::make_unique<scoreserver::ScoreStore>(file, [] { return kDec12; })) {}
  std::filesystem::path dir;
  std::string file;
  std::unique_ptr<scoreserver::ScoreStore> store;

  scoreserver::Answer get(const std::string& path, const Query& query) { return answer(*store, path, query); }
  std::string code(const std::string& name, int score, int course) {
    const auto a = get("/Tarnwick2/hashexample.php",
                       {{"name", name}, {"score", std::to_string(score)}, {"course", std::to_string(course)}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body.substr(0, a.body.find('\n'));
  }
};

// Every write of every script, for a round of name Jo (score 70, course 5) with `code` and a
// tournament with id 1.
std::vector<std::pair<std::string, Query>> everyWrite(const std::string& code) {
  std::string pars, strokes;
  Query holes2 = {{"course", "5"}, {"code", code}};
  for (int h = 1; h <= 18; ++h) {
    pars += (h > 1 ? "-" : "") + std::string("4");
    strokes += (h > 1 ? "-" : "") + std::string("5");
    holes2.emplace("pars" + std::to_string(h), "4");
    holes2.emplace("scores" + std::to_string(h), "5");
  }
  const Query round = {{"name", "Jo"}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"},
                       {"version", "2.36"}};
  Query machine = round;
  machine.emplace("macos", "4096");
  machine.emplace("speed", "2000000000");
  machine.emplace("video", "GL");
  return {
      {"/Tarnwick2/hashexample.php", {{"name", "Al"}, {"score", "71"}, {"course", "5"}}},
      {"/Tarnwick2/newhighscore2.php", round},
      {"/Tarnwick2/newhighscore.php", machine},  // after newhighscore2: the machine fields' update
      {"/Tarnwick2/hardholes.php", {{"course", "5"}, {"pars", pars}, {"scores", strokes}, {"code", code}}},
      {"/Tarnwick2/hardholes2.php", holes2},
      {"/Tarnwick2/tournament.php", {{"name", "Jo"}, {"score", "72"}, {"id", "1"}, {"round", "1"}}},
  };
}

int tableCount(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return n;
}

// Everything every script stores, as another program sees it.
std::string contents(const std::string& file) {
  return std::to_string(tableCount(file, "SELECT COUNT(*) FROM codes")) + " codes, " +
         std::to_string(tableCount(file, "SELECT COUNT(*) FROM rounds")) + " rounds, " +
         std::to_string(tableCount(file, "SELECT COUNT(*) FROM rounds WHERE macos IS NOT NULL")) +
         " with machine, " + std::to_string(tableCount(file, "SELECT COUNT(*) FROM holes")) + " holes, " +
         std::to_string(tableCount(file, "SELECT COUNT(*) FROM tournament_rounds")) + " tournament rounds";
}

// A full disk: every script answers 500 (worth sending again) and stores nothing; once there is
// room again the same requests are stored and answered OK.
TEST(ScoreStoreFaults, OnAFullDiskNothingIsAnsweredOk) {
  FaultyFiles files;
  Store s("store-full-disk");
  ASSERT_TRUE(s.store->addTournament({0, 5, 63, 1, "2027-01-31T18:00:00Z"}).has_value());
  const std::string code = s.code("Jo", 70, 5);
  const auto writes = everyWrite(code);
  const std::string before = contents(s.file);

  FaultyFiles::diskFull = true;
  for (const auto& [path, query] : writes) {
    const auto a = s.get(path, query);
    EXPECT_EQ(a.status, 500) << path << ": " << a.body;
    EXPECT_NE(a.cause.find("full"), std::string::npos) << path << ": " << a.cause;
  }
  // The machine fields of a round already stored are an update: full too.
  FaultyFiles::diskFull = false;
  ASSERT_EQ(s.get(writes[1].first, writes[1].second).status, 200);
  const std::string withRound = contents(s.file);
  FaultyFiles::diskFull = true;
  EXPECT_EQ(s.get(writes[2].first, writes[2].second).status, 500);
  FaultyFiles::diskFull = false;
  EXPECT_EQ(contents(s.file), withRound) << "before: " << before;

  for (const auto& [path, query] : writes) EXPECT_EQ(s.get(path, query).status, 200) << path;
  EXPECT_EQ(contents(s.file), "2 codes, 1 rounds, 1 with machine, 36 holes, 1 tournament rounds");
}

// A file the server may not write is refused at start with the reason, not served until the
// first submission fails.
TEST(ScoreStoreFaults, AFileThatCannotBeWrittenIsRefusedAtStart) {
  const auto dir = testsupport::freshDir("store-read-only");
  const std::string file = (dir / "scores.sqlite").string();
  { scoreserver::ScoreStore made(file); }
  {
    FaultyFiles files;
    FaultyFiles::readOnlyFile = true;
    scoreserver::ScoreStore store(file);
    EXPECT_FALSE(store.ok());
    EXPECT_NE(store.error().find("read-only"), std::string::npos) << store.error();
  }
  // The same with the file's own permissions, where they bind (not for root).
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  std::ofstream probe(file, std::ios::app);
  if (!probe) {
    scoreserver::ScoreStore store(file);
    EXPECT_FALSE(store.ok());
    EXPECT_NE(store.error().find("read-only"), std::string::npos) << store.error();
  }
  probe.close();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// SQLite creates its log beside the database: a folder that cannot be written is said to be
// the fault, not the database (which it would otherwise call damaged or read-only at its first
// read). Whether a folder can be written is asked of the system, which answers for this process;
// root writes any folder it may, so the check is also injected.
TEST(ScoreStoreFaults, AFolderThatCannotBeWrittenIsToldAsSuch) {
  const auto dir = testsupport::freshDir("store-read-only-folder");
  const std::string file = (dir / "scores.sqlite").string();
  const std::string folder = std::filesystem::absolute(dir).lexically_normal().string();
  const auto never = [](const std::string&) { return false; };
  EXPECT_EQ(scoreserver::folderProblem(file, never),
            "the folder " + folder + " cannot be written (the database needs to create files beside it)");
  EXPECT_EQ(scoreserver::folderProblem((dir / "a" / ".." / "scores.sqlite").string(), never),
            scoreserver::folderProblem(file, never));
  EXPECT_EQ(scoreserver::folderProblem(":memory:", never), "");
  EXPECT_EQ(scoreserver::folderProblem(file), "");
  EXPECT_EQ(scoreserver::folderProblem((dir / "none" / "scores.sqlite").string()),
            "the folder " + folder + "/none does not exist");
  { scoreserver::ScoreStore made(file); }
  // The real folder, where its permissions bind (not for root): the file can be written, the folder not.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool binds = !std::ofstream(dir / "probe");
  if (binds) {
    scoreserver::ScoreStore store(file);
    EXPECT_FALSE(store.ok());
    EXPECT_EQ(store.error(), scoreserver::folderProblem(file, never));
  }
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  scoreserver::ScoreStore store(file);
  EXPECT_TRUE(store.ok()) << store.error();
}

// Zeroes every page of the file but the first (the schema): the rows and indexes are gone.
void zeroPagesAfterTheFirst(const std::string& file) {
  const auto size = std::filesystem::file_size(file);
  ASSERT_GT(size, 4 * 4096u);
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  const std::string zeros(4096, '\0');
  for (std::uintmax_t at = 4096; at < size; at += 4096) {
    f.seekp(static_cast<std::streamoff>(at));
    f.write(zeros.data(), 4096);
  }
}

void fillBoard(scoreserver::ScoreStore& store, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    const std::string name = "Player" + std::to_string(i);
    const auto code = store.issueCode(name, 60 + i % 30, 5);
    ASSERT_TRUE(code.has_value());
    scoreserver::RoundRecord round;
    round.name = name;
    round.score = 60 + i % 30;
    round.course = 5;
    round.code = *code;
    round.version = "2.36";
    ASSERT_EQ(store.recordRound(round), "");
  }
}

// A database with zeroed pages is refused at start with what the check found; one damaged while
// served answers 500 for the board it cannot read (logged with the cause), never an empty board.
TEST(ScoreStoreFaults, ZeroedPagesAreNeverServedAsEmptyBoards) {
  const auto dir = testsupport::freshDir("store-zeroed");
  const std::string file = (dir / "scores.sqlite").string();
  {
    scoreserver::ScoreStore store(file, [] { return kDec12; });
    fillBoard(store, 200);
  }
  const auto copy = dir / "copy.sqlite";
  std::filesystem::copy_file(file, copy);
  zeroPagesAfterTheFirst(file);
  {
    scoreserver::ScoreStore store(file);
    EXPECT_FALSE(store.ok());
    EXPECT_NE(store.error().find("damaged"), std::string::npos) << store.error();
  }

  // Damaged after the start: the server's readers meet the zeroed pages.
  std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  scoreserver::ScoreStore store(file, [] { return kDec12; });
  ASSERT_TRUE(store.ok()) << store.error();
  zeroPagesAfterTheFirst(file);
  std::mutex logLock;
  std::vector<std::string> log;
  scoreserver::setLogSink([&](const std::string& line) {
    std::lock_guard guard(logLock);
    log.push_back(line);
  });
  {
    scoreserver::ScoreServer server(store, scoreserver::ServerLimits{});
    const int port = server.start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    auto client = platform::makeCurlWebClient({5000ms, 5000ms, 64 * 1024});
    const auto board = client->get("http://127.0.0.1:" + std::to_string(port) + "/Tarnwick2/Highscores5.txt");
    EXPECT_EQ(board.status, 500) << board.body;
    EXPECT_EQ(board.body.find("/empty"), std::string::npos);
  }
  scoreserver::setLogSink({});
  std::lock_guard guard(logLock);
  int logged = 0;
  for (const auto& line : log)
    if (line.find("answered 500 to /Tarnwick2/Highscores5.txt: reading a board: ") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 1) << (log.empty() ? "nothing logged" : log.back());
}

// Another program holding the write lock (BEGIN IMMEDIATE): every write waits for it the same
// way, up to the write wait, then gives up (the server answers 503) having stored nothing; none
// fails at once.
TEST(ScoreStoreFaults, EveryWriteWaitsForALockHeldElsewhere) {
  Store s("store-busy");
  ASSERT_TRUE(s.store->addTournament({0, 5, 63, 1, "2027-01-31T18:00:00Z"}).has_value());
  const std::string code = s.code("Jo", 70, 5);
  const auto writes = everyWrite(code);
  ASSERT_EQ(s.get(writes[1].first, writes[1].second).status, 200);  // the round, so that newhighscore updates
  const std::string before = contents(s.file);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(s.file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const auto& [path, query] : writes) {
    s.store->setWriteWait(300ms);
    const auto start = std::chrono::steady_clock::now();
    const auto a = s.get(path, query);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(a.status, 500) << path << ": " << a.body;
    EXPECT_TRUE(s.store->gaveUpWaiting()) << path;
    EXPECT_GE(waited, 250ms) << path << " gave up without waiting";
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(contents(s.file), before);
  for (const auto& [path, query] : writes) {
    s.store->setWriteWait(2000ms);
    EXPECT_EQ(s.get(path, query).status, 200) << path;
  }
}

}  // namespace

namespace {

// Over HTTP: the board script and a tournament round sent while another program holds the write
// lock wait for it (up to the write wait) and are answered 503, never 500 at once.
TEST(ScoreStoreFaults, RoundsSentWhileTheDatabaseIsBusyAreAnswered503AfterTheWait) {
  const auto dir = testsupport::freshDir("store-busy-http");
  const std::string file = (dir / "scores.sqlite").string();
  scoreserver::ScoreStore store(file, [] { return kDec12; });
  ASSERT_TRUE(store.addTournament({0, 5, 63, 1, "2027-01-31T18:00:00Z"}).has_value());
  const auto code = store.issueCode("Jo", 70, 5);
  ASSERT_TRUE(code.has_value());
  scoreserver::ServerLimits limits;
  limits.writeWait = 400ms;
  scoreserver::ScoreServer server(store, limits);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/Tarnwick2/";

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto client = platform::makeCurlWebClient({5000ms, 5000ms, 64 * 1024});
  for (const std::string& path : {"newhighscore2.php?name=Jo&score=70&course=5&code=" + *code + "&diff=0&version=2.36",
                                 std::string("tournament.php?name=Jo&score=72&id=1&round=1")}) {
    const auto start = std::chrono::steady_clock::now();
    const auto a = client->get(base + path);
    EXPECT_EQ(a.status, 503) << path << ": " << a.body;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << path << " gave up without waiting";
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(client->get(base + "newhighscore2.php?name=Jo&score=70&course=5&code=" + *code + "&diff=0&version=2.36").status,
            200);
  EXPECT_EQ(client->get(base + "tournament.php?name=Jo&score=72&id=1&round=1").status, 200);
}

}  // namespace
