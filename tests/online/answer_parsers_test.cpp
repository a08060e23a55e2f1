// Reading the server's answers and the cache files: boards, the current tournament, standings
// and the submission code, including truncated, garbage and hostile texts.
#include <gtest/gtest.h>

#include "app/online/parsers.h"

namespace {

using online::parseBoard;

// Builds a board text of `entries` entries, each as two lines: "score name date", then "#n". For
// example, i = 0 gives "60 Player_0 2026-12-01\n#1\n". The day cycles through 1..9 by i % 9, so it
// always stays a single digit after the "0".
std::string board(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) text += std::to_string(60 + i) + " Player_" + std::to_string(i) + " 2026-12-0" + std::to_string(1 + i % 9) + "\n#" + std::to_string(i + 1) + "\n";
  return text;
}

TEST(BoardParser, ReadsEntriesInFileOrder) {
  // Twenty entries are expected back in the order they were written: scores 60 to 79, with the
  // first date built from i = 0.
  const auto parse = parseBoard(board(20));
  EXPECT_TRUE(parse.wellFormed);
  ASSERT_EQ(parse.entries.size(), 20u);
  EXPECT_EQ(parse.entries[0].score, 60);
  EXPECT_EQ(parse.entries[0].name, "Player_0");
  EXPECT_EQ(parse.entries[0].date, "2026-12-01");
  EXPECT_EQ(parse.entries[19].score, 79);
  // Reading stops at 20 entries whatever follows.
  EXPECT_EQ(parseBoard(board(25)).entries.size(), 20u);
}

TEST(BoardParser, TableOfEntryLayouts) {
  struct Case {
    const char* text;
    bool wellFormed;
    size_t entries;
    int firstScore;
    const char* firstName;
    const char* firstDate;
  };
  // Each case gives the text, whether it should parse as well formed, how many entries it yields,
  // and the first entry's fields. Well-formedness and the entry count are judged apart: the
  // truncated case and the control-byte case keep their entries yet are not well formed.
  const Case cases[] = {
      {"", true, 0, 0, "", ""},
      {"7  Ace 2026-01-01\n#1\n", true, 1, 7, "Ace", "2026-01-01"},            // one digit, then a blank
      {"70\nJo_Smith 2026-01-01\n#1\n", true, 1, 70, "Jo_Smith", "2026-01-01"},  // score alone on its line
      {"/ comment\n\n70 Jo d\n\n/x\nsecond\n", true, 1, 70, "Jo", "d"},          // comments and empty lines
      {"70 Jo d extra words\n#1\n", true, 1, 70, "Jo", "d"},                     // only two words used
      {"70 Jo d\r\n#1\r\n", true, 1, 70, "Jo", "d"},                             // CRLF line ends
      {"123 Jo d\n#1\n", false, 0, 0, "", ""},                                   // "12" then "3 Jo d": one word short
      {"70 Jo d\n", false, 1, 70, "Jo", "d"},                                    // truncated: second line missing
      {"70 Jo\n#1\n", false, 0, 0, "", ""},                                      // no date word
      {"70\n", false, 0, 0, "", ""},                                             // score and nothing else
      {"<html><body>Error</body></html>\n", false, 0, 0, "", ""},                // an error page
      {"xx Jo d\n#1\n", false, 0, 0, "", ""},                                    // no score
      {"70 Jo d\n#1\n71 Al\x01 d\n#2\n", false, 2, 70, "Jo", "d"},               // a control byte
  };
  for (const Case& c : cases) {
    const auto parse = parseBoard(c.text);
    // Streaming the case's text labels any failure with the input that caused it.
    EXPECT_EQ(parse.wellFormed, c.wellFormed) << c.text;
    // ASSERT_EQ leaves the whole test on a count mismatch, so the cases after the first such
    // mismatch go unchecked.
    ASSERT_EQ(parse.entries.size(), c.entries) << c.text;
    // The guard keeps entries[0] from being read when a case expects no entries.
    if (c.entries > 0) {
      EXPECT_EQ(parse.entries[0].score, c.firstScore) << c.text;
      EXPECT_EQ(parse.entries[0].name, c.firstName) << c.text;
      EXPECT_EQ(parse.entries[0].date, c.firstDate) << c.text;
    }
  }
}

