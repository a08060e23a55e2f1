// A tournament round the score server refuses for its name, through the controller: the
// tournament's progress leaves it out, the player is asked for another name (judged by the
// server's rule before anything is sent), and once the server has the round under that name the
// progress and the tournament's name count it; until then no other round of the tournament
// starts, a Send refused or unable to reach the server changes nothing, and Don't Send asks.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "tests/app/app_harness.h"
#include "tests/app_online/pump.h"
#include "tests/online/closed_port.h"
#include "tests/app_online/older_server.h"
#include "tests/online/local_server_client.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

TEST(RoundNameBox, ATournamentRoundRefusedForItsNameCountsOnlyOnceSentUnderAnotherName) {
  const auto dir = testsupport::freshDir("round-name-box");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  scoreserver::ScoreServer server(server_store);
  const int port = server.start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  AppHarness h("round-name-box-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                      "http://127.0.0.1:" + std::to_string(port), dir / "Tarnwick");
  c.internet.state = 1;
  // Round 1 of the tournament just ended as the round's end records it.
  const std::string mixed = "J\xd0\xb0" "ck";
  h.store.setInteger("tournamentId", 1);
  h.store.setInteger("tournamentMRound-1", 1);
  h.store.setInteger("tournamentMScore-1", 76);
  h.store.setInteger("tournamentMInGame-1", 0);
  h.store.setString("name-0", mixed);
  online::RoundSubmission round;
  round.name = mixed;
  round.score = 76;
  round.submittedScore = 76;
  round.course = 5;
  round.gameMode = 3;
  round.pars.fill(4);
  round.strokes.fill(4);
  round.strokes[0] = 8;
  round.tournament = true;
  round.tournamentId = 1;
  round.tournamentRound = 1;
  c.onlineService().submitRound(round, {}, online::roundKey("00000000000000ab", 0));
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  c.onlineTick();
  // Not counted while the server does not have it.
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-1"), 0);
  EXPECT_EQ(h.store.integerForKey("tournamentMScore-1"), 0);
  EXPECT_EQ(server_store.count("rounds"), 0);
  const app::RoundNameBox& box = c.roundNameBox;
  EXPECT_EQ(box.name, mixed);
  for (const char* words : {"refused your round", "U+0430", "The round is kept", "round 1 of the tournament"})
    EXPECT_NE(box.message.find(words), std::string::npos) << words << " in: " << box.message;

  // Later: not asked again in this run; the next start asks again.
  c.putOffRoundName();
  for (int i = 0; i < 20; ++i) c.onlineTick();
  EXPECT_FALSE(c.roundNameBox.open);
  c.roundNamesPutOff_.clear();
  c.onlineTick();
  ASSERT_TRUE(c.roundNameBox.open);

  // Names the server would refuse too are told in the box, and nothing is sent.
  struct Case {
    const char* typed;
    const char* told;
  };
  const Case refused[] = {
      {"   ", "Type a name"},
      {"J\xd0\xb0" "ck", "would not take this name, \"J\xd0\xb0" "ck\", either"},
      {"Jo\xe2\x80\x8bhn", "would not take this name, \"Jo\xe2\x80\x8bhn\", either"},
      {"\xff" "ab", "would not take this name, \"\xef\xbf\xbd" "ab\", either (not valid UTF-8)"},
  };
  // A tournament round's box holds what the tournament's box holds: the name it is stored under
  // is the player's name for the tournament's next rounds.
  EXPECT_EQ(c.roundNameBox.maxCharacters, view::kTournamentNameCharacters);
  for (const Case& t : refused) {
    SCOPED_TRACE(t.typed);
    c.roundNameBox.name = t.typed;
    c.sendRoundUnderName();
    EXPECT_TRUE(c.roundNameBox.open);
    EXPECT_NE(c.roundNameBox.problem.find(t.told), std::string::npos) << c.roundNameBox.problem;
    EXPECT_TRUE(c.online_->idle());
    // The line under the box follows the name: it goes once another is typed, and stands again
    // for the name it was told of.
    EXPECT_EQ(c.roundNameBox.shownProblem(), c.roundNameBox.problem);
    c.roundNameBox.name = "Zed\xF0\x9F\x98\x80";
    EXPECT_EQ(c.roundNameBox.shownProblem(), "");
    c.roundNameBox.name = t.typed;
    EXPECT_EQ(c.roundNameBox.shownProblem(), c.roundNameBox.problem);
  }
  EXPECT_EQ(server_store.count("codes"), 0);

  c.roundNameBox.name = " Jack ";
  c.sendRoundUnderName();
  EXPECT_TRUE(c.roundNameBox.sending) << "the box waits for the server's answer";
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
  c.onlineTick();
  EXPECT_EQ(server_store.count("rounds"), 1);
  EXPECT_EQ(server_store.count("tournament_rounds"), 1);
  EXPECT_EQ(h.store.integerForKey("tournamentMRound-1"), 1) << "counted now that the server has it";
  EXPECT_EQ(h.store.integerForKey("tournamentMScore-1"), 76);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Jack") << "the tournament's next rounds go under the same name";
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_NE(c.onlineUi.highScores.submissionNote.text.find("under the name \"Jack\""), std::string::npos);
  server.stop();
}

namespace {

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(RoundNameBox, ARoundWaitingForANameHoldsTheTournamentAndItsNameUntilTheServerStoresIt) {
  const auto dir = testsupport::freshDir("round-name-held");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  OlderServer server(server_store);
  ASSERT_GT(server.port, 0);
  AppHarness h("round-name-held-app");
  app::controller& c = h.start();
  const auto folder = dir / "Tarnwick";
  auto serviceAt = [&](int port) {
    return std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                   "http://127.0.0.1:" + std::to_string(port), folder);
  };
  c.online_ = serviceAt(server.port);
  c.internet.state = 1;
  platform::UserDefaults& d = h.store;
  for (int k = 0; k < 21; ++k) d.setInteger("defaultcubs3-" + std::to_string(k), k >= 8 && k <= 17 ? 1 : 0);
  const std::string course = c.getCourse(5);
  const std::string hindi = "\xe0\xa4\xaa\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\x82\xe0\xa4\x95"
                            "\xe0\xa4\xbe \xe0\xa4\x9a\xe0\xa5\x8b\xe0\xa4\xaa\xe0\xa4\xa1\xe0\xa4\xbc\xe0\xa4\xbe";
  ASSERT_EQ(hindi.size(), 43u);
  const std::string sentAs = names::boardName(hindi);  // as the round sends it: "_" for the space
  ASSERT_TRUE(names::judgeName(sentAs).name) << "a name today's rule takes: " << names::judgeName(sentAs).why;
  auto roundOf = [](const std::string& name, int round, int strokes, int total) {
    online::RoundSubmission r;
    r.name = name;
    r.submittedScore = strokes;
    r.score = total;
    r.course = 5;
    r.gameMode = 3;
    r.pars.fill(4);
    r.strokes.fill(4);
    r.strokes[0] = 4 + strokes - 72;
    r.tournament = true;
    r.tournamentId = 1;
    r.tournamentRound = round;
    return r;
  };
  auto idle = [&] { return pump(c, [&] { return c.online_->idle() && !c.onlineUi.tournament.busy; }); };

  // Round 1 under the long name, refused at the end of the round; Later.
  d.setInteger("tournamentId", 1);
  d.setInteger("tournamentMRound-1", 1);
  d.setInteger("tournamentMScore-1", 76);
  d.setString("name-0", hindi);
  const std::string first = online::roundKey("00000000000000a1", 0);
  c.onlineService().submitRound(roundOf(sentAs, 1, 76, 76), {}, first);
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  EXPECT_NE(c.roundNameBox.message.find("longer than 32 bytes"), std::string::npos) << c.roundNameBox.message;
  c.putOffRoundName();
  c.openTournament();
  ASSERT_TRUE(idle());
  app::ui::TournamentPanel& panel = c.onlineUi.tournament;
  EXPECT_EQ(panel.playerName, hindi);
  EXPECT_NE(panel.tournamentStatus.text.find("Round 0/4"), std::string::npos) << panel.tournamentStatus.text;

  // Play Round plays no other round 1: it says which round waits and opens the box for it.
  c.playTournament();
  ASSERT_TRUE(idle());
  EXPECT_FALSE(c.gameView);
  EXPECT_EQ(d.integerForKey("tournamentMRound-1"), 0);
  EXPECT_TRUE(c.roundNameBox.open);
  EXPECT_EQ(c.roundNameBox.key, first);
  EXPECT_NE(panel.tournamentInternetStatus.text.find("Round 1 of the tournament on " + course + ", 76 strokes, waits "
                                                     "for another name"),
            std::string::npos)
      << panel.tournamentInternetStatus.text;

  // A Send the server refuses again, and a Send to a server that is down, leave the tournament's
  // name and progress as they were, and the box says so.
  auto unchanged = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(d.stringForKey("name-0"), hindi);
    EXPECT_EQ(d.integerForKey("tournamentMRound-1"), 0);
    EXPECT_EQ(d.integerForKey("tournamentMScore-1"), 0);
    EXPECT_EQ(panel.playerName, hindi);
    EXPECT_NE(panel.tournamentStatus.text.find(hindi + ", Round 0/4, Score 0"), std::string::npos)
        << panel.tournamentStatus.text;
  };
  // Within the 15 characters the box holds for a tournament round, over the older server's bytes.
  const std::string tamil = "ராமச்சந்திரன்";  // 39 bytes
  ASSERT_LE(names::nameCharacters(tamil), view::kTournamentNameCharacters);
  c.roundNameBox.name = tamil;
  c.sendRoundUnderName();
  EXPECT_TRUE(c.roundNameBox.sending);
  ASSERT_TRUE(pump(c, [&] { return !c.roundNameBox.sending && c.online_->idle(); }));
  EXPECT_TRUE(c.roundNameBox.open);
  for (const char* words : {"refused the name", "too", "stay as they were", "Type another name"})
    EXPECT_NE(c.roundNameBox.problem.find(words), std::string::npos) << words << " in: " << c.roundNameBox.problem;
  unchanged("refused again");

  c.online_ = serviceAt(onlinetest::closedPort());
  c.roundNameBox.name = "Priya";
  c.sendRoundUnderName();
  ASSERT_TRUE(pump(c, [&] { return !c.roundNameBox.sending && c.online_->idle(); }));
  EXPECT_TRUE(c.roundNameBox.told);
  for (const char* words : {"could not be sent now", "\"Priya\" once the score server can be reached",
                            "stay as they were until the score server has it"})
    EXPECT_NE(c.roundNameBox.message.find(words), std::string::npos) << words << " in: " << c.roundNameBox.message;
  c.closeRoundNameBox();
  unchanged("server down");
  // Nor does Play Round start a round while the round is on its way.
  c.playTournament();
  ASSERT_TRUE(idle());
  EXPECT_FALSE(c.gameView);
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_NE(panel.tournamentInternetStatus.text.find("on its way to the score server under the name \"Priya\""),
            std::string::npos)
      << panel.tournamentInternetStatus.text;

  // The server back: the round is sent once, counted, and the open panel follows at once.
  c.online_ = serviceAt(server.port);
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && c.online_->unsentRounds() == 0; }));
  c.onlineTick();
  EXPECT_EQ(server_store.count("tournament_rounds"), 1);
  EXPECT_EQ(d.integerForKey("tournamentMRound-1"), 1);
  EXPECT_EQ(d.integerForKey("tournamentMScore-1"), 76);
  EXPECT_EQ(d.stringForKey("name-0"), "Priya");
  EXPECT_EQ(panel.playerName, "Priya");
  EXPECT_EQ(panel.tournamentStatus.text, "Priya, Round 1/4, Score 76");

  // Don't Send asks first, naming what is lost; keeping the round is the answer of Return and Esc.
  const std::string second = online::roundKey("00000000000000a2", 0);
  d.setInteger("tournamentMRound-1", 2);
  d.setInteger("tournamentMScore-1", 156);
  c.onlineService().submitRound(roundOf(sentAs, 2, 80, 156), {}, second);
  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open && c.online_->idle(); }));
  h.alerts.shown.clear();
  h.alerts.answers = {0};
  c.dropRoundAwaitingName();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  EXPECT_EQ(h.alerts.shown[0].message,
            "Round 2 of the tournament on " + course + ", 80 strokes, is not sent and cannot be sent later.");
  EXPECT_EQ(platform::ImGuiAlerts::cancelButton(h.alerts.shown[0].buttons), 0);
  EXPECT_EQ(h.alerts.shown[0].buttons[0], "Keep It");
  EXPECT_TRUE(c.roundNameBox.open);
  EXPECT_EQ(c.online_->roundsAwaitingName().size(), 1u) << "kept";
  h.alerts.answers = {1};
  c.dropRoundAwaitingName();
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_EQ(c.online_->unsentRounds(), 0);
  const std::string file = fileText(folder / online::kUnsentRoundsFile);
  EXPECT_NE(file.find("dropped\tkey=" + second + "\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("sent\tkey=" + second), std::string::npos) << "never told as sent: " << file;
  EXPECT_NE(file.find("sent\tkey=" + first + "\n"), std::string::npos) << file;
  // The same round finished again is not sent either.
  c.onlineService().submitRound(roundOf(sentAs, 2, 80, 156), {}, second);
  ASSERT_TRUE(idle());
  EXPECT_EQ(c.online_->unsentRounds(), 0);
  EXPECT_FALSE(c.roundNameBox.open);
  d.setInteger("tournamentMRound-1", 1);
  d.setInteger("tournamentMScore-1", 76);

  // A second round 1 of this game (an older version let it be played) sent under the same name:
  // the tournament refuses it as already played, and the game never calls it someone else's.
  h.alerts.shown.clear();
  c.onlineService().submitRound(roundOf("Priya", 1, 78, 78), {}, online::roundKey("00000000000000a3", 0));
  ASSERT_TRUE(idle());
  c.onlineTick();
  ASSERT_EQ(h.alerts.shown.size(), 1u);
  EXPECT_EQ(h.alerts.shown[0].message.find("someone else"), std::string::npos) << h.alerts.shown[0].message;
  EXPECT_NE(h.alerts.shown[0].message.find("already counted, from a round this game sent under that name"),
            std::string::npos)
      << h.alerts.shown[0].message;
  EXPECT_EQ(d.integerForKey("tournamentMRound-1"), 1) << "the round counted stands";
  EXPECT_EQ(d.integerForKey("tournamentMScore-1"), 76);
  // A progress behind the rounds this game had counted under the name (as an older version could
  // leave it) follows the server's, never told as someone else's.
  d.setInteger("tournamentMRound-1", 0);
  d.setInteger("tournamentMScore-1", 0);
  d.setFloat("tournamentMDatePlayed", 0.0f);
  c.playTournament();
  ASSERT_TRUE(idle());
  EXPECT_FALSE(c.gameView);
  EXPECT_EQ(panel.tournamentInternetStatus.text.find("someone else"), std::string::npos)
      << panel.tournamentInternetStatus.text;
  EXPECT_NE(panel.tournamentInternetStatus.text.find("all sent from this game"), std::string::npos)
      << panel.tournamentInternetStatus.text;
  EXPECT_EQ(panel.playerName, "Priya");
}

// Two tournament rounds refused for their name: the first sent under another name, the second
// not sent (Don't Send). What the panels say of the rounds waiting is their count as it is now:
// once none waits, no words about waiting stay.
TEST(RoundNameBox, NoRoundIsToldAsWaitingOnceTheLastOneWaitingIsDropped) {
  const auto dir = testsupport::freshDir("round-name-dropped-last");
  scoreserver::ScoreStore server_store((dir / "scores.sqlite").string());
  ASSERT_TRUE(server_store.addTournament({0, 5, 72, 3, "2099-12-31T18:00:00Z"}));
  OlderServer server(server_store);
  ASSERT_GT(server.port, 0);
  AppHarness h("round-name-dropped-last-app");
  app::controller& c = h.start();
  c.online_ = std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                      "http://127.0.0.1:" + std::to_string(server.port),
                                                      dir / "Tarnwick");
  c.internet.state = 1;
  const std::string tooLong = "Κωνσταντίνος_Παπάς";  // 18 characters, over the older server's 32 bytes
  ASSERT_GT(tooLong.size(), 32u);
  ASSERT_TRUE(names::judgeName(tooLong).name) << "a name today's rule takes";
  h.store.setInteger("tournamentId", 1);
  h.store.setInteger("tournamentMRound-1", 2);
  h.store.setInteger("tournamentMScore-1", 156);
  for (int r = 1; r <= 2; ++r) {
    online::RoundSubmission round;
    round.name = tooLong;
    round.submittedScore = r == 1 ? 76 : 80;
    round.score = r == 1 ? 76 : 156;
    round.course = 5;
    round.gameMode = 3;
    round.pars.fill(4);
    round.strokes.fill(4);
    round.strokes[0] = 4 + round.submittedScore - 72;
    round.tournament = true;
    round.tournamentId = 1;
    round.tournamentRound = r;
    c.onlineService().submitRound(round, {}, online::roundKey(r == 1 ? "00000000000000b1" : "00000000000000b2", 0));
  }
  ASSERT_TRUE(pump(c, [&] { return c.online_->roundsAwaitingName().size() == 2 && c.online_->idle(); }));
  c.onlineTick();
  ASSERT_TRUE(c.roundNameBox.open);
  EXPECT_EQ(c.roundNameBox.key, online::roundKey("00000000000000b1", 0));
  c.openTournament();
  ASSERT_TRUE(pump(c, [&] { return c.online_->idle() && !c.onlineUi.tournament.busy; }));
  // What the Tournament panel (and the high-score window) shows of the last submission.
  const std::string& shown = c.onlineUi.highScores.submissionNote.text;

  c.roundNameBox.name = "Priya";
  c.sendRoundUnderName();
  ASSERT_TRUE(pump(c, [&] { return !c.roundNameBox.sending && c.online_->idle(); }));
  c.onlineTick();
  EXPECT_EQ(server_store.count("tournament_rounds"), 1);
  EXPECT_EQ(shown, "Your round was sent to the score server under the name \"Priya\". 1 round is still waiting to be "
                   "sent.");

  ASSERT_TRUE(pump(c, [&] { return c.roundNameBox.open; }));  // the second round asks for its name
  EXPECT_EQ(c.roundNameBox.key, online::roundKey("00000000000000b2", 0));
  h.alerts.answers = {1};
  c.dropRoundAwaitingName();
  EXPECT_FALSE(c.roundNameBox.open);
  EXPECT_EQ(c.online_->unsentRounds(), 0);
  for (int i = 0; i < 3; ++i) c.onlineTick();
  EXPECT_EQ(shown, "Your round was sent to the score server under the name \"Priya\".");
  EXPECT_EQ(c.online_->submissionNote(), shown);
  EXPECT_EQ(server_store.count("tournament_rounds"), 1) << "the round dropped was never sent";
}

// A kept round's name in bytes that are not text (a zero byte among them) is quoted in the box's
// note as the box shows it: every byte that is not UTF-8 a U+FFFD, and the rest of the note after
// it, never cut at the zero byte.
TEST(RoundNameBox, ANameInBytesThatAreNotTextIsQuotedAsTheBoxShowsIt) {
  AppHarness h("round-name-box-bytes");
  app::controller& c = h.start();
  online::RoundAwaitingName r;
  r.key = "00000000000000a2";
  r.round.name = std::string("\xFF" "ab\xFE\0x", 6);
  r.round.course = 2;
  r.round.submittedScore = 90;
  r.why = "name: not valid UTF-8";
  c.openRoundNameBox(r);
  const std::string& note = c.roundNameBox.message;
  EXPECT_NE(note.find("for its name \"\uFFFDab\uFFFDx\""), std::string::npos) << note;
  EXPECT_EQ(note.find('\0'), std::string::npos);
  EXPECT_NE(note.find("The round is kept"), std::string::npos) << note;
}
