// The online services against the score server on 127.0.0.1: submissions, boards, tournaments,
// and a server that is down, slow or answers garbage.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "app/online/online_service.h"
#include "app/online/round_submitter.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "platform/atomic_file.h"
#include "tests/online/closed_port.h"
#include "tests/online/local_server_client.h"
#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;
using online::Board;
using online::BoardRequest;
using online::FetchStatus;
using online::OnlineService;

// For the server that answers too late: a time-out its late answer passes.
std::unique_ptr<platform::WebClient> quickClient() {
  return platform::makeCurlWebClient({500ms, 1000ms, 64 * 1024});
}

// Runs the service's deliveries until `done` holds (the worker's answers are bounded by its
// time-outs; the limit here only keeps a broken build from hanging).
template <typename Done>
bool pump(OnlineService& service, Done done) {
  for (int i = 0; i < 20000 && !done(); ++i) {
    service.poll();
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

online::RoundSubmission round(const std::string& name, int score) {
  online::RoundSubmission r;
  r.name = name;
  r.score = score;
  r.submittedScore = score;
  r.course = 5;
  r.gameMode = 2;
  r.osVersion = 1070;
  r.speedHz = 2400000000ULL;
  r.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  r.pars.fill(4);
  r.strokes.fill(4);
  return r;
}

class AgainstScoreServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    store = std::make_unique<scoreserver::ScoreStore>((dir / "scores.sqlite").string());
    ASSERT_TRUE(store->ok());
    server = std::make_unique<scoreserver::ScoreServer>(*store);
    const int port = server->start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    folder = dir / "Tarnwick";
    service = std::make_unique<OnlineService>(onlinetest::localServerClient(), "http://127.0.0.1:" + std::to_string(port), folder);
  }
  void TearDown() override {
    service.reset();
    server.reset();
  }

  online::SubmissionResult submit(const online::RoundSubmission& r) {
    std::optional<online::SubmissionResult> result;
    service->submitRound(r, [&](const online::SubmissionResult& s) { result = s; });
    EXPECT_TRUE(pump(*service, [&] { return result.has_value(); }));
    return result.value_or(online::SubmissionResult{});
  }
  online::BoardResult board(const BoardRequest& request) {
    std::optional<online::BoardResult> result;
    service->loadBoard(request, [&](const online::BoardResult& b) { result = b; });
    EXPECT_TRUE(pump(*service, [&] { return result.has_value(); }));
    return result.value_or(online::BoardResult{});
  }

  std::filesystem::path dir, folder;
  std::unique_ptr<scoreserver::ScoreStore> store;
  std::unique_ptr<scoreserver::ScoreServer> server;
  std::unique_ptr<OnlineService> service;
};

TEST_F(AgainstScoreServer, NormalRoundIsSubmittedAndThenShownOnItsBoards) {
  const auto sent = submit(round("Jo_Smith", 70));
  EXPECT_TRUE(sent.reachable);
  EXPECT_TRUE(sent.freshCode);
  ASSERT_EQ(sent.sent.size(), 5u);
  for (const auto& [path, status] : sent.sent) EXPECT_EQ(status, 200) << path;
  EXPECT_EQ(sent.code.size(), 32u);
  EXPECT_EQ(service->submissionCode(), sent.code);
  EXPECT_EQ(testsupport::readFile(folder / "lastscore.txt"), sent.code + "\n");
  EXPECT_EQ(store->count("rounds"), 1);
  EXPECT_EQ(store->count("holes"), 36);

  const auto allTime = board({Board::AllTime, 5, 2, 0});
  EXPECT_EQ(allTime.status, FetchStatus::Fresh) << allTime.error;
  ASSERT_EQ(allTime.board.entries.size(), 1u);
  EXPECT_EQ(allTime.board.entries[0].name, "Jo_Smith");
  EXPECT_EQ(allTime.board.entries[0].score, 70);
  const auto recent = board({Board::Recent, 5, 2, 0});
  EXPECT_EQ(recent.status, FetchStatus::Fresh);
  EXPECT_EQ(recent.board.entries.size(), 1u);
  EXPECT_EQ(board({Board::AllTime, 5, 1, 0}).board.entries.size(), 0u);
  // Each board in its own file; the all-time file still holds the all-time board.
  EXPECT_TRUE(online::parseBoard(testsupport::readFile(folder / "Highscores1-5.txt")).wellFormed);
  EXPECT_TRUE(std::filesystem::exists(folder / "recent-Highscores1-5.txt"));
  // An empty board that says so replaces the kept copy.
  EXPECT_EQ(testsupport::readFile(folder / "Highscores5.txt"), "/empty\n");
  EXPECT_EQ(sent.outcome, online::SubmissionOutcome::Sent);
  EXPECT_FALSE(std::filesystem::exists(folder / online::kUnsentRoundsFile));
  EXPECT_EQ(service->submissionNote(), "Your round was sent to the score server.");
}

TEST_F(AgainstScoreServer, SubmissionsRunAheadOfTheBoardPostedAfterThem) {
  std::optional<online::BoardResult> shown;
  int submitted = 0;
  service->submitRound(round("Jo", 70), [&](const auto&) { ++submitted; });
  service->submitRound(round("Al", 68), [&](const auto&) { ++submitted; });
  service->loadBoard({Board::AllTime, 5, 2, 0}, [&](const online::BoardResult& b) { shown = b; });
  ASSERT_TRUE(pump(*service, [&] { return shown.has_value(); }));
  EXPECT_EQ(submitted, 2);
  ASSERT_EQ(shown->board.entries.size(), 2u);
  EXPECT_EQ(shown->board.entries[0].name, "Al");
}

