// What the high-score window, the Tournament panel and the round-name box tell of the rounds sent
// and kept follows what the game holds when they are shown: a note about a round that has left
// the unsent list, or about a server that has been reached since, is not shown; the status line
// tells the progress held and the rounds waiting. Every round of the kept-rounds file is sent or
// stays in it, however many it holds. Through the controller and its online service, against the
// score server (or an older one) on 127.0.0.1.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "tests/app/app_harness.h"
#include "tests/app_online/pump.h"
#include "tests/app_online/older_server.h"
#include "tests/online/closed_port.h"
#include "tests/online/local_server_client.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

std::unique_ptr<online::OnlineService> serviceAt(int port, const std::filesystem::path& folder) {
  return std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                 "http://127.0.0.1:" + std::to_string(port), folder);
}

online::RoundSubmission tournamentRound(const std::string& name, int round, int strokes, int total) {
  online::RoundSubmission r;
  r.name = name;
  r.submittedScore = strokes;
  r.score = total;
  r.course = 5;
  r.gameMode = 3;
  r.pars.fill(4);
  r.strokes.fill(1);
  r.strokes[0] = strokes - 17;
  r.tournament = true;
  r.tournamentId = 1;
  r.tournamentRound = round;
  return r;
}

// The round's end as it records a tournament round: the progress and the name it was played under.
void roundEnded(platform::UserDefaults& d, const std::string& name, int round, int total) {
  d.setInteger("tournamentId", 1);
  d.setInteger("tournamentMRound-1", round);
  d.setInteger("tournamentMScore-1", total);
  d.setInteger("tournamentMInGame-1", 0);
  d.setString("name-0", name);
}

}  // namespace

// The only round waiting for another name is dropped (Don't Send): what the high-score window and
// the Tournament panel said of it goes, and stays gone when the panel is opened again.
TEST(PanelNotes, NothingIsToldOfARoundOnceItIsDropped) {
  const auto dir = testsupport::freshDir("notes-dropped");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  OlderServer server(server_store);
  ASSERT_GT(server.port, 0);
  AppHarness h("notes-dropped-app");
  app::controller& c = h.start();
  c.online_ = serviceAt(server.port, dir / "Tarnwick");
  c.internet.state = 1;
  const std::string greek = "Κωνσταντίνος_Παπάς";  // over the older server's 32 bytes
  roundEnded(h.store, greek, 1, 76);
  c.onlineService().submitRound(tournamentRound(greek, 1, 76, 76), {}, online::roundKey("00000000000000c1", 0));
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  c.putOffRoundName();
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && !c.onlineUi.tournament.busy; }));
  const std::string& sent = c.onlineUi.highScores.submissionNote.text;
  const std::string& note = c.onlineUi.tournament.tournamentInternetStatus.text;
  EXPECT_NE(sent.find("refused your round for its name"), std::string::npos) << sent;
  c.playTournament();
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && !c.onlineUi.tournament.busy; }));
  EXPECT_NE(note.find("waits for another name"), std::string::npos) << note;
  ASSERT_TRUE(c.roundNameBox.open);

  h.alerts.answers = {1};  // Don't Send
  c.dropRoundAwaitingName();
  for (int i = 0; i < 3; ++i) c.onlineTick();
  EXPECT_EQ(sent, "");
  EXPECT_EQ(c.online_->submissionNote(), "");
  EXPECT_EQ(note, "");
  c.releaseTournament();
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && !c.onlineUi.tournament.busy; }));
  EXPECT_EQ(sent, "");
  EXPECT_EQ(note, "");
  EXPECT_EQ(c.onlineUi.tournament.tournamentStatus.text,
            names::cutToCharacters(greek, view::kTournamentNameCharacters) + ", Round 0/4, Score 0");
  EXPECT_EQ(server_store.count("rounds"), 0);
}