TEST(BoardParser, ShortFileEndsTheListInsteadOfRepeatingItsLastLine) {
  // With exactly three entries, the list must end after the third rather than be padded toward 20.
  const auto parse = parseBoard(board(3));
  EXPECT_TRUE(parse.wellFormed);
  EXPECT_EQ(parse.entries.size(), 3u);
}

TEST(BoardParser, OverLongLinesAndLongWordsAreCutAndRefused) {
  // The name alone is longer than kMaxLineLength, so the cut line keeps the score and part of the
  // name but no date word, and no entry is made.
  const std::string longName(online::kMaxLineLength + 146, 'n');
  const auto parse = parseBoard("70 " + longName + " date\n#1\n");
  EXPECT_FALSE(parse.wellFormed);
  ASSERT_EQ(parse.entries.size(), 0u);  // the cut line holds one word only
  // Here only the date runs over the limit: the cut keeps score, name and a shortened date, so one
  // entry survives, but the parse is still not well formed.
  const auto twoWords = parseBoard("70 Jo " + std::string(online::kMaxLineLength + 46, 'd') + "\n#1\n");
  EXPECT_FALSE(twoWords.wellFormed);
  ASSERT_EQ(twoWords.entries.size(), 1u);
  EXPECT_LE(twoWords.entries[0].date.size(), online::kMaxLineLength);
}

TEST(BoardRows, ScoreTextSignAndDifference) {
  // The text is the score, six blanks, a sign, a blank and the distance from par: 70 against 72
  // gives "- 2", and an equal score gives "+ 0".
  EXPECT_EQ(online::boardScoreText(70, 72), "70      - 2");
  EXPECT_EQ(online::boardScoreText(72, 72), "72      + 0");
  EXPECT_EQ(online::boardScoreText(75, 72), "75      + 3");
  EXPECT_EQ(online::boardScoreText(100, 0), "100      + 100");
  EXPECT_EQ(online::displayName("Jo_Smith"), "Jo Smith");
}

TEST(BoardRows, TwentyRowsWithTheLastGolfersNameBold) {
  // boardRows always yields 20 rows and fills those past the parsed entries with empty texts. A
  // row is bold when its board name, shown with blanks for underscores, matches the last golfer's
  // name.
  const auto rows = online::boardRows(parseBoard("70 Jo_Smith d1\n#1\n72 Al d2\n#2\n"), 72, "Jo Smith");
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0].name, "Jo_Smith");
  EXPECT_EQ(rows[0].date, "d1");
  EXPECT_EQ(rows[0].score, "70      - 2");
  EXPECT_TRUE(rows[0].bold);
  EXPECT_FALSE(rows[1].bold);
  EXPECT_EQ(rows[1].score, "72      + 0");
  EXPECT_EQ(rows[2].name, "");
  EXPECT_EQ(rows[19].score, "");
  // Course 99 has par 0: the difference is the score itself.
  EXPECT_EQ(online::boardRows(parseBoard("70 Jo d\n#1\n"), 0, "")[0].score, "70      + 70");
}