TEST_F(AgainstScoreServer, TournamentRoundFromAnnouncementToStandings) {
  ASSERT_TRUE(store->addTournament({0, 5, 72, 2, "2099-12-31T18:00:00Z"}));
  std::optional<online::CurrentTournamentResult> current;
  service->loadCurrentTournament([&](const auto& r) { current = r; });
  ASSERT_TRUE(pump(*service, [&] { return current.has_value(); }));
  EXPECT_EQ(current->status, FetchStatus::Fresh);
  ASSERT_TRUE(current->tournament);
  EXPECT_EQ(current->tournament->course, 5);
  EXPECT_EQ(current->tournament->difficulty, 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "current.txt"));

  auto r = round("Jo", 71);
  r.tournament = true;
  r.tournamentId = current->tournament->id;
  r.tournamentRound = 1;
  r.strokes.fill(4);
  r.submittedScore = 72;  // the card's sum
  const auto sent = submit(r);
  ASSERT_EQ(sent.sent.size(), 6u);
  EXPECT_EQ(sent.sent.back().first.rfind("/Tarnwick2/tournament.php?name=Jo&score=71&id=1&round=1", 0), 0u);
  EXPECT_EQ(sent.sent.back().second, 200);

  std::optional<online::StandingsResult> standings;
  service->loadStandings(current->tournament->id, [&](const auto& s) { standings = s; });
  ASSERT_TRUE(pump(*service, [&] { return standings.has_value(); }));
  EXPECT_EQ(standings->status, FetchStatus::Fresh);
  ASSERT_EQ(standings->standings.places.size(), 1u);
  const auto cells = online::standingCells(1, standings->standings.places[0], current->tournament->par);
  EXPECT_EQ(cells.name, "1. Jo");
  EXPECT_EQ(cells.rounds, "3");
  EXPECT_EQ(cells.score, "71      - 1");
  EXPECT_TRUE(std::filesystem::exists(folder / "tournament1.txt"));
}

// Two players sending round 1 of a tournament under one name: the second is not counted, and
// the player is told which round, under which name, and what to do; the boards still took it.
// Sent from this game both, the second is told as this game's own.
TEST_F(AgainstScoreServer, ATournamentRoundRefusedForItsNameIsToldInWords) {
  ASSERT_TRUE(store->addTournament({0, 5, 72, 2, "2099-12-31T18:00:00Z"}));
  auto first = round("Nobody", 70);
  first.tournament = true;
  first.tournamentId = 1;
  first.tournamentRound = 1;
  EXPECT_EQ(submit(first).outcome, online::SubmissionOutcome::Sent);
  EXPECT_EQ(service->tournamentRefusals(), 0);

  auto second = first;
  second.score = second.submittedScore = 66;
  // From another player's game.
  std::optional<online::SubmissionResult> answer;
  auto other = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                       service->baseUrl(), testsupport::freshDir("other-player"));
  other->submitRound(second, [&](const auto& r) { answer = r; });
  ASSERT_TRUE(pump(*other, [&] { return answer.has_value(); }));
  const online::SubmissionResult sent = *answer;
  EXPECT_EQ(sent.outcome, online::SubmissionOutcome::Refused);
  EXPECT_EQ(sent.tournamentRefusal, "round already played");
  EXPECT_EQ(store->count("rounds"), 2);  // the boards took it
  EXPECT_EQ(other->tournamentRefusals(), 1);
  const std::string& note = other->submissionNote();
  EXPECT_EQ(other->tournamentRefusalText(), note);
  for (const char* words : {"Tournament round 1 was not counted", "\"Nobody\"", "someone else",
                            "name of your own", "\"Your name in the tournament\" of the Tournament panel"})
    EXPECT_NE(note.find(words), std::string::npos) << words << " in: " << note;
  // The card's name box is locked in a tournament round: the note never sends the player there.
  EXPECT_EQ(note.find("Round Over"), std::string::npos) << note;
  EXPECT_EQ(other->unsentRounds(), 0);  // not sent again

  // The same round 1 sent from this game again: its own round was counted, never someone else's.
  const auto own = submit(second);
  EXPECT_EQ(own.tournamentRefusal, "round already played");
  EXPECT_TRUE(own.countedBefore);
  EXPECT_EQ(service->submissionNote().find("someone else"), std::string::npos) << service->submissionNote();
  EXPECT_NE(service->submissionNote().find("from a round this game sent under that name"), std::string::npos)
      << service->submissionNote();
  EXPECT_EQ(service->takeTournamentChanges().size(), 0u) << "the progress keeps the round counted";
}

TEST(TournamentRefusal, EachReasonInThePlayersWords) {
  struct Case {
    const char* why;
    const char* words;
  } cases[] = {
      {"round already played", "round 2 under the name \"Jo\" was already played by someone else"},
      {"all four rounds played", "all four rounds under the name \"Jo\" were already played"},
      {"round 1 comes next", "under the name \"Jo\" it expects round 1 next"},
      {"tournament closed", "the tournament had closed"},
      {"name", "does not take the name \"Jo\""},
      {"no such tournament", "not counted by the score server: no such tournament."},
  };
  for (const Case& c : cases) {
    const std::string note = online::tournamentRefusalNote("Jo", 2, c.why);
    EXPECT_EQ(note.rfind("Tournament round 2 was not counted by the score server: ", 0), 0u) << note;
    EXPECT_NE(note.find(c.words), std::string::npos) << note;
  }
}

// A tournament that does not take the name: the note gives the server's reason, without its
// "name:" tag (an older server gave none), and the limits the name rule has.
TEST(TournamentRefusal, ANameRefusedTellsTheServersReasonAndTheRulesLimits) {
  const std::string mixed = "J\u0430ck";  // a Cyrillic а among Latin letters
  const names::NameJudgement judged = names::judgeName(mixed);
  ASSERT_FALSE(judged.name);
  const std::string limits = "up to " + std::to_string(names::kMaxNameCharacters) + " characters";
  const std::string bytes = "up to " + std::to_string(names::kMaxNameBytes) + " bytes";
  const struct {
    std::string why, reason;
  } cases[] = {
      {"name: " + judged.why, "\"" + mixed + "\": " + judged.why + ". "},  // the server's words (score_server.cpp)
      {"name:" + judged.why, "\"" + mixed + "\": " + judged.why + ". "},
      {"name", "\"" + mixed + "\". "},  // an older server's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string note = online::tournamentRefusalNote(mixed, 2, c.why);
    EXPECT_EQ(note.rfind("Tournament round 2 was not counted by the score server: it does not take the name \"" +
                             mixed + "\"",
                         0),
              0u)
        << note;
    EXPECT_NE(note.find(c.reason), std::string::npos) << note;
    EXPECT_EQ(note.find(": name"), std::string::npos) << "the tag is the server's, not the player's: " << note;
    EXPECT_NE(note.find(limits), std::string::npos) << note;
    EXPECT_NE(note.find(bytes), std::string::npos) << note;
    EXPECT_EQ(note.find("32"), std::string::npos) << note;
    EXPECT_NE(note.find("Your name in the tournament"), std::string::npos) << "what to do about it: " << note;
  }
}