// A tournament round ends while the score server cannot be reached: the status line tells the
// progress the profile holds and that the round waits to be sent, also when the panel is opened
// again (not the line last filled online). Once the running game reaches the server and sends
// the round, "Not Online" is no longer told beside the note that it was sent, and the status line
// no longer says the round waits.
TEST(PanelNotes, WhileOfflineTheStatusLineTellsTheProgressHeldAndTheRoundWaiting) {
  const auto dir = testsupport::freshDir("notes-offline");
  const int port = onlinetest::closedPort();
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  auto server = std::make_unique<scoreserver::ScoreServer>(server_store);
  ASSERT_EQ(server->start("127.0.0.1", port), port);
  AppHarness h("notes-offline-app");
  app::controller& c = h.start();
  c.online_ = serviceAt(port, dir / "Tarnwick");
  c.internet.state = 1;
  const std::string name = "张伟";
  h.store.setString("name-0", name);
  h.store.setInteger("nameremember-0", 1);
  app::ui::TournamentPanel& panel = c.onlineUi.tournament;
  auto settled = [&] { return pump(c, [&] { return c.online_->idle() && !panel.busy; }); };
  c.openTournament();
  ASSERT_TRUE(settled());
  EXPECT_EQ(panel.tournamentStatus.text, name + ", Round 0/4, Score 0");
  c.releaseTournament();

  server.reset();  // the server goes down; round 1 ends
  roundEnded(h.store, name, 1, 54);
  std::optional<online::SubmissionResult> kept;
  c.onlineService().submitRound(tournamentRound(name, 1, 54, 54),
                                [&](const online::SubmissionResult& r) { kept = r; }, online::roundKey("00000000000000d1", 0));
  ASSERT_TRUE(pump(c, [&] { return kept.has_value(); }));
  ASSERT_EQ(kept->outcome, online::SubmissionOutcome::Kept);
  const std::string waiting = name + ", Round 1/4, Score 54; round 1 waits to be sent to the score server";
  const std::string away = "Not Online: the score server at 127.0.0.1:" + std::to_string(port) + " could not be reached";
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    c.openTournament();
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel.tournamentStatus.text, waiting);
    EXPECT_EQ(panel.tournamentInternetStatus.text, away);
    EXPECT_NE(c.onlineUi.highScores.submissionNote.text.find("could not be sent"), std::string::npos);
    if (opening == 0) c.releaseTournament();
  }

  // The server back: the running game sends the round at its next try.
  server = std::make_unique<scoreserver::ScoreServer>(server_store);
  ASSERT_EQ(server->start("127.0.0.1", port), port);
  h.clock.advance(120);
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
  for (int i = 0; i < 3; ++i) c.onlineTick();
  EXPECT_EQ(server_store.count("tournament_rounds"), 1);
  EXPECT_EQ(c.onlineUi.highScores.submissionNote.text, "Your round kept from earlier was sent to the score server.");
  EXPECT_NE(panel.tournamentInternetStatus.text, away);
  EXPECT_EQ(panel.tournamentInternetStatus.text.find("Not Online"), std::string::npos)
      << panel.tournamentInternetStatus.text;
  EXPECT_EQ(panel.tournamentStatus.text, name + ", Round 1/4, Score 54");
}

// A round an older server refused for its name waits for another; the server is upgraded and
// takes that name: Send with the name unchanged asks the server, which stores the round. The box
// counts a round of one stroke as "1 stroke".
TEST(PanelNotes, SendAsksTheServerEvenForTheNameItRefusedBefore) {
  const auto dir = testsupport::freshDir("notes-upgraded");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  auto older = std::make_unique<OlderServer>(server_store);
  ASSERT_GT(older->port, 0);
  AppHarness h("notes-upgraded-app");
  app::controller& c = h.start();
  c.online_ = serviceAt(older->port, dir / "Tarnwick");
  c.internet.state = 1;
  const std::string tamil = "ராமச்சந்திரன்";  // 39 bytes
  online::RoundSubmission r;
  r.name = tamil;
  r.score = r.submittedScore = 1;
  r.course = 5;
  r.gameMode = 1;
  r.type = 20;  // random holes: no hole results
  r.pars.fill(4);
  r.strokes.fill(0);
  r.strokes[0] = 1;
  const std::string key = online::roundKey("00000000000000e1", 0);
  c.onlineService().submitRound(r, {}, key);
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  EXPECT_NE(c.roundNameBox.message.find("(1 stroke)"), std::string::npos) << c.roundNameBox.message;
  h.alerts.answers = {0};  // Keep It
  c.dropRoundAwaitingName();
  ASSERT_FALSE(h.alerts.shown.empty());
  EXPECT_NE(h.alerts.shown.back().message.find(", 1 stroke, is not sent"), std::string::npos)
      << h.alerts.shown.back().message;

  c.online_.reset();  // the game quits
  older.reset();
  scoreserver::ScoreServer today(server_store);
  const int port = today.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  c.online_ = serviceAt(port, dir / "Tarnwick");  // the next start, against the upgraded server
  c.roundNameBox.open = false;
  c.onlineTick();
  ASSERT_TRUE(c.roundNameBox.open);
  EXPECT_EQ(c.roundNameBox.name, tamil);
  c.sendRoundUnderName();
  EXPECT_TRUE(c.roundNameBox.sending) << c.roundNameBox.problem;
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
  c.onlineTick();
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_EQ(server_store.count("rounds"), 1);
  EXPECT_EQ(c.onlineUi.highScores.submissionNote.text,
            "Your round was sent to the score server under the name \"" + tamil + "\".");
}

