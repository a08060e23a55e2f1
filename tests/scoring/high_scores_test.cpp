// The course high-score file reader, the row insertion, the cleaned names, the local lists'
// keys, and the checks a finished round goes through.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/round/round_fixture.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/score_submission.h"

namespace {

struct Table {
  int scores[100] = {};
  std::string names[20];
};

TEST(HighScoreFile, RecordsOfTwoLinesWithShortNamesLongScoresAndMissingNames) {
  Table t;
  const std::string text =
      "/ a comment before the first record\n"
      "\n"
      "71 A\n"
      "second line\n"
      "105 Three digits\r\n"
      "x\r\n"
      "80\n"        // no name at all
      "\n"          // its (empty) second line
      "82 Nora Blank\n"
      "second\n"
      "  9 Leading blanks\n"
      "y\n";
  EXPECT_EQ(view::parseCourseHighScores(text, t.scores, t.names), 5);
  const int want[] = {71, 105, 80, 82, 9};
  const char* names[] = {"A", "Three digits", "", "Nora Blank", "Leading blanks"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(t.scores[r], want[r]) << r;
    EXPECT_EQ(t.names[r], names[r]) << r;
  }
  // Rows the file does not reach are kept.
  EXPECT_EQ(t.scores[5], 0);
}

TEST(HighScoreFile, HostileInputIsBounded) {
  Table t;
  std::string text(5000, '9');
  text += " name\n\n";
  for (int i = 0; i < 40; ++i) text += "50 n\nz\n";
  EXPECT_EQ(view::parseCourseHighScores(text, t.scores, t.names), 20);
  EXPECT_EQ(t.scores[0], 9999);
  EXPECT_EQ(view::parseCourseHighScores("", t.scores, t.names), 0);
  EXPECT_EQ(view::parseCourseHighScores("no digits here", t.scores, t.names), 1);
  EXPECT_EQ(t.scores[0], 0);
}

TEST(HighScoreRows, AnEntryMovesEveryRowBelowDownAndDropsTheLast) {
  Table t;
  std::string dates[20];
  for (int r = 0; r < 20; ++r) {
    t.scores[r] = 70 + r;
    t.names[r] = "n" + std::to_string(r);
    dates[r] = "d" + std::to_string(r);
  }
  // Equal to row 3's score: goes below it, at row 4.
  EXPECT_EQ(view::enterHighScore(t.scores, t.names, dates, 73, "new", "today"), 4);
  EXPECT_EQ(t.names[4], "new");
  EXPECT_EQ(dates[4], "today");
  for (int r = 5; r < 20; ++r) {
    EXPECT_EQ(t.scores[r], 70 + r - 1) << r;
    EXPECT_EQ(t.names[r], "n" + std::to_string(r - 1)) << r;
    EXPECT_EQ(dates[r], "d" + std::to_string(r - 1)) << r;
  }
  // Past row 9 too: row 15 is moved, not overwritten.
  EXPECT_EQ(view::enterHighScore(t.scores, t.names, nullptr, 83, "late", ""), 15);
  EXPECT_EQ(t.names[16], "n14");
  // Nothing beats a score no lower than every row.
  EXPECT_EQ(view::enterHighScore(t.scores, t.names, nullptr, 500, "x", ""), -1);
}

TEST(HighScoreNames, LocalListKeysByDifficulty) {
  EXPECT_EQ(view::localScoreKey(7, 3, 1, 1), "7-3-1");
  EXPECT_EQ(view::localScoreKey(7, 3, 2, 2), "7-3-1-2");
  EXPECT_EQ(view::localScoreKey(7, 3, 3, 3), "7-3-2-3");
}

struct Submissions : view::ScoreSubmission {
  std::vector<view::ScoreSubmissionRequest> sent;
  void submit(const view::ScoreSubmissionRequest& r) override { sent.push_back(r); }
};

TEST(HighScoreChecks, CourseAndLocalListsOfAFinishedRound) {
  roundtest::Round r(0, 3, "highscore-checks");
  view::glView& v = *r.v;
  v.course = 4;
  Submissions sink;
  v.scoreSubmission = &sink;
  // The course list: rows of 70, 72, 74, ...; the local list seeded as the controller does.
  {
    std::ofstream f(v.highScorePath());
    for (int i = 0; i < 20; ++i) f << 70 + 2 * i << " Row" << i << "\nsecond\n";
  }
  for (int i = 0; i < 20; ++i) {
    v.services().defaults.setInteger(view::localScoreKey(4, i, 3, 1), 100);
    v.services().defaults.setString(view::localScoreKey(4, i, 3, 2), "No Game Played");
    v.services().defaults.setString(view::localScoreKey(4, i, 3, 3), "1/1/1900");
  }
  v.overallScore[0] = 70;
  v.overallScore[1] = 71;
  v.scScore[0][1] = 4;
  // Equal to row 0: entered at row 1, as "Nobody"; the local list keeps the name unchanged.
  EXPECT_EQ(v.checkScore(70, "", 0), 1);
  EXPECT_EQ(v.highName(1), "Nobody");
  EXPECT_EQ(v.highScore(1), 70);
  EXPECT_EQ(v.highName(2), "Row1");
  EXPECT_EQ(v.checkScore2(70, "", 0), 0);
  // The second player sees the first player's entry (no reload).
  EXPECT_EQ(v.checkScore(71, "Ann Lee", 1), 2);
  EXPECT_EQ(v.highName(2), "Ann_Lee");
  EXPECT_EQ(v.checkScore2(71, "Ann Lee", 1), 1);
  platform::UserDefaults& d = v.services().defaults;
  EXPECT_EQ(d.integerForKey("4-0-2-1"), 70);
  EXPECT_EQ(d.stringForKey("4-0-2-2"), "Nobody");
  EXPECT_EQ(d.stringForKey("4-0-2-3"), "2023-11-14 22:13:20 +0000");
  EXPECT_EQ(d.stringForKey("4-1-2-2"), "Ann Lee");
  EXPECT_EQ(d.integerForKey("4-2-2-1"), 100);
  // The course file is never written; every check went to the submission, which was not waited for.
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(sink.sent[1].name, "Ann_Lee");
  EXPECT_EQ(sink.sent[0].strokes[0], 4);
  EXPECT_EQ(sink.sent[0].gameMode, 3);
  // A score that enters no row answers 1 and writes nothing.
  v.overallScore[2] = 150;
  EXPECT_EQ(v.checkScore2(150, "Z", 2), 1);
}

}  // namespace