TEST_F(AgainstScoreServer, RandomHolesRoundSendsNoHoleResults) {
  auto r = round("Jo", 80);
  r.type = 20;
  r.course = 99;
  const auto sent = submit(r);
  EXPECT_EQ(sent.sent.size(), 3u);
  EXPECT_EQ(store->count("rounds"), 1);
  EXPECT_EQ(store->count("holes"), 0);
}

TEST_F(AgainstScoreServer, HostileNameArrivesEncodedAndIsKeptAsText) {
  const std::string name = names::boardName("&score=1';DROP TABLE");  // 20 characters, as a box holds
  const auto sent = submit(round(name, 70));
  EXPECT_NE(sent.sent[0].first.find("name=%26score%3D1%27%3BDROP_TABLE&score=70"), std::string::npos);
  EXPECT_EQ(store->count("rounds"), 1);
  const auto shown = board({Board::AllTime, 5, 2, 0});
  ASSERT_EQ(shown.board.entries.size(), 1u);
  EXPECT_EQ(shown.board.entries[0].name, name);
}

TEST_F(AgainstScoreServer, RepeatedOpeningsDeliverOnlyTheLastAndLeaveAParseableCache) {
  submit(round("Jo", 70));
  int delivered = 0;
  std::optional<online::BoardResult> last;
  for (int i = 0; i < 10; ++i)
    service->loadBoard({Board::AllTime, 5, 2, 0}, [&, i](const online::BoardResult& b) {
      ++delivered;
      if (i == 9) last = b;
    });
  ASSERT_TRUE(pump(*service, [&] { return last.has_value(); }));
  service->waitUntilDrained(10s);
  service->poll();
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(online::parseBoard(testsupport::readFile(folder / "Highscores1-5.txt")).wellFormed);
}

TEST_F(AgainstScoreServer, InternetOffSendsNothingAndTouchesNoFile) {
  service->setInternetEnabled(false);
  int answered = 0;
  service->loadBoard({Board::AllTime, 5, 2, 0}, [&](const online::BoardResult& b) {
    EXPECT_EQ(b.status, FetchStatus::Disabled);
    ++answered;
  });
  service->downloadBoard({Board::AllTime, 5, 1, 0}, [&](const auto&) { ++answered; });
  service->loadCurrentTournament([&](const auto& r) {
    EXPECT_EQ(r.status, FetchStatus::Disabled);
    ++answered;
  });
  service->loadStandings(1, [&](const auto&) { ++answered; });
  service->checkReachable([&](bool reachable) {
    EXPECT_FALSE(reachable);
    ++answered;
  });
  service->submitRound(round("Jo", 70), [&](const online::SubmissionResult& s) {
    EXPECT_TRUE(s.sent.empty());
    ++answered;
  });
  EXPECT_EQ(answered, 6);
  EXPECT_TRUE(service->idle());
  EXPECT_EQ(store->count("codes"), 0);
  EXPECT_EQ(store->count("rounds"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(AgainstScoreServer, ViewSubmissionSendsTheCardSumOfATournamentRoundToTheBoards) {
  ASSERT_TRUE(store->addTournament({0, 5, 72, 2, "2099-12-31T18:00:00Z"}));
  online::RoundSubmitter submitter(*service, {1070, 2400000000ULL, "llvmpipe", 2.36});
  view::ScoreSubmissionRequest request;
  request.name = "Jo";
  request.score = 71;
  request.course = 5;
  request.gameMode = 2;
  request.tourn = true;
  request.tournId = 1;
  request.tournRound = 1;
  for (int h = 0; h < 18; ++h) {
    request.strokes[h] = 4;
    request.pars[h] = 4;
  }
  EXPECT_EQ(submitter.roundOf(request).submittedScore, 72);
  submitter.submit(request);
  ASSERT_TRUE(service->waitUntilDrained(10s));
  service->poll();
  EXPECT_EQ(online::parseBoard(scoreserver::answer(*store, "/Tarnwick2/Highscores1-5.txt", {}).body).entries.at(0).score, 72);
  EXPECT_EQ(scoreserver::answer(*store, "/Tarnwick2/tournament/tournament1.txt", {}).body.rfind("3 71 Jo ", 0), 0u);

  service->setInternetEnabled(false);
  request.tourn = false;
  submitter.submit(request);
  EXPECT_TRUE(service->idle());
  EXPECT_EQ(store->count("rounds"), 1);
}

using onlinetest::closedPort;

const char* kGoodBoard = "65 Kept 2026-11-01\n#1\n";

TEST(ServerDown, ReportsOfflineAndTouchesNoFile) {
  const auto folder = testsupport::freshDir("server-down");
  testsupport::writeFile(folder / "Highscores1-5.txt", kGoodBoard);
  OnlineService service(onlinetest::localServerClient(), "http://127.0.0.1:" + std::to_string(closedPort()), folder);
  std::optional<online::BoardResult> shown;
  std::optional<online::SubmissionResult> sent;
  std::optional<bool> reachable;
  service.loadBoard({Board::AllTime, 5, 2, 0}, [&](const auto& b) { shown = b; });
  service.submitRound(round("Jo", 70), [&](const auto& s) { sent = s; });
  service.checkReachable([&](bool r) { reachable = r; });
  ASSERT_TRUE(pump(service, [&] { return shown && sent && reachable; }));
  EXPECT_EQ(shown->status, FetchStatus::Offline);
  EXPECT_FALSE(shown->haveBoard);
  EXPECT_FALSE(sent->reachable);
  EXPECT_TRUE(sent->sent.empty());
  EXPECT_FALSE(*reachable);
  EXPECT_EQ(testsupport::readFile(folder / "Highscores1-5.txt"), kGoodBoard);
  EXPECT_FALSE(std::filesystem::exists(folder / "lastscore.txt"));
}

// A server that answers garbage, errors, or too late.
class BadServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/Tarnwick2/Highscores5.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>Internal error</body></html>\n", "text/html");
    });
    server.Get("/Tarnwick2/Highscores1-5.txt", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("70 Error_page 2026-12-12\n#1\n", "text/plain");
    });
    server.Get("/Tarnwick2/Highscores2-5.txt", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1500ms);
      res.set_content("70 Late 2026-12-12\n#1\n", "text/plain");
    });
    server.Get("/Tarnwick2/Highscores3.txt", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      hung.wait_for(lock, 30s, [this] { return released; });  // answers only when the test ends
      res.set_content(kGoodBoard, "text/plain");
    });
    server.Get("/Tarnwick2/recent/Highscores5.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100 * 1024, '7'), "text/plain");  // over the size cap
    });
    server.Get("/Tarnwick2/tournament/current.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("12\t-3\t72\t2\t2026-12-31\n", "text/plain");
    });
    server.Get("/Tarnwick2/tournament/tournament12.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("3 70 Jo d\n3 garbage\n", "text/plain");
    });
    server.Get("/Tarnwick2/hashexample.php", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      codeAsked = true;
      if (hangCodes) hung.wait_for(lock, 30s, [this] { return released; });
      res.set_content("\x01\x02 not a code", "text/plain");
    });
    server.Get("/Tarnwick2/recent/Highscores1-5.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    server.Get("/Tarnwick2/tournament/tournament13.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    server.Get("/busy", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 503;
      if (req.has_param("after")) res.set_header("Retry-After", req.get_param_value("after"));
      res.set_content("busy\n", "text/plain");
    });
    server.Get(R"(/Tarnwick2/.*\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      queries.push_back(req.target);
      res.set_content("OK\n", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    folder = testsupport::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    base = "http://127.0.0.1:" + std::to_string(port);
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    hung.notify_all();
    server.stop();
    thread.join();
  }

  httplib::Server server;
  std::condition_variable hung;
  bool released = false;
  std::thread thread;
  std::filesystem::path folder;
  std::string base;
  std::mutex mutex;
  std::vector<std::string> queries;
  bool hangCodes = false, codeAsked = false;
};