// A kept-rounds file of 600 rounds, more than the game takes at a time: the player is told, every
// round reaches the server once, and at any moment each round is on the server or in the file.
TEST(PanelNotes, EveryRoundOfAFileLargerThanTheGameTakesIsSentOrStaysInIt) {
  const auto dir = testsupport::freshDir("notes-600");
  const auto folder = dir / "Tarnwick";
  constexpr int kRounds = 600;
  std::vector<online::UnsentRound> rounds(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    online::UnsentRound& u = rounds[static_cast<size_t>(i)];
    char key[17];
    std::snprintf(key, sizeof key, "%016x", i + 1);
    u.key = key;
    u.round.name = "P" + std::to_string(i);
    u.round.score = u.round.submittedScore = 60 + i % 30;
    u.round.course = 5;
    u.round.gameMode = 1;
    u.round.type = 20;
    u.round.pars.fill(4);
    u.round.strokes.fill(4);
    u.attempts = 1;
  }
  std::filesystem::create_directories(folder);
  testsupport::writeFile(folder / online::kUnsentRoundsFile, online::formatUnsentRounds(rounds));
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  // One player's 600 rounds at once: more codes in a moment than the server gives one address
  // (it would ask for time, and take them over some minutes).
  scoreserver::ScoreStore::CodeLimits codes;
  codes.burst = codes.unusedPerAddress = 1000;
  server_store.setCodeLimits(codes);
  scoreserver::ScoreServer server(server_store);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  auto inFile = [&] {
    if (!std::filesystem::exists(folder / online::kUnsentRoundsFile)) return 0;
    const online::UnsentFile file = online::parseUnsentFile(testsupport::readFile(folder / online::kUnsentRoundsFile));
    return static_cast<int>(file.rounds.size() + file.later.size());
  };
  {
    AppHarness h("notes-600-app");
    app::controller& c = h.start();
    c.online_ = serviceAt(port, folder);
    c.internet.state = 1;
    h.alerts.shown.clear();
    c.onlineTick();
    ASSERT_EQ(h.alerts.shown.size(), 1u);
    const std::string told = h.alerts.shown[0].message;
    for (const char* words : {"600 rounds are waiting", "500 at a time", "the other 100 stay in"})
      EXPECT_NE(told.find(words), std::string::npos) << words << " in: " << told;
    // The game quits while the first are being sent: nothing is lost.
    ASSERT_TRUE(pump(c, [&] { return server_store.count("rounds") >= 50; }));
    c.finishOnline();
    // (A round whose answer the quitting cut off may be in both: it goes again with its code,
    // which the server takes once.)
    EXPECT_GE(server_store.count("rounds") + inFile(), kRounds);
    EXPECT_LE(server_store.count("rounds") + inFile(), kRounds + 1);
  }
  {
    AppHarness h("notes-600-next-app");  // the next start sends the rest, the 100 past the first 500 too
    app::controller& c = h.start();
    c.online_ = serviceAt(port, folder);
    c.internet.state = 1;
    ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
    EXPECT_EQ(server_store.count("rounds"), kRounds);
    EXPECT_FALSE(std::filesystem::exists(folder / online::kUnsentRoundsFile));
  }
}

namespace {

// Reading files the way a player who is not the superuser does: this thread's override of file
// permissions set aside while it lives (a test run by root reads any file otherwise).
struct WithoutPermissionOverride {
  WithoutPermissionOverride() {
    header.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header, saved) != 0) return;
    __user_cap_data_struct less[2] = {saved[0], saved[1]};
    less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped = syscall(SYS_capset, &header, less) == 0;
  }
  ~WithoutPermissionOverride() {
    if (dropped) syscall(SYS_capset, &header, saved);
  }
  __user_cap_header_struct header{};
  __user_cap_data_struct saved[2]{};
  bool dropped = false;
};

}  // namespace

// A kept-rounds file the player may not read is set aside as it is, and the notice says what was
// wrong (the permission) and that nothing in it needs mending.
TEST(PanelNotes, AFileWithoutReadPermissionIsToldAsSuch) {
  AppHarness h("notes-denied-app");
  app::controller& c = h.start();
  const auto folder = testsupport::freshDir("notes-denied-folder");
  online::UnsentRound u;
  u.key = "00000000000000f1";
  u.round.name = "Jo";
  u.round.score = u.round.submittedScore = 70;
  u.round.course = 5;
  u.round.gameMode = 1;
  const std::string kept = online::formatUnsentRounds({u});
  testsupport::writeFile(folder / online::kUnsentRoundsFile, kept);
  ASSERT_EQ(::chmod((folder / online::kUnsentRoundsFile).c_str(), 0), 0);
  {
    WithoutPermissionOverride reader;
    // A user whose override cannot be set aside reads the file whatever its permission.
    if (std::ifstream(folder / online::kUnsentRoundsFile).is_open())
      GTEST_SKIP() << "this user reads a file without read permission";
    c.online_ = serviceAt(onlinetest::closedPort(), folder);
  }
  c.internet.state = 1;
  h.alerts.shown.clear();
  for (int tick = 0; tick < 3; ++tick) c.onlineTick();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  const std::string& told = h.alerts.shown[0].message;
  for (const char* words : {"not permitted to read it", "Nothing in it needs mending", "chmod u+rw"})
    EXPECT_NE(told.find(words), std::string::npos) << words << " in: " << told;
  EXPECT_EQ(told.find("mend that file"), std::string::npos) << told;
  // Set aside whole: given back its permission, it holds the round as it was.
  std::filesystem::path aside;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(std::string(online::kUnsentRoundsFile) + ".unreadable-", 0) == 0)
      aside = entry.path();
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(told.find(aside.string()), std::string::npos) << told;
  ::chmod(aside.c_str(), 0600);
  EXPECT_EQ(testsupport::readFile(aside), kept);
}
