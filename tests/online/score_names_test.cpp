// The names the score server takes: decided by what their characters are, and kept composed, so
// that no name looks blank or like another one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/test_support.h"
#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

namespace {

using scoreserver::answer;
using scoreserver::normalisedName;

// A fixed clock value that the Store helper hands to ScoreStore, so the date printed on each board
// line is the same on every run and the board text can be compared whole.
constexpr std::time_t kDec12 = 1797076800;  // 2026-12-12T12:00:00Z

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ScoreNames, TakenInEveryScriptAndKeptComposed) {
  // Emoji sequences built from several code points each, kept whole: the first uses zero-width
  // joiners, the second tag characters (the table labels them). Both must come back byte for byte,
  // so no joiner or tag may be stripped.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
  // Each row holds a name as sent and the exact bytes normalisedName must return. `what` labels a
  // failing row. The last two rows set the 32-byte limit against the composed form: 48 decomposed
  // bytes pass because they compose to 32.
  const struct {
    std::string sent, kept;
    const char* what;
  } taken[] = {
      {"Jo", "Jo", "ASCII"},
      {"O'Neil-2", "O'Neil-2", "punctuation and digits"},
      {"Ren\u00e9", "Ren\u00e9", "precomposed accent"},
      {"Rene\u0301", "Ren\u00e9", "combining accent, composed"},
      {"Nguye\u0302\u0303n", "Nguy\u1ec5n", "two combining accents, composed"},
      {"\u1100\u1161\u11a8", "\uac01", "Hangul jamo, composed into a syllable"},
      {"Иван", "Иван", "Cyrillic"},
      {"Νίκος", "Νίκος", "Greek"},
      {"محمد", "محمد", "Arabic"},
      {"שרה", "שרה", "Hebrew"},
      {"अर्जुन", "अर्जुन", "Devanagari with virama and vowel signs"},
      {"สมศักดิ์", "สมศักดิ์", "Thai with marks"},
      {"山田", "山田", "CJK"},
      {"김민준", "김민준", "Hangul syllables"},
      {"さくら", "さくら", "kana"},
      {"Jo\u26f3", "Jo\u26f3", "emoji"},
      {"Jo\u26f3\ufe0f", "Jo\u26f3", "emoji with a variation selector it does not need: kept without"},
      {"\u2764\ufe0f", "\u2764\ufe0f", "text-style symbol made emoji by its variation selector"},
      {"\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD", "skin tone"},
      {family, family, "family joined by zero-width joiners"},
      {"\U0001F3F3\uFE0F\u200D\U0001F308", "\U0001F3F3\uFE0F\u200D\U0001F308", "rainbow flag"},
      {"\U0001F1EB\U0001F1F7", "\U0001F1EB\U0001F1F7", "flag of regional indicators"},
      {england, england, "flag of tags"},
      {"1\ufe0f\u20e3", "1\ufe0f\u20e3", "keycap"},
      {std::string(32, 'a'), std::string(32, 'a'), "32 bytes"},
      {repeated("e\u0301", 16), repeated("\u00e9", 16), "48 bytes decomposed, 32 composed"},
  };
  // Comparing against optional<string> makes a refusal (nullopt) fail the row, just as a wrong
  // composition would.
  for (const auto& c : taken) EXPECT_EQ(normalisedName(c.sent), std::optional<std::string>(c.kept)) << c.what;

  const struct {
    std::string sent;
    const char* why;
  } refused[] = {
      {"", "empty"},
      {std::string(33, 'a'), "33 bytes"},
      {repeated("\u0958", 10), "30 bytes sent but 60 once composed"},
      {"/x", "read as a comment line on a board"},
      {"Zo\xeb", "not UTF-8"},
      {"\xed\xa0\x80", "a surrogate"},
      {"Jo Smith", "blank"},
      {"Jo\u1680", "ogham space mark"},
      {"Jo\u2029", "paragraph separator"},
      {"\u2800\u2800", "braille blanks: looks blank"},
      {"Jo\u2800", "braille blank"},
      {"Jo\ufe0f", "variation selector after a letter"},
      {"1\ufe0f", "variation selector after a digit that is no keycap"},
      {"Jo\u17b4", "Khmer inherent vowel"},
      {"Jo\u17b5", "Khmer inherent vowel"},
      {"Jo\U0001D173", "musical format control"},
      {"Jo\U0001D17A", "musical format control"},
      {"Jo\U0001D159", "null notehead, drawn as nothing"},
      {"Jo\u034f", "combining grapheme joiner"},
      {"Jo\u2062", "invisible times"},
      {"Jo\u200d", "zero-width joiner after a letter"},
      {"\U0001F468\u200d", "zero-width joiner after an emoji, joining nothing"},
      {"Jo\U000E0067", "tag outside an emoji"},
      {"\u3164", "Hangul filler"},
      {"Jo\u115f", "Hangul choseong filler"},
      {"\uffa0Jo", "halfwidth Hangul filler"},
      {"\u0301", "combining mark alone"},
      {"\u0301Jo", "combining mark at the start"},
      {"\u093eJo", "spacing vowel sign at the start"},
      {"Jo\ue000", "private use"},
      {"Jo\U000F0000", "supplementary private use"},
      {"Jo\uffff", "noncharacter"},
      {"Jo\ufdd0", "noncharacter"},
      {"Jo\ufffc", "object replacement character"},
      {"Jo\u0378", "unassigned"},
      {"Jo\u0600", "format character"},
  };
  // Only refusal versus acceptance is checked here. The reason text for each refusal is checked in
  // the last test, through `answer`.
  for (const auto& c : refused) EXPECT_EQ(normalisedName(c.sent), std::nullopt) << c.why;
}