TEST_F(BadServer, GarbageErrorsAndSlowAnswersLeaveTheCachesIntact) {
  const BoardRequest requests[] = {
      {Board::AllTime, 5, 1, 0},  // garbage with status 200
      {Board::AllTime, 5, 2, 0},  // status 500
      {Board::AllTime, 5, 3, 0},  // too slow
      {Board::Recent, 5, 1, 0},   // too long
  };
  const FetchStatus expected[] = {FetchStatus::Refused, FetchStatus::FetchFailed, FetchStatus::FetchFailed,
                                  FetchStatus::FetchFailed};
  for (const auto& request : requests) testsupport::writeFile(folder / online::boardCacheName(request), kGoodBoard);
  OnlineService service(quickClient(), base, folder);
  for (size_t i = 0; i < std::size(requests); ++i) {
    std::optional<online::BoardResult> shown;
    service.downloadBoard(requests[i], [&](const auto& b) { shown = b; });
    ASSERT_TRUE(pump(service, [&] { return shown.has_value(); }));
    EXPECT_EQ(shown->status, expected[i]) << online::boardPath(requests[i]) << ": " << shown->error;
    ASSERT_TRUE(shown->haveBoard);
    ASSERT_EQ(shown->board.entries.size(), 1u);
    EXPECT_EQ(shown->board.entries[0].name, "Kept");
    EXPECT_EQ(testsupport::readFile(folder / online::boardCacheName(requests[i])), kGoodBoard);
  }
}

TEST_F(BadServer, MissingCacheAndAFailedFetchShowNoBoard) {
  OnlineService service(quickClient(), base, folder);
  std::optional<online::BoardResult> shown;
  service.loadBoard({Board::AllTime, 5, 1, 0}, [&](const auto& b) { shown = b; });
  ASSERT_TRUE(pump(service, [&] { return shown.has_value(); }));
  EXPECT_FALSE(shown->haveBoard);
  EXPECT_FALSE(std::filesystem::exists(folder / "Highscores5.txt"));
}

TEST_F(BadServer, TournamentAnswersThatDoNotParseAreNotStored) {
  testsupport::writeFile(folder / "current.txt", "11\t5\t72\t2\t2026-12-31\n");
  testsupport::writeFile(folder / "tournament12.txt", "3 70 Jo d\n");
  OnlineService service(quickClient(), base, folder);
  std::optional<online::CurrentTournamentResult> current;
  std::optional<online::StandingsResult> standings;
  service.loadCurrentTournament([&](const auto& r) { current = r; });
  service.loadStandings(12, [&](const auto& s) { standings = s; });
  ASSERT_TRUE(pump(service, [&] { return current && standings; }));
  EXPECT_EQ(current->status, FetchStatus::Refused);
  ASSERT_TRUE(current->tournament);
  EXPECT_EQ(current->tournament->id, 11);
  EXPECT_EQ(standings->status, FetchStatus::Refused);
  EXPECT_EQ(testsupport::readFile(folder / "current.txt"), "11\t5\t72\t2\t2026-12-31\n");
  EXPECT_EQ(testsupport::readFile(folder / "tournament12.txt"), "3 70 Jo d\n");
}