// The board keeps names composed; the last golfer's name is kept as it was typed, which may be
// decomposed (an accent typed as a mark of its own) or hold its marks in another order.
TEST(BoardRows, TheLastGolfersRowIsMarkedInWhateverFormTheNameWasTyped) {
  // Each case pairs the name as the board keeps it with the name as typed, and says whether that
  // row should be bold. The hyphen case shows a typed "-Jo" matching "_Jo" on the board.
  const struct {
    const char* what;
    std::string board, typed;
    bool bold;
  } cases[] = {
      {"accent as a separate mark", "Jos\u00e9", "Jose\u0301", true},
      {"a blank and a separate mark", "Jos\u00e9_Luis", "Jose\u0301 Luis", true},
      {"two marks in the order the rule keeps", "Vi\u1ec7t", "Vie\u0323\u0302t", true},
      {"two marks in the other order", "Vi\u1ec7t", "Vie\u0302\u0323t", true},
      {"typed composed", "Jos\u00e9", "Jos\u00e9", true},
      {"a leading hyphen, as the board carries it", "_Jo", "-Jo", true},
      {"another accent", "Jos\u00e9", "Jose\u0300", false},
      {"another name", "Jos\u00e9", "Jose", false},
      {"no last golfer", "Nobody", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The name under test sits in the second row, behind "Al", so the first row checks that only
    // the matching row is marked.
    const auto rows = online::boardRows(parseBoard("70 Al d1\n#1\n72 " + c.board + " d2\n#2\n"), 72, c.typed);
    EXPECT_FALSE(rows[0].bold);
    EXPECT_EQ(rows[1].bold, c.bold);
    EXPECT_EQ(rows[1].name, c.board) << "shown as the board keeps it";
  }
}

TEST(CurrentTournamentParser, TableOfLines) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The fields are id, course, par, difficulty and closing date, separated by tabs or blanks. The
  // refused cases are: a course of 0, negative or 100; a difficulty of 0 or 4; a par of 0; an id
  // of 0; a missing date; a number with trailing letters; an id too large to fit; and text that is
  // not such a line.
  const Case cases[] = {
      {"12\t5\t72\t2\t2026-12-31T18:00:00Z\n", true},
      {"/ comment\n\n12\t5\t72\t2\t2026-12-31\n", true},
      {"12 5 72 2 2026-12-31\n", true},
      {"12\t0\t72\t2\t2026-12-31\n", false},   // course 0
      {"12\t-3\t72\t2\t2026-12-31\n", false},  // negative course
      {"12\t100\t72\t2\t2026-12-31\n", false},
      {"12\t5\t72\t0\t2026-12-31\n", false},   // difficulty out of range
      {"12\t5\t72\t4\t2026-12-31\n", false},
      {"12\t5\t0\t2\t2026-12-31\n", false},    // no par
      {"0\t5\t72\t2\t2026-12-31\n", false},    // no identifier
      {"12\t5\t72\t2\n", false},               // no date: a partial line is not stored
      {"12\t5x\t72\t2\t2026-12-31\n", false},
      {"99999999999\t5\t72\t2\td\n", false},
      {"<html>\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(online::parseCurrentTournament(c.text).has_value(), c.accepted) << c.text;
  const auto t = online::parseCurrentTournament("12\t5\t72\t2\t2026-12-31T18:00:00Z\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->id, 12);
  EXPECT_EQ(t->course, 5);
  EXPECT_EQ(t->par, 72);
  EXPECT_EQ(t->difficulty, 2);
  // The closing date is kept as the server's text; it is read only by parseClosingDate.
  EXPECT_EQ(t->closing, "2026-12-31T18:00:00Z");
}

TEST(ClosingDate, OneIsoFormatInUtcAndAnythingElseIsUnparsable) {
  // An input of 1970-01-02T00:00:00Z is one day after the epoch, so 86400. Without the "Z" the
  // time is still taken as UTC: one hour more gives 90000. A date alone counts as midnight UTC.
  EXPECT_EQ(online::parseClosingDate("1970-01-02T00:00:00Z"), std::optional<std::time_t>(86400));
  EXPECT_EQ(online::parseClosingDate("1970-01-02T01:00:00"), std::optional<std::time_t>(90000));
  EXPECT_EQ(online::parseClosingDate("2026-12-31"), std::optional<std::time_t>(1798675200));
  for (const char* bad : {"", "tomorrow", "12/31/2026", "2026-12-31T18:00", "2026-13-01", "2026-12-31Tx",
                          "2026-1-1", "2026-12-31T18:00:00Zjunk"})
    EXPECT_FALSE(online::parseClosingDate(bad).has_value()) << bad;
}

TEST(StandingsParser, ReadsPlacesAndRefusesBrokenLines) {
  // A standings line holds rounds to play, strokes, name and a word. The "/c" comment line is
  // skipped, so two places are read.
  const auto parse = online::parseStandings("3 70 Jo_Smith 2026-12-01\n/c\n0 280 Al 2026-12-02\n");
  EXPECT_TRUE(parse.wellFormed);
  ASSERT_EQ(parse.places.size(), 2u);
  EXPECT_EQ(parse.places[0].roundsToPlay, 3);
  EXPECT_EQ(parse.places[0].strokes, 70);
  EXPECT_EQ(parse.places[0].name, "Jo_Smith");
  EXPECT_EQ(parse.places[1].word, "2026-12-02");
  EXPECT_TRUE(online::parseStandings("").wellFormed);

  // These are refused: too few words, 5 rounds to play, negative rounds, strokes that are not a
  // number, a later line of garbage, and negative strokes.
  for (const char* bad : {"3 70 Jo\n", "5 70 Jo d\n", "-1 70 Jo d\n", "3 x Jo d\n", "3 70 Jo d\n<html>\n",
                          "3 -70 Jo d\n"})
    EXPECT_FALSE(online::parseStandings(bad).wellFormed) << bad;

  std::string many;
  // This makes 101 places, one over the cap: 100 are kept and the parse is not well formed.
  for (int i = 0; i < 101; ++i) many += "0 280 P" + std::to_string(i) + " d\n";
  const auto tooMany = online::parseStandings(many);
  EXPECT_FALSE(tooMany.wellFormed);
  EXPECT_EQ(tooMany.places.size(), 100u);
}

TEST(StandingsCells, PlaceWordRoundsAndScoreAgainstPar) {
  // The score is compared with par times the rounds played, which is 4 minus the rounds to play.
  // Three rounds to play give 72, and 70 - 72 reads "- 2". Two rounds to play give 144, and 150 -
  // 144 reads "+ 6".
  auto cells = online::standingCells(1, {3, 70, "Jo_Smith", "2026-12-01"}, 72);
  EXPECT_EQ(cells.name, "1. Jo_Smith");
  EXPECT_EQ(cells.word, "2026-12-01");
  EXPECT_EQ(cells.rounds, "3");
  EXPECT_EQ(cells.score, "70      - 2");
  EXPECT_EQ(online::standingCells(2, {3, 72, "A", "w"}, 72).score, "72      + 0");
  EXPECT_EQ(online::standingCells(3, {2, 150, "A", "w"}, 72).score, "150      + 6");
}

TEST(SubmissionCode, FirstWordOfTheFirstMeaningfulLine) {
  // Comment lines starting with "/" and empty lines are skipped, and leading blanks are dropped;
  // the first word of the first remaining line is the code. An empty text, only comments, only
  // blanks, an overlong line or a control byte give no code.
  EXPECT_EQ(online::parseSubmissionCode("abc123\n"), std::optional<std::string>("abc123"));
  EXPECT_EQ(online::parseSubmissionCode("/c\n\nabc def\n"), std::optional<std::string>("abc"));
  EXPECT_EQ(online::parseSubmissionCode("  abc"), std::optional<std::string>("abc"));
  for (const std::string& bad : {std::string(), std::string("\n\n/only comments\n"), std::string("   \n"),
                                std::string(online::kMaxLineLength + 46, 'a'), std::string("ab\x02")})
    EXPECT_FALSE(online::parseSubmissionCode(bad).has_value()) << bad;
}

}  // namespace