// `dir` is declared before `store` so that it is built first. The store's initialiser reads `dir`,
// and reordering the members would hand it an empty path.
struct Store {
  explicit Store(const std::string& name)
      : dir(testsupport::freshDir(name)), store((dir / "scores.sqlite").string(), [] { return kDec12; }) {}
  std::filesystem::path dir;
  scoreserver::ScoreStore store;
};

// A name sent precomposed and decomposed is one player: a code fetched under one form serves a
// round sent under the other, the board shows one name, and a tournament counts one player's rounds.
TEST(ScoreNames, ComposedAndDecomposedAreOnePlayer) {
  // One name in two byte forms: "Ren" followed by either U+00E9 alone or "e" plus U+0301.
  const std::string composed = "Ren\u00e9", decomposed = "Rene\u0301";
  Store s("score-names-one-player");

  // The code is asked for under the decomposed form. The body's first line is the code; with no
  // newline, substr takes the whole body.
  const auto coded =
      answer(s.store, "/Tarnwick2/hashexample.php", {{"name", decomposed}, {"score", "70"}, {"course", "5"}});
  ASSERT_EQ(coded.status, 200) << coded.body;
  const std::string code = coded.body.substr(0, coded.body.find('\n'));
  // The round goes in under the composed form with that code. A 200 here shows the code was found
  // by the normalised name, not by the bytes sent.
  const auto sent = answer(s.store, "/Tarnwick2/newhighscore2.php",
                           {{"name", composed}, {"score", "70"}, {"course", "5"}, {"code", code}, {"diff", "0"},
                            {"version", "2.360000"}});
  EXPECT_EQ(sent.status, 200) << sent.body;
  // The board holds a single line, in composed form, followed by the "#1" line.
  EXPECT_EQ(answer(s.store, "/Tarnwick2/Highscores5.txt", {}).body, "70 " + composed + " 2026-12-12\n#1\n");

  // The first tournament in a fresh store gets id 1, which the `id` field of every request below
  // relies on.
  ASSERT_EQ(s.store.addTournament({0, 5, 63, 1, "2099-12-31"}), std::optional<int>(1));
  // A tournament round's score is the running total of the tournament so far.
  auto play = [&](const std::string& name, int round, int total) {
    return answer(s.store, "/Tarnwick2/tournament.php",
                  {{"name", name}, {"score", std::to_string(total)}, {"id", "1"}, {"round", std::to_string(round)}});
  };
  EXPECT_EQ(play(composed, 1, 70).status, 200);
  // Round 1 sent again under the other form is answered 200 but adds no row. That is why two rows
  // are expected below, not three.
  EXPECT_EQ(play(decomposed, 1, 70).status, 200) << "round 1 sent again under the other form";
  EXPECT_EQ(play(decomposed, 2, 140).status, 200) << "the next round of the same player";
  EXPECT_EQ(s.store.count("tournament_rounds"), 2);
  const std::string standings = answer(s.store, "/Tarnwick2/tournament/tournament1.txt", {}).body;
  // One standings line with the total of 140 under the composed name shows both forms merged into
  // one player.
  EXPECT_NE(standings.find(" 140 " + composed + " "), std::string::npos) << standings;
  // The body's only newline must be its last byte, which means exactly one line.
  EXPECT_EQ(standings.find('\n'), standings.size() - 1) << "one line: " << standings;
}

}  // namespace