// The wait a busy server asks for reaches the game as seconds, in either form of the header; none,
// or one that does not read, is no wait.
TEST_F(BadServer, RetryAfterIsReadInSecondsOrAsADate) {
  auto client = quickClient();
  const struct {
    const char* query;  // the header's value, escaped
    long seconds;       // a date far ahead is cut to a day
  } cases[] = {{"?after=7", 7}, {"", 0}, {"?after=soon", 0}, {"?after=Fri,%2031%20Dec%202100%2023:59:59%20GMT", 86400}};
  for (const auto& k : cases) {
    const platform::WebResponse r = client->get(base + "/busy" + k.query);
    EXPECT_EQ(r.status, 503) << k.query;
    EXPECT_EQ(r.retryAfter, k.seconds) << k.query;
  }
}

// A code kept from another round would be refused (codes are bound to their round): without a
// code of its own the round is not sent but kept for later.
TEST_F(BadServer, UnusableCodeAnswerKeepsTheRoundAndTheLastScoreFile) {
  testsupport::writeFile(folder / "lastscore.txt", "previouscode\n");
  OnlineService service(quickClient(), base, folder);
  EXPECT_EQ(service.submissionCode(), "previouscode");
  std::optional<online::SubmissionResult> sent;
  service.submitRound(round("Jo", 70), [&](const auto& s) { sent = s; });
  ASSERT_TRUE(pump(service, [&] { return sent.has_value(); }));
  EXPECT_TRUE(sent->reachable);
  EXPECT_FALSE(sent->freshCode);
  EXPECT_EQ(sent->outcome, online::SubmissionOutcome::Kept);
  EXPECT_EQ(testsupport::readFile(folder / "lastscore.txt"), "previouscode\n");
  EXPECT_EQ(service.unsentRounds(), 1);
  EXPECT_NE(service.submissionNote().find("could not be sent"), std::string::npos) << service.submissionNote();
  std::lock_guard lock(mutex);
  EXPECT_TRUE(queries.empty());
}

// An empty 200 answer is no board: the kept copies stay and are shown.
TEST_F(BadServer, EmptyAnswersLeaveTheKeptBoardAndStandings) {
  const BoardRequest request{Board::Recent, 5, 2, 0};
  testsupport::writeFile(folder / online::boardCacheName(request), kGoodBoard);
  testsupport::writeFile(folder / "tournament13.txt", "3 70 Jo d\n");
  OnlineService service(quickClient(), base, folder);
  std::optional<online::BoardResult> shown;
  std::optional<online::StandingsResult> standings;
  service.loadBoard(request, [&](const auto& b) { shown = b; });
  service.loadStandings(13, [&](const auto& r) { standings = r; });
  ASSERT_TRUE(pump(service, [&] { return shown && standings; }));
  EXPECT_EQ(shown->status, FetchStatus::Refused);
  ASSERT_EQ(shown->board.entries.size(), 1u);
  EXPECT_EQ(testsupport::readFile(folder / online::boardCacheName(request)), kGoodBoard);
  EXPECT_EQ(standings->status, FetchStatus::Refused);
  EXPECT_EQ(standings->standings.places.size(), 1u);
  EXPECT_EQ(testsupport::readFile(folder / "tournament13.txt"), "3 70 Jo d\n");
}

// Quitting never waits on a server that does not answer: the submission under way is cancelled
// and the round stays on the unsent list for the next start.
TEST_F(BadServer, QuittingWithASubmissionUnderWayKeepsItForTheNextStart) {
  hangCodes = true;
  double took = 0;
  {
    OnlineService service(platform::makeCurlWebClient({500ms, 60000ms, 64 * 1024}), base, folder);
    service.submitRound(round("Jo", 70));
    while (true) {
      std::lock_guard lock(mutex);
      if (codeAsked) break;
    }
    const auto start = std::chrono::steady_clock::now();
    service.shutdown();
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(service.unsentRounds(), 1);
  }
  EXPECT_LT(took, 3.0) << "quitting waited on the network";
  const auto kept = online::parseUnsentRounds(testsupport::readFile(folder / online::kUnsentRoundsFile));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].round.name, "Jo");
  EXPECT_EQ(kept[0].round.score, 70);
}

TEST_F(BadServer, ClosingTheServiceCancelsTheRequestUnderWay) {
  std::atomic<bool> answered{false};
  {
    OnlineService service(platform::makeCurlWebClient({500ms, 60000ms, 64 * 1024}), base, folder);
    service.loadBoard({Board::AllTime, 3, 1, 0}, [&](const auto&) { answered = true; });
    while (!service.busy(OnlineService::kBoardAllTimeChannel)) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
  }  // would wait for the 60 s time-out, while the server holds its answer for 30 s
  EXPECT_FALSE(answered);
  EXPECT_FALSE(std::filesystem::exists(folder / "Highscores3.txt"));
}

