// A profile's tournament progress held name by name: each name goes on from its own rounds, and a
// profile written before the progress was held by name keeps its progress under the name its
// tournament panel opens with.
#include <gtest/gtest.h>

#include "app/online/tournament_progress.h"
#include "platform/user_defaults.h"
#include "tests/support/test_support.h"

namespace {

using online::NameProgress;

struct Store {
  explicit Store(const std::string& name) : d(testsupport::freshDir(name) / "defaults.json") {}
  NameProgress keys() const { return {d.integerForKey("tournamentMRound-7"), d.integerForKey("tournamentMScore-7")}; }
  platform::UserDefaults d;
};

// The sequence of a player changing names and back: each name's rounds and total stay its own,
// and the keys the round in play reads hold the name played under.
TEST(TournamentProgress, EachNameGoesOnFromItsOwnRounds) {
  Store s("tournament-progress-names");
  platform::UserDefaults& d = s.d;
  const std::string zoe = "Zo\u00eb \u00c5ngstr\u00f6m";
  const std::string zoeTyped = "Zoe\u0308 A\u030angstro\u0308m";  // the same name, its marks typed apart
  // A profile from before: one round of 55, and no name for it.
  d.setInteger("tournamentMRound-7", 1);
  d.setInteger("tournamentMScore-7", 55);
  EXPECT_EQ(online::progressName(d, 7, zoe), zoe);
  EXPECT_EQ(online::heldProgress(d, 7, zoeTyped, zoe), (NameProgress{1, 55}));
  EXPECT_EQ(online::heldProgress(d, 7, "Zoe A", zoe), (NameProgress{}));

  online::playUnder(d, 7, "Zoe A", zoe);
  EXPECT_EQ(s.keys(), (NameProgress{0, 0}));
  EXPECT_EQ(d.stringForKey("tournamentMName-7"), "Zoe A");
  EXPECT_EQ(online::heldProgress(d, 7, zoe, "Player 1"), (NameProgress{1, 55})) << "whatever the panel opens with now";
  // The round's end writes the keys: Zoe A's round of 54.
  d.setInteger("tournamentMRound-7", 1);
  d.setInteger("tournamentMScore-7", 54);

  online::playUnder(d, 7, zoeTyped, zoe);
  EXPECT_EQ(s.keys(), (NameProgress{1, 55})) << "round 2 goes on from 55";
  EXPECT_EQ(online::heldProgress(d, 7, "Zoe_A", zoe), (NameProgress{1, 54}));
  EXPECT_EQ(online::parseOtherNames(d.stringForKey("tournamentMOtherNames-7")).size(), 1u) << "one line a name";
  // Playing on under the same name, however typed, changes nothing.
  online::playUnder(d, 7, zoe, zoe);
  EXPECT_EQ(s.keys(), (NameProgress{1, 55}));
  EXPECT_EQ(d.stringForKey("tournamentMName-7"), zoeTyped);

  // A round not counted is taken off the name it was sent under, wherever it is held.
  online::setHeldProgress(d, 7, "Zoe A", {0, 0}, zoe);
  EXPECT_EQ(online::heldProgress(d, 7, "Zoe A", zoe), (NameProgress{0, 0}));
  EXPECT_EQ(s.keys(), (NameProgress{1, 55}));
  // Another tournament holds nothing of these.
  EXPECT_EQ(online::heldProgress(d, 8, zoe, zoe), (NameProgress{}));
}

// A round started under a name and lost with its saved game is not among that name's rounds when
// another name is played; a name given in place of a refused one takes the progress over.
TEST(TournamentProgress, ARoundUnderWayAndARenamedRound) {
  Store s("tournament-progress-under-way");
  platform::UserDefaults& d = s.d;
  d.setString("tournamentMName-7", "Kim");
  d.setInteger("tournamentMRound-7", 2);  // round 2 started
  d.setInteger("tournamentMScore-7", 56);
  d.setInteger("tournamentMInGame-7", 1);
  online::playUnder(d, 7, "Lee", "Kim");
  EXPECT_EQ(online::heldProgress(d, 7, "Kim", "Kim"), (NameProgress{1, 56}));
  EXPECT_EQ(s.keys(), (NameProgress{0, 0}));

  d.setString("tournamentMOtherNames-7", "1\t56\tKim\n3\t170\tKim_2\n");
  online::renameProgress(d, 7, "Kim_2", "Kim");
  EXPECT_EQ(d.stringForKey("tournamentMName-7"), "Kim_2");
  EXPECT_EQ(online::heldProgress(d, 7, "Kim 2", "Kim"), (NameProgress{0, 0})) << "the keys' progress, not the line's";
  EXPECT_EQ(online::heldProgress(d, 7, "Kim", "Kim"), (NameProgress{1, 56}));
}

// What a hand-edited or damaged store holds is read as far as it reads, and never as a count out
// of range.
TEST(TournamentProgress, OtherNamesReadOnlyAsFarAsTheyRead) {
  const auto names = online::parseOtherNames(
      "2\t110\tAl Bo\n"     // a name with a blank
      "x\t5\tCy\n"          // not a number
      "3\t\tDee\n"          // no total
      "9\t-4\tEd\n"         // out of range: 4 rounds, no strokes below 0
      "1\t50\t \n"          // no name
      "1\t60\tAl_Bo\n"      // the same name again: the first line holds it
      "1\t70\n"             // no name at all
      "1\t80\tFay");        // the last line without its line break
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].name, "Al Bo");
  EXPECT_EQ(names[0].progress, (NameProgress{2, 110}));
  EXPECT_EQ(names[1].name, "Ed");
  EXPECT_EQ(names[1].progress, (NameProgress{4, 0}));
  EXPECT_EQ(names[2].name, "Fay");
  EXPECT_EQ(online::parseOtherNames(online::otherNamesText(names)).size(), 3u);
}

