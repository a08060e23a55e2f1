// The boxes players type their names into (Player Names, the Round Over card, the tournament's
// name) judge a name as it is typed by the score server's own rule and say why one will not be
// taken, naming the character; no round starts and no round is kept or sent under such a name.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/app/app_harness.h"
#include "tests/names/name_table.h"
#include "tests/online/closed_port.h"
#include "tests/online/local_server_client.h"
#include "tests/round/round_fixture.h"
#include "view/panels/name_box.h"
#include "view/panels/score_panel.h"
#include "view/scoring/score_submission.h"

namespace {

using namespace std::chrono_literals;

// The online service of a game whose score server cannot be reached, its files in a fresh folder.
std::unique_ptr<online::OnlineService> serviceWithNoServer(const std::string& folder) {
  return std::make_unique<online::OnlineService>(onlinetest::localServerClient(),
                                                 "http://127.0.0.1:" + std::to_string(onlinetest::closedPort()),
                                                 testsupport::freshDir(folder));
}

const char* const kLookAlike = "J\xd0\xb0" "ck";              // "Jаck" with a Cyrillic а
const char* const kJoinedLetters = "Jo\xe2\x80\x8d" "hn";     // a zero-width joiner between letters
const char* const kDevanagari =                              // प्रियंका चोपड़ा
    "\xe0\xa4\xaa\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\x82\xe0\xa4\x95\xe0\xa4\xbe "
    "\xe0\xa4\x9a\xe0\xa5\x8b\xe0\xa4\xaa\xe0\xa4\xa1\xe0\xa4\xbc\xe0\xa4\xbe";

const std::string kRefusedLead = "The score server will not take this name: ";

// Names whose verdict the rule gives, and the code point a refusal names ("" when taken).
struct Verdict {
  const char* typed;
  const char* named;
};
const Verdict kVerdicts[] = {
    {"Jo", ""},
    {"Jo Smith", ""},  // sent as "Jo_Smith"
    {"", ""},          // sent as "Nobody"
    {kLookAlike, "U+0430"},
    {"Jack", ""},  // the same box judged again once the name changed
    {kJoinedLetters, "U+200D"},
};

void expectVerdict(const std::string& why, const Verdict& v, const char* box) {
  SCOPED_TRACE(testing::Message() << box << ": \"" << v.typed << "\"");
  if (*v.named == '\0') {
    EXPECT_EQ(why, "");
  } else {
    EXPECT_EQ(why.rfind(kRefusedLead, 0), 0u) << why;
    EXPECT_NE(why.find(v.named), std::string::npos) << why;
  }
}

TEST(NameBoxes, EveryBoxSaysWhyANameWillNotBeTaken) {
  AppHarness h("nameboxes-verdicts");
  app::controller& c = h.start();
  view::ScorePanelModel card;
  card.nameEnabled[0] = card.nameEnabled[1] = true;
  for (const Verdict& v : kVerdicts) {
    c.nameBox[2] = v.typed;
    expectVerdict(c.nameBoxRefusal(2), v, "Player Names");
    c.onlineUi.tournament.playerName = v.typed;
    expectVerdict(c.tournamentNameRefusal(), v, "Tournament");
    card.names[1] = v.typed;
    expectVerdict(card.nameRefusal(1), v, "Round Over");
    EXPECT_EQ(card.namesTaken(), *v.named == '\0');
  }
  // A box the card does not show (a computer golfer's place) is not judged.
  card.names[1] = "Jo";
  card.names[3] = kLookAlike;
  EXPECT_EQ(card.nameRefusal(3), "");
  EXPECT_TRUE(card.namesTaken());
}

// Every box cuts what it is given by whole characters as the player counts them, to the
// characters it holds: Player Names and the Round Over card 20, the tournament's box 15 (what the
// round is sent under).
TEST(NameBoxes, EveryBoxCutsWholeCharacters) {
  AppHarness h("nameboxes-cuts");
  app::controller& c = h.start();
  c.online_ = serviceWithNoServer("nameboxes-cuts-cache");
  for (const nametable::Spelling& spelling : nametable::spellings()) {
    SCOPED_TRACE(spelling.what);
    const std::string longer = nametable::spelled(spelling, 25);
    const std::string name = nametable::spelled(spelling, names::kMaxNameCharacters);
    const std::string tournamentName = nametable::spelled(spelling, view::kTournamentNameCharacters);
    // Player Names keeps 20 of them, and the tournament's box opens with the first 15.
    c.newGameCustomNames.state = 1;
    c.changeCustomNames();
    c.nameBox[0] = longer;
    c.closeplayerNames2();
    EXPECT_FALSE(c.customNamePanel.visible) << c.nameBoxRefusal(0);
    EXPECT_EQ(h.store.stringForKey("name-0"), name);
    c.openTournament();
    EXPECT_EQ(c.onlineUi.tournament.playerName, tournamentName);
    EXPECT_EQ(app::tournamentBoardNameOf(longer), names::boardName(tournamentName));
    c.onlineUi.tournament.window.close();
    c.onlineUi.tournament.busy = false;
  }
  // A name of fewer characters than the box holds is sent whole: "प्रियंका चोपड़ा" has 7.
  EXPECT_EQ(app::tournamentBoardNameOf(kDevanagari),
            std::string(kDevanagari).replace(std::string(kDevanagari).find(' '), 1, "_"));
}

TEST(NameBoxes, PlayerNamesAreNotKeptWhileOneIsRefused) {
  AppHarness h("nameboxes-names-panel");
  app::controller& c = h.start();
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  c.nameBox[0] = "Ann";
  c.nameBox[1] = kLookAlike;
  c.closeplayerNames2();
  EXPECT_TRUE(c.customNamePanel.visible);
  EXPECT_EQ(h.store.integerForKey("customNames"), 0);
  EXPECT_NE(h.store.stringForKey("name-0"), "Ann");
  EXPECT_NE(h.store.stringForKey("name-1"), kLookAlike);
  c.nameBox[1] = "Jack";
  c.closeplayerNames2();
  EXPECT_FALSE(c.customNamePanel.visible);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Ann");
  EXPECT_EQ(h.store.stringForKey("name-1"), "Jack");
}

// Each start asks about the saved round first (the answer is held back), so a start that goes
// ahead shows an alert and one refused shows none.
TEST(NameBoxes, NoRoundStartsUnderARefusedName) {
  AppHarness h("nameboxes-starts");
  h.alerts.deferAnswers = true;
  app::controller& c = h.start();
  h.store.setInteger("sgGameSaved", 1);
  h.store.setInteger("nameremember-1", 1);
  h.store.setString("name-1", kLookAlike);
  c.newGameCustomNames.state = 1;
  c.newGamePlayers.selectCellWithTag(2);
  c.changePlayers();
  auto starts = [&c, &h] {
    h.alerts.shown.clear();
    c.newGame();
    c.playDrivingRange();
    c.newGameRandom();
    return static_cast<int>(h.alerts.shown.size());
  };

  const std::string why = c.roundNamesRefusal();
  EXPECT_NE(why.find("Player 2"), std::string::npos) << why;
  EXPECT_NE(why.find("U+0430"), std::string::npos) << why;
  EXPECT_EQ(starts(), 0);
  EXPECT_FALSE(c.gameView);

  // The refused name is not one the round would use: one player, or Custom Names unticked.
  c.newGamePlayers.selectCellWithTag(1);
  c.changePlayers();
  EXPECT_EQ(c.roundNamesRefusal(), "");
  EXPECT_EQ(starts(), 3);
  c.newGamePlayers.selectCellWithTag(2);
  c.changePlayers();
  c.newGameCustomNames.state = 0;
  EXPECT_EQ(starts(), 3);
  c.newGameCustomNames.state = 1;
  h.store.setString("name-1", "Jack");
  EXPECT_EQ(starts(), 3);
}

// With Player Names open, what its boxes hold is what the player means to play under: Start,
// Driving Range and Random 18 Holes wait while any box holds a refused name, as OK does, and do
// not go ahead under the names kept before.
TEST(NameBoxes, NoRoundStartsWhileAnOpenNameBoxHoldsARefusedName) {
  AppHarness h("nameboxes-starts-open");
  h.alerts.deferAnswers = true;
  app::controller& c = h.start();
  h.store.setInteger("sgGameSaved", 1);
  h.store.setInteger("nameremember-0", 1);
  h.store.setString("name-0", "Jack");
  auto starts = [&c, &h] {
    h.alerts.shown.clear();
    c.newGame();
    c.playDrivingRange();
    c.newGameRandom();
    return static_cast<int>(h.alerts.shown.size());
  };
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  ASSERT_TRUE(c.customNamePanel.visible);
  ASSERT_EQ(c.nameBox[0], "Jack");
  EXPECT_EQ(c.roundNamesRefusal(), "");
  // Names typed and taken by the rule are the round's, as OK would keep them: never dropped.
  c.nameBox[0] = "Jill";
  EXPECT_EQ(starts(), 3);
  EXPECT_FALSE(c.customNamePanel.visible);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Jill");
  EXPECT_EQ(h.store.integerForKey("customNames"), 1);

  c.changeCustomNames();
  ASSERT_TRUE(c.customNamePanel.visible);
  c.nameBox[0] = kLookAlike;
  const std::string why = c.roundNamesRefusal();
  EXPECT_EQ(why.rfind("Player 1's name in Player Names will not be taken", 0), 0u) << why;
  EXPECT_NE(why.find("U+0430"), std::string::npos) << why;
  EXPECT_EQ(starts(), 0);
  EXPECT_EQ(h.store.stringForKey("name-0"), "Jill");
  // A box of a player the round does not have holds OK back, and so the starts.
  c.nameBox[0] = "Jack";
  c.nameBox[3] = kJoinedLetters;
  EXPECT_NE(c.roundNamesRefusal().find("Player 4"), std::string::npos);
  EXPECT_EQ(starts(), 0);
  // Cancel closes the panel and unticks Custom Names, and so does unticking the box: the round
  // goes ahead as "Player1".
  c.closeplayerNames();
  EXPECT_EQ(c.roundNamesRefusal(), "");
  EXPECT_EQ(starts(), 3);
  c.newGameCustomNames.state = 1;
  c.changeCustomNames();
  c.nameBox[0] = kLookAlike;
  EXPECT_EQ(starts(), 0);
  c.newGameCustomNames.state = 0;
  c.changeCustomNames();
  EXPECT_FALSE(c.customNamePanel.visible);
  EXPECT_EQ(starts(), 3);
}

TEST(NameBoxes, PlayRoundWaitsForANameTheServerTakes) {
  AppHarness h("nameboxes-tournament");
  app::controller& c = h.start();
  c.online_ = serviceWithNoServer("nameboxes-tourn-cache");
  c.internet.state = 1;
  h.store.setInteger("tournamentId", 7);
  h.store.setInteger("tournamentDiff", 1);
  c.tournamentShownId_ = 7;
  app::ui::TournamentPanel& t = c.onlineUi.tournament;
  t.window.show();
  t.playerName = kLookAlike;
  c.playTournament();
  EXPECT_FALSE(t.busy);
  EXPECT_EQ(t.tournamentInternetStatus.text, "");
  EXPECT_NE(c.tournamentNameRefusal().find("U+0430"), std::string::npos);
  EXPECT_FALSE(c.gameView);

  t.playerName = "Jack";
  c.playTournament();
  EXPECT_TRUE(t.busy);  // on its way to the server's checks
  for (int i = 0; i < 5000 && t.busy; ++i) {
    c.onlineTick();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(c.gameView);  // the server is down: no round either way
}

// A finished 18-hole round of two golfers, kept and submitted when the card is taken.
struct Finished : roundtest::Round {
  struct Sink : view::ScoreSubmission {
    std::vector<view::ScoreSubmissionRequest> sent;
    void submit(const view::ScoreSubmissionRequest& r) override { sent.push_back(r); }
  } sink;
  explicit Finished(const std::string& name) : roundtest::Round(0, 1, name) {
    v->course = 2;
    v->players = 2;
    v->fogOnOption = true;
    v->slowDown = 1;
    v->scoreSubmission = &sink;
    for (int p = 0; p < 2; ++p)
      for (int h = 1; h <= 18; ++h) {
        v->scScore[p][h] = 4;
        v->overallScore[p] += 4;
        v->overallPar[p] += v->services().controller.pars(h, 2);
      }
  }
};

TEST(NameBoxes, TheRoundOverCardSendsNothingUnderARefusedName) {
  Finished f("nameboxes-card");
  view::glView& v = *f.v;
  platform::UserDefaults& d = v.services().defaults;
  d.setString("name-0", "Ann");
  d.setString("name-1", kLookAlike);
  v.loadEnterScore();
  view::ScorePanelModel& m = *v.scorePanel;
  EXPECT_EQ(m.nameRefusal(0), "");
  EXPECT_NE(m.nameRefusal(1).find("U+0430"), std::string::npos);
  v.inputUp = 1;
  EXPECT_FALSE(v.releaseInput());
  EXPECT_TRUE(m.open);
  EXPECT_EQ(v.inputUp, 1);
  f.tick();
  EXPECT_TRUE(f.sink.sent.empty());
  EXPECT_EQ(d.stringForKey("lastgolfer"), "");

  m.names[1] = "Jack";
  EXPECT_TRUE(v.releaseInput());
  f.tick();
  ASSERT_EQ(f.sink.sent.size(), 2u);
  EXPECT_EQ(f.sink.sent[0].name, "Ann");
  EXPECT_EQ(f.sink.sent[1].name, "Jack");
  EXPECT_EQ(d.stringForKey("name-1"), "Jack");
}

// The Round Over card's boxes open with the players' names cut to 20 characters as they are
// counted, and what is sent is cut the same way.
TEST(NameBoxes, TheRoundOverCardCutsWholeCharacters) {
  Finished f("nameboxes-card-cuts");
  view::glView& v = *f.v;
  platform::UserDefaults& d = v.services().defaults;
  d.setString("name-0", "Ann");
  for (const nametable::Spelling& spelling : nametable::spellings()) {
    SCOPED_TRACE(spelling.what);
    d.setString("name-1", nametable::spelled(spelling, 25));
    v.loadEnterScore();
    EXPECT_EQ(v.scorePanel->names[1], nametable::spelled(spelling, names::kMaxNameCharacters));
  }
  const nametable::Spelling devanagari = nametable::spellings().front();
  v.scorePanel->names[1] = nametable::spelled(devanagari, 25);
  ASSERT_TRUE(v.releaseInput());
  f.tick();
  ASSERT_EQ(f.sink.sent.size(), 2u);
  EXPECT_EQ(f.sink.sent[1].name, names::boardName(nametable::spelled(devanagari, names::kMaxNameCharacters)));
  EXPECT_EQ(d.stringForKey("name-1"), nametable::spelled(devanagari, names::kMaxNameCharacters));
}

// A tournament round's box keeps the name checked before the round; one the server would not take
// (a round saved before names were judged) is opened again so the round can still be sent.
TEST(NameBoxes, ALockedCardBoxOpensOnlyForARefusedName) {
  Finished f("nameboxes-card-locked");
  view::glView& v = *f.v;
  v.tourn = true;
  v.services().defaults.setString("name-0", kLookAlike);
  v.loadEnterScore();
  view::ScorePanelModel& m = *v.scorePanel;
  ASSERT_TRUE(m.nameLocked);
  EXPECT_TRUE(m.nameEditable(0));
  m.names[0] = "Jack";
  EXPECT_FALSE(m.nameEditable(0));
}

}  // namespace