// A round that could not be sent is kept, sent at the next start once the server is up, and kept
// once by the server however often it comes (here: again after its answers were lost).
TEST(UnsentRounds, KeptWhileTheServerIsDownThenSentOnceAtTheNextStart) {
  const auto dir = testsupport::freshDir("unsent-rounds");
  const auto folder = dir / "Tarnwick";
  const int port = closedPort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);
    std::optional<online::SubmissionResult> sent;
    service.submitRound(round("Jo", 70), [&](const auto& s) { sent = s; });
    ASSERT_TRUE(pump(service, [&] { return sent.has_value(); }));
    EXPECT_EQ(sent->outcome, online::SubmissionOutcome::Kept);
    EXPECT_EQ(service.unsentRounds(), 1);
    EXPECT_NE(service.submissionNote().find("It is kept and will be sent"), std::string::npos);
  }
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  scoreserver::ScoreServer server(store);
  ASSERT_EQ(server.start("127.0.0.1", port), port);
  std::string code;
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);  // the next start
    EXPECT_EQ(service.unsentRounds(), 1);
    service.tick(0);
    ASSERT_TRUE(pump(service, [&] { return service.unsentRounds() == 0 && service.idle(); }));
    EXPECT_EQ(service.submissionNote(), "Your round kept from earlier was sent to the score server.");
    code = service.submissionCode();
  }
  EXPECT_EQ(store.count("rounds"), 1);
  EXPECT_EQ(store.count("holes"), 36);
  EXPECT_FALSE(std::filesystem::exists(folder / online::kUnsentRoundsFile));

  // The same round again with its code, as if every answer had been lost on the way back.
  online::UnsentRound again{"00000000000000aa", round("Jo", 70), code, 0, 1, false, {}, false};
  testsupport::writeFile(folder / online::kUnsentRoundsFile, online::formatUnsentRounds({again}));
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);
    service.tick(0);
    ASSERT_TRUE(pump(service, [&] { return service.unsentRounds() == 0 && service.idle(); }));
  }
  EXPECT_EQ(store.count("rounds"), 1);
  EXPECT_EQ(store.count("holes"), 36);

  // A round the server refuses on purpose is not kept: sending it again cannot help.
  store.addTournament({0, 5, 72, 2, "2099-12-31"});
  auto wrong = round("Al", 72);
  wrong.tournament = true;
  wrong.tournamentId = 1;
  wrong.tournamentRound = 2;  // round 1 comes first
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);
    std::optional<online::SubmissionResult> sent;
    service.submitRound(wrong, [&](const auto& s) { sent = s; });
    ASSERT_TRUE(pump(service, [&] { return sent.has_value(); }));
    EXPECT_EQ(sent->outcome, online::SubmissionOutcome::Refused);
    EXPECT_EQ(service.unsentRounds(), 0);
    const std::string note = service.submissionNote();
    EXPECT_NE(note.find("Tournament round 2 was not counted"), std::string::npos) << note;
    EXPECT_NE(note.find("it expects round 1 next"), std::string::npos) << note;
  }
}