// Names judged by Unicode's own rules, each answer as the player gets it: joiners where the
// identifier rules take them (after a virama, a non-joiner between letters that join), and names
// that can look like another refused outright, naming the character and why.
TEST(ScoreNames, UnicodeRulesDecideAndTheRefusalNamesTheCharacter) {
  // A directory of its own, so that codes issued in the earlier tests do not count against these
  // names.
  Store s("names-unicode-rules");
  const struct {
    std::string name;
    // The refusal text without its "refused: " prefix and trailing newline, which the loop adds.
    std::string answer;  // "OK" for a code, else the refusal
  } cases[] = {
      {"\u0639\u0644\u06cc\u200c\u0631\u0636\u0627", "OK"},  // علی‌رضا: non-joiner between yeh and reh
      {"\u0915\u094d\u200c\u0937", "OK"},                     // क्‌ष: non-joiner after a virama
      {"\u0915\u094d\u200d\u0937", "OK"},                     // क्‍ष: joiner after a virama
      {"\u0d28\u0d4d\u200d", "OK"},                           // Malayalam chillu spelled with a joiner
      {"Ivan", "OK"},
      {"\u0418\u0432\u0430\u043d", "OK"},                     // Иван, all Cyrillic
      {"Jo\u5c71\u7530", "OK"},                               // Latin with Han: a usual mix
      {"\u5c71\u7530\u3055\u304f\u3089", "OK"},               // Han with kana
      {"Jo\u26f3", "OK"},                                     // emoji are of no script
      {"a\u200db", "name: U+200D ZERO WIDTH JOINER between two letters"},
      {"a\u200cb", "name: U+200C ZERO WIDTH NON-JOINER between two letters"},
      {"\u0627\u200c\u0631", "name: U+200C ZERO WIDTH NON-JOINER between two letters"},  // alef joins on neither side
      {"Jo\u200d", "name: U+200D ZERO WIDTH JOINER outside an emoji, not after a virama"},
      {"\u0639\u0644\u06cc\u200c", "name: U+200C ZERO WIDTH NON-JOINER neither after a virama nor between letters that join"},
      {"J\u0430ck", "name: U+0430 CYRILLIC SMALL LETTER A among Latin letters: a mix of scripts that can look like another name"},
      {"J\u039fHN", "name: U+039F GREEK CAPITAL LETTER OMICRON among Latin letters: a mix of scripts that can look like another name"},
      {"\uff2a\uff4f", "name: U+FF2A FULLWIDTH LATIN CAPITAL LETTER J: a compatibility form of \"J\""},
      {"\U0001D409\U0001D428", "name: U+1D409 MATHEMATICAL BOLD CAPITAL J: a compatibility form of \"J\""},
      {"Jo1\u0662", "name: U+0662 ARABIC-INDIC DIGIT TWO beside digits of another system (U+0031 DIGIT ONE)"},
      {"Jo\u200b", "name: U+200B ZERO WIDTH SPACE: invisible outside an emoji"},
      {"Jo\x07", "name: U+0007 <control-0007>: a control character"},
      {"Jo Smith", "name: U+0020 SPACE: a blank"},
      {"Jo\ue000", "name: U+E000 <private use area-E000>: a private-use character"},
      {"\u0301Jo", "name: U+0301 COMBINING ACUTE ACCENT with nothing before it to combine with"},
      {"", "name: empty"},
      {std::string(33, 'a'), "name: longer than 32 bytes"},
      {"/x", "name: starts with /"},
      {"Zo\xeb", "name: not valid UTF-8"},
  };
  // Every name asks for a code with the same score and course. "OK" rows check only for status
  // 200. Other rows must match the body exactly, and their status is not checked.
  for (const auto& c : cases) {
    const auto a = answer(s.store, "/Tarnwick2/hashexample.php", {{"name", c.name}, {"score", "70"}, {"course", "5"}});
    if (c.answer == "OK")
      EXPECT_EQ(a.status, 200) << c.name << ": " << a.body;
    else
      EXPECT_EQ(a.body, "refused: " + c.answer + "\n") << c.name;
  }
}