// The total a round goes on from: the server's when the standings tell otherwise than the
// profile, else the profile's for the name.
TEST(TournamentProgress, TheRoundGoesOnFromTheServersTotalWhenItDiffers) {
  const online::StandingsParse standings = online::parseStandings("2 108 Zoe_A 2026-12-12\n3 55 Kim 2026-12-12\n");
  using Outcome = online::NameCheck::Outcome;
  const struct {
    const char* name;
    NameProgress held;
    int sending, countedHere;
    Outcome outcome;
    NameProgress from;
  } cases[] = {
      {"Zoe A", {2, 108}, 0, 0, Outcome::Play, {2, 108}},
      {"Zoe A", {2, 109}, 0, 0, Outcome::OtherTotal, {2, 108}},  // a total mixed from two names' rounds
      {"Zoe A", {1, 54}, 0, 0, Outcome::Taken, {1, 54}},         // the check offers another name instead
      {"Zoe A", {1, 54}, 0, 2, Outcome::Ahead, {2, 108}},
      {"Zoe A", {3, 160}, 0, 0, Outcome::Behind, {2, 108}},
      {"Kim", {2, 110}, 1, 0, Outcome::Play, {2, 110}},          // round 2 on its way: its strokes are not there yet
      {"Lee", {0, 0}, 0, 0, Outcome::Play, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.held.rounds << " " << c.held.total);
    const online::NameCheck check =
        online::checkTournamentName(standings, c.name, c.held.rounds, c.sending, c.countedHere, c.held.total);
    EXPECT_EQ(check.outcome, c.outcome);
    EXPECT_EQ(online::roundGoesOnFrom(c.held, &check), c.from);
  }
  // No standings: what the profile holds for the name.
  EXPECT_EQ(online::roundGoesOnFrom({1, 55}, nullptr), (NameProgress{1, 55}));
}

}  // namespace