// While another program holds the score database (sqlite3 during a repair; here the test's own
// connection in BEGIN IMMEDIATE) the server answers the round 503 with "Retry-After: 1". The round
// is kept and sent again when the server asked, not sooner (not even when a board read shows the
// server there) and without growing the wait, for kBusyRetries tries; then the growing intervals
// take over. Once the lock ends the round is taken, once.
TEST(BusyServer, ARoundAnsweredBusyIsSentAgainAfterTheTimeTheServerAskedFor) {
  const auto dir = testsupport::freshDir("busy-server");
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  ASSERT_TRUE(store.ok());
  scoreserver::ServerLimits limits;
  limits.writeWait = 100ms;
  scoreserver::ScoreServer server(store, limits);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  OnlineService service(onlinetest::localServerClient(), "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "scores.sqlite").string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  double now = 1000;  // the main loop's clock, moved by the test alone
  service.tick(now);
  std::optional<online::SubmissionResult> first;
  service.submitRound(round("Jo", 70), [&](const auto& s) { first = s; });
  ASSERT_TRUE(pump(service, [&] { return first.has_value(); }));
  EXPECT_EQ(first->outcome, online::SubmissionOutcome::Kept);
  EXPECT_EQ(first->answerStatus, 503);
  EXPECT_EQ(first->retryAfter, 1);
  // The player reads the server's own words and when the round goes again.
  EXPECT_EQ(service.submissionNote(),
            "Your round could not be sent now; the score server said: \"busy: the score database is in use, send it "
            "again shortly\". It is kept and will be sent again in 1 second.");
  // Whether a tick at `at` sends the round again (and lets the attempt finish).
  auto resentAt = [&](double at) {
    service.tick(at);
    const bool posted = !service.idle();
    EXPECT_TRUE(pump(service, [&] { return service.idle(); }));
    return posted;
  };
  for (int attempt = 1; attempt <= OnlineService::kBusyRetries; ++attempt) {
    SCOPED_TRACE(testing::Message() << "attempt " << attempt);
    std::optional<online::BoardResult> shown;  // the boards are answered while the lock holds
    service.loadBoard({Board::AllTime, 5, 2, 0}, [&](const auto& b) { shown = b; });
    ASSERT_TRUE(pump(service, [&] { return shown.has_value(); }));
    EXPECT_EQ(shown->status, FetchStatus::Fresh);
    EXPECT_FALSE(resentAt(now + 0.5));
    now += 1;
    ASSERT_TRUE(resentAt(now));
    EXPECT_EQ(service.unsentRounds(), 1);
  }
  // The tries are spent: the round waits the longer interval, however briefly the server asks.
  EXPECT_FALSE(resentAt(now + 1));
  EXPECT_FALSE(resentAt(now + 59));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  now += 60;
  EXPECT_TRUE(resentAt(now));
  EXPECT_EQ(service.unsentRounds(), 0);
  EXPECT_EQ(service.submissionNote(), "Your round kept from earlier was sent to the score server.");
  EXPECT_EQ(service.roundsDelivered(), 1);
  EXPECT_EQ(store.count("rounds"), 1);

  // A lock that ends within the tries: the round goes at the first try after it.
  ASSERT_EQ(sqlite3_open((dir / "scores.sqlite").string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::optional<online::SubmissionResult> second;
  service.submitRound(round("Al", 68), [&](const auto& s) { second = s; });
  ASSERT_TRUE(pump(service, [&] { return second.has_value(); }));
  EXPECT_EQ(second->outcome, online::SubmissionOutcome::Kept);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(resentAt(now + 1));
  EXPECT_EQ(service.unsentRounds(), 0);
  EXPECT_EQ(store.count("rounds"), 2);
}

TEST(UnsentRounds, FileRoundTripsAndSkipsDamagedLines) {
  online::UnsentRound u{"0123456789abcdef", round("Zo\xc3\xab x&y", 71), "c0de", 5, 2, false, {}, false};
  u.round.tournament = true;
  u.round.tournamentId = 7;
  u.round.tournamentRound = 3;
  u.round.speedHz = 18446744073709551615ULL;
  const std::string text = online::formatUnsentRounds({u, u});
  const auto back = online::parseUnsentRounds("garbage\n" + text + "round\tkey=zz\tname=%G1\n\xff\n");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(online::formatUnsentRounds(back), text);
  EXPECT_EQ(back[0].round.name, "Zo\xc3\xab x&y");
  EXPECT_EQ(back[0].round.speedHz, 18446744073709551615ULL);
  EXPECT_EQ(back[0].round.version, 2.36);
  EXPECT_EQ(back[0].done, 5u);
  EXPECT_EQ(back[0].round.strokes, u.round.strokes);
  EXPECT_TRUE(online::parseUnsentRounds(text.substr(0, text.size() / 3)).empty());
}

// A column of the rounds the server stored ("name": the names they reached it under), in order.
std::vector<std::string> storedNames(const std::filesystem::path& database, const std::string& column = "name") {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    const std::string query = "SELECT " + column + " FROM rounds ORDER BY " + column;
    sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return names;
}

// Files set aside beside the unsent-rounds file.
std::vector<std::filesystem::path> setAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(std::string(online::kUnsentRoundsFile) + ".corrupt-", 0) == 0)
      found.push_back(entry.path());
  return found;
}

const std::string kTamilName = "\xe0\xae\xb0\xe0\xae\xbe\xe0\xae\xae\xe0\xae\x9a\xe0\xaf\x8d\xe0\xae\x9a\xe0\xae\xa8"
                               "\xe0\xaf\x8d\xe0\xae\xa4\xe0\xae\xbf\xe0\xae\xb0\xe0\xae\xa9\xe0\xaf\x8d_\xe0\xae\x95"
                               "\xe0\xae\xbf\xe0\xae\xb0\xe0\xaf\x81\xe0\xae\xb7\xe0\xaf\x8d\xe0\xae\xa3\xe0\xae\xa9"
                               "\xe0\xaf\x8d";

// A file larger than the game would hold whole (good rounds around a damaged line of 1 MiB,
// holding bytes that are not text) is read line by line: its good rounds are kept, a round kept after them leaves them in the file,
// and all are sent once the server is up.
TEST(UnsentRounds, AFileOverAMegabyteWithADamagedLineKeepsAndSendsItsGoodRounds) {
  const auto dir = testsupport::freshDir("unsent-large");
  const auto folder = dir / "Tarnwick";
  const int port = closedPort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const online::UnsentRound first{"00000000000000aa", round(kTamilName, 70), "", 0, 1, false, {}, false};
  const online::UnsentRound second{"00000000000000bb", round("Al", 68), "", 0, 1, false, {}, false};
  // A line cut short by a crash and run on into a block of zeros: bytes that are not text.
  const std::string damaged = "round\tkey=00000000000000cc\tname=" + std::string(1 << 20, 'x') +
                              std::string(4096, '\0') + "\xff\n";
  testsupport::writeFile(folder / online::kUnsentRoundsFile,
                         online::formatUnsentRounds({first}) + damaged + online::formatUnsentRounds({second}) +
                             "sent\tkey=0000000000000001p0\n");
  ASSERT_GT(std::filesystem::file_size(folder / online::kUnsentRoundsFile), 1u << 20);
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);  // the server is down
    EXPECT_EQ(service.unsentRounds(), 2);
    std::optional<online::SubmissionResult> kept;
    service.submitRound(round("Bo", 75), [&](const auto& s) { kept = s; });
    ASSERT_TRUE(pump(service, [&] { return kept.has_value(); }));
    EXPECT_EQ(kept->outcome, online::SubmissionOutcome::Kept);
    EXPECT_EQ(service.takeKeptRoundsNotice(), "");
  }
  const std::string text = testsupport::readFile(folder / online::kUnsentRoundsFile);
  const auto rounds = online::parseUnsentRounds(text);
  ASSERT_EQ(rounds.size(), 3u) << "the rounds of the file stay beside the one kept after them";
  EXPECT_EQ(rounds[0].round.name, kTamilName);
  EXPECT_EQ(rounds[1].round.name, "Al");
  EXPECT_EQ(online::parseSentKeys(text), std::vector<std::string>{"0000000000000001p0"});
  EXPECT_LT(text.size(), 64u * 1024) << "the damaged line is gone";
  EXPECT_TRUE(setAsideFiles(folder).empty());

  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  scoreserver::ScoreServer server(store);
  ASSERT_EQ(server.start("127.0.0.1", port), port);
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);  // the next start
    service.tick(0);
    ASSERT_TRUE(pump(service, [&] { return service.unsentRounds() == 0 && service.idle(); }));
  }
  EXPECT_EQ(storedNames(dir / "scores.sqlite"), (std::vector<std::string>{"Al", "Bo", kTamilName}));
}

// A file that cannot be read (a folder in its place, bytes that are not text) is set aside
// unchanged, told once, and a new file is started beside it; when it cannot be set aside, it is
// never written (nor removed) and the rounds are kept in memory.
TEST(UnsentRounds, AFileThatCannotBeReadIsSetAsideAndNeverWrittenOver) {
  const int port = closedPort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::string binary = std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "\xff\xfe\n\x00\x01";
  const struct Case {
    const char* what;
    bool folderInItsPlace;
    std::string bytes;
  } cases[] = {
      {"a folder in its place", true, ""},
      {"binary bytes", false, binary},
      {"a NUL byte in a line that does not read", false, std::string("round\tkey=00\0\n", 14)},
      {"a line of bytes that are not UTF-8", false, "\xc0\xaf\xed\xa0\x80\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = testsupport::freshDir("unsent-unreadable") / "Tarnwick";
    const auto file = folder / online::kUnsentRoundsFile;
    if (c.folderInItsPlace) {
      std::filesystem::create_directories(file / "inside");
      testsupport::writeFile(file / "inside" / "kept.txt", "kept");
    } else {
      testsupport::writeFile(file, c.bytes);
    }
    OnlineService service(onlinetest::localServerClient(), base, folder);
    EXPECT_EQ(service.unsentRounds(), 0);
    const std::string notice = service.takeKeptRoundsNotice();
    EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
    EXPECT_NE(notice.find("moved aside unchanged"), std::string::npos) << notice;
    EXPECT_EQ(service.takeKeptRoundsNotice(), "") << "told once";
    const auto aside = setAsideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;
    if (c.folderInItsPlace)
      EXPECT_EQ(testsupport::readFile(aside[0] / "inside" / "kept.txt"), "kept");
    else
      EXPECT_EQ(testsupport::readFile(aside[0]), c.bytes);
    std::optional<online::SubmissionResult> kept;
    service.submitRound(round("Jo", 70), [&](const auto& s) { kept = s; });
    ASSERT_TRUE(pump(service, [&] { return kept.has_value(); }));
    EXPECT_EQ(online::parseUnsentRounds(testsupport::readFile(file)).size(), 1u) << "a new file beside it";
  }

  // Every dated name for it taken: it stays where it is, and is never written nor removed.
  const auto folder = testsupport::freshDir("unsent-not-aside") / "Tarnwick";
  const auto file = folder / online::kUnsentRoundsFile;
  std::unique_ptr<OnlineService> service;
  for (int attempt = 0; attempt < 5 && !service; ++attempt) {
    // A second that turns while the service starts lets it move the file aside under the new
    // second's name: the file is put back for the next try.
    testsupport::writeFile(file, binary);
    const std::string stamp = platform::fileTimeStamp();
    const std::string taken = file.filename().string() + ".corrupt-" + stamp;
    testsupport::writeFile(folder / taken, "earlier");
    for (int i = 1; i < 100; ++i) testsupport::writeFile(folder / (taken + "-" + std::to_string(i)), "earlier");
    service = std::make_unique<OnlineService>(onlinetest::localServerClient(), base, folder);
    if (stamp != platform::fileTimeStamp()) service.reset();  // the second turned: again
  }
  ASSERT_TRUE(service);
  EXPECT_NE(service->takeKeptRoundsNotice().find("could not be moved aside"), std::string::npos);
  std::optional<online::SubmissionResult> kept;
  service->submitRound(round("Jo", 70), [&](const auto& s) { kept = s; });
  ASSERT_TRUE(pump(*service, [&] { return kept.has_value(); }));
  EXPECT_EQ(service->unsentRounds(), 1) << "kept in memory";
  EXPECT_EQ(testsupport::readFile(file), binary);
  service.reset();
  EXPECT_EQ(testsupport::readFile(file), binary);
}

// A round under a name longer than the file once kept (a Tamil name of 67 bytes) finished while
// the server is down is sent at the next start, once; a renderer longer than the server takes is
// kept as much as it takes, so the round is not refused for it.
TEST(UnsentRounds, ARoundUnderALongNameKeptWhileTheServerIsDownIsSentOnceAtTheNextStart) {
  const auto dir = testsupport::freshDir("unsent-tamil");
  const auto folder = dir / "Tarnwick";
  const int port = closedPort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  auto tamil = round(kTamilName, 70);
  tamil.renderer = "Mesa " + std::string(300, 'r');
  {
    OnlineService service(onlinetest::localServerClient(), base, folder);
    std::optional<online::SubmissionResult> kept;
    service.submitRound(tamil, [&](const auto& s) { kept = s; }, "00000000deadbeefp0");
    ASSERT_TRUE(pump(service, [&] { return kept.has_value(); }));
    EXPECT_EQ(kept->outcome, online::SubmissionOutcome::Kept);
  }
  scoreserver::ScoreStore store((dir / "scores.sqlite").string());
  scoreserver::ScoreServer server(store);
  ASSERT_EQ(server.start("127.0.0.1", port), port);
  for (int start = 0; start < 2; ++start) {
    OnlineService service(onlinetest::localServerClient(), base, folder);
    EXPECT_EQ(service.unsentRounds(), start == 0 ? 1 : 0);
    service.tick(0);
    ASSERT_TRUE(pump(service, [&] { return service.unsentRounds() == 0 && service.idle(); }));
    // The same round finished again (its saved game outlived a crash) is not sent again.
    std::optional<online::SubmissionResult> again;
    service.submitRound(round(kTamilName, 70), [&](const auto& s) { again = s; }, "00000000deadbeefp0");
    ASSERT_TRUE(pump(service, [&] { return again.has_value() && service.idle(); }));
  }
  EXPECT_EQ(storedNames(dir / "scores.sqlite"), std::vector<std::string>{kTamilName});
  EXPECT_EQ(storedNames(dir / "scores.sqlite", "video"),
            std::vector<std::string>{online::videoText(tamil.renderer.substr(0, online::kMaxKeptRendererBytes))});
  EXPECT_EQ(store.count("holes"), 36);
}

// A tournament round this game had counted is its own under the name in whatever form it is typed
// again (an accent apart or on its letter): a refusal as "already played" is then never told as
// someone else's.
TEST(UnsentRounds, ACountedRoundIsFoundUnderItsNameInWhateverFormItIsTyped) {
  const auto folder = testsupport::freshDir("unsent-counted-forms");
  testsupport::writeFile(folder / online::kUnsentRoundsFile,
                         online::formatCountedRounds({{"00112233445566ffp0", 7, 2, "Jos\u00e9_Ng"}}));
  OnlineService service(onlinetest::localServerClient(), "http://127.0.0.1:1", folder);
  EXPECT_EQ(service.countedTournamentRounds(7, "Jos\u00e9 Ng"), 1);
  EXPECT_EQ(service.countedTournamentRounds(7, "Jose\u0301 Ng"), 1);
  EXPECT_EQ(service.countedTournamentRounds(7, "Jose Ng"), 0);
  EXPECT_EQ(service.countedTournamentRounds(8, "Jos\u00e9 Ng"), 0);
}

TEST(LastScoreFile, MissingOrEmptyFileGivesNoCode) {
  const auto folder = testsupport::freshDir("lastscore-missing");
  EXPECT_EQ(OnlineService(onlinetest::localServerClient(), "http://127.0.0.1:1", folder).submissionCode(), "");
  testsupport::writeFile(folder / "lastscore.txt", "");
  EXPECT_EQ(OnlineService(onlinetest::localServerClient(), "http://127.0.0.1:1", folder).submissionCode(), "");
}

}  // namespace
