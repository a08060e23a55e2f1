// The unsent-rounds file keeps every round the game can keep: what it writes, it reads back whole.
#include <gtest/gtest.h>

#include <string>

#include "app/online/cache.h"
#include "app/online/unsent_rounds.h"
#include "names/player_name.h"
#include "tests/support/test_support.h"

namespace {

std::string repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

const std::string kTamil = "\xe0\xae\xb0\xe0\xae\xbe\xe0\xae\xae\xe0\xae\x9a\xe0\xaf\x8d\xe0\xae\x9a\xe0\xae\xa8\xe0"
                           "\xaf\x8d\xe0\xae\xa4\xe0\xae\xbf\xe0\xae\xb0\xe0\xae\xa9\xe0\xaf\x8d \xe0\xae\x95\xe0\xae"
                           "\xbf\xe0\xae\xb0\xe0\xaf\x81\xe0\xae\xb7\xe0\xaf\x8d\xe0\xae\xa3\xe0\xae\xa9\xe0\xaf\x8d";
const std::string kFamily = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\xe2\x80\x8d"
                            "\xf0\x9f\x91\xa6";
// A character of ten four-byte code points: a black flag, eight tag letters and the cancel tag.
const std::string kTenFourByte = "\xf0\x9f\x8f\xb4" + repeat("\xf3\xa0\x81\xa7", 8) + "\xf3\xa0\x81\xbf";
// A letter with its acute accent typed apart (decomposed): three bytes a letter.
const std::string kDecomposed = "a\xcc\x81";

online::RoundSubmission sample() {
  online::RoundSubmission r;
  r.name = "Jo";
  r.score = 71;
  r.submittedScore = 72;
  r.course = 5;
  r.gameMode = 3;
  r.osVersion = 1070;
  r.speedHz = 18446744073709551615ULL;
  r.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
  r.pars.fill(4);
  r.strokes.fill(999);
  r.type = 20;
  r.tournament = true;
  r.tournamentId = 7;
  r.tournamentRound = 4;
  return r;
}

// Every kind of round the game keeps, written and read back: its name whole up to the kept-name
// bound, and the renderer and the server's reason as the game keeps them (cut at their bounds, at
// a character's start). The same names in counted lines.
TEST(UnsentFile, EveryRoundTheGameKeepsReadsBackWhole) {
  ASSERT_EQ(kTamil.size(), 67u);
  ASSERT_EQ(repeat(kFamily, 20).size(), 500u);
  ASSERT_EQ(repeat(kTenFourByte, 20).size(), static_cast<size_t>(names::kMaxNameBytes));
  const std::string nearKept = repeat(kDecomposed, online::kMaxKeptNameBytes / 3) + "ab";
  ASSERT_EQ(nearKept.size(), online::kMaxKeptNameBytes);
  const std::string longRenderer = "x" + repeat("\xc5\xbd", 200);  // 401 bytes, two-byte characters after one
  const std::string longWhy = repeat("\xe2\x82\xac", 100);    // 300 bytes of three-byte characters
  const struct Case {
    const char* what;
    std::string name, renderer, why;
    std::string keptRenderer, keptWhy;  // as kept, when cut
  } cases[] = {
      {"Tamil name", kTamil, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", "", ""},
      {"20 family emoji", repeat(kFamily, 20), "", "name: U+200D ZERO WIDTH JOINER", "", ""},
      {"the longest composed name", repeat(kTenFourByte, 20), "", "", "", ""},
      {"a decomposed name at the kept bound", nearKept, "", "", "", ""},
      {"renderer and reason at their bounds", "Jo", repeat("r", online::kMaxKeptRendererBytes),
       repeat("\xd1\x8b", online::kMaxKeptReasonBytes / 2), "", ""},
      {"renderer and reason past their bounds", "Jo", longRenderer, longWhy, "x" + repeat("\xc5\xbd", 63),
       repeat("\xe2\x82\xac", 85)},
      {"tabs, percent signs and line ends", "a\tb%25\r\nc", "x\ty\n", "name:\t%\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    online::UnsentRound u;
    u.key = "0123456789abcdefp3";
    u.round = sample();
    u.round.name = c.name;
    u.round.renderer = c.renderer;
    u.code = std::string(online::kMaxCodeBytes, 'c');
    u.done = 255;
    u.attempts = 1000000;
    u.awaitingName = !c.why.empty();
    u.why = c.why;
    u.renamed = true;
    const std::string text = online::formatUnsentRounds({u});
    ASSERT_LE(text.size(), online::kMaxUnsentLineBytes + 1);
    const auto back = online::parseUnsentRounds(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].round.name, c.name);
    EXPECT_EQ(back[0].round.renderer, c.keptRenderer.empty() ? c.renderer : c.keptRenderer);
    EXPECT_EQ(back[0].why, c.keptWhy.empty() ? c.why : c.keptWhy);
    EXPECT_EQ(back[0].code, u.code);
    EXPECT_EQ(back[0].round.roundKey, u.key);
    EXPECT_EQ(back[0].round.speedHz, u.round.speedHz);
    EXPECT_EQ(back[0].round.strokes, u.round.strokes);
    EXPECT_EQ(back[0].attempts, u.attempts);
    EXPECT_TRUE(back[0].awaitingName == u.awaitingName && back[0].renamed);
    EXPECT_EQ(online::formatUnsentRounds(back), text) << "what is read writes the same line again";

    const online::CountedRound counted{"0123456789abcdefp3", 1000000000, 4, c.name};
    const std::string countedText = online::formatCountedRounds({counted});
    const auto countedBack = online::parseCountedRounds(countedText);
    ASSERT_EQ(countedBack.size(), 1u);
    EXPECT_EQ(countedBack[0].name, c.name);
    EXPECT_EQ(countedBack[0].tournamentId, counted.tournamentId);
    EXPECT_EQ(countedBack[0].round, counted.round);
  }
}

// What the reader would not take is not written: a name longer than any the rule takes (the line
// of one is skipped and the lines around it still read).
TEST(UnsentFile, WhatTheReaderWouldNotTakeIsNotWritten) {
  online::UnsentRound u;
  u.key = "00000000000000aa";
  u.round = sample();
  u.round.name = std::string(online::kMaxKeptNameBytes + 1, 'n');
  EXPECT_EQ(online::formatUnsentRounds({u}), "");
  EXPECT_EQ(online::formatCountedRounds({{"00000000000000aa", 1, 1, u.round.name}}), "");

  u.round.name = std::string(online::kMaxKeptNameBytes, 'n');
  std::string text = online::formatUnsentRounds({u});
  const size_t at = text.find("\tname=") + 6;
  std::string over = text;
  over.insert(at, "n");
  u.key = "00000000000000bb";
  const auto back = online::parseUnsentRounds(text + over + online::formatUnsentRounds({u}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].key, "00000000000000aa");
  EXPECT_EQ(back[1].key, "00000000000000bb");

}

// Rounds past the most the reader takes are kept as their lines, written back as they were, and
// read, first first, as the rounds before them leave.
TEST(UnsentFile, RoundsPastTheReadersBoundStayInTheFileAsTheyWere) {
  online::UnsentRound u;
  u.round = sample();
  std::vector<online::UnsentRound> many(online::kMaxUnsentRounds + 2, u);
  for (size_t i = 0; i < many.size(); ++i) many[i].key = "k" + std::to_string(i);
  const std::string all = online::formatUnsentRounds(many);
  const std::string sent = online::formatSentKeys({"s1"});
  online::UnsentFile file = online::parseUnsentFile(all + "garbage\n" + sent);
  ASSERT_EQ(file.rounds.size(), online::kMaxUnsentRounds);
  EXPECT_EQ(file.rounds.back().key, "k499");
  ASSERT_EQ(file.later.size(), 2u);
  EXPECT_EQ(file.later[0].key, "k500");
  EXPECT_TRUE(file.holdsLater("k501"));
  EXPECT_EQ(online::formatUnsentFile(file), all + sent);
  EXPECT_EQ(file.takeLater(), 0u) << "none while the reader's bound is full";
  file.rounds.erase(file.rounds.begin());
  EXPECT_EQ(file.takeLater(), 1u);
  EXPECT_EQ(file.rounds.back().key, "k500");
  EXPECT_EQ(file.rounds.back().round.name, u.round.name);
  ASSERT_EQ(file.later.size(), 1u);
  EXPECT_EQ(online::formatUnsentFile(file), all.substr(all.find('\n') + 1) + sent);
}

// The file read one line at a time: every kind of line to its own list, a line past the line
// bound skipped, and only the most recent keys kept however many the file holds.
TEST(UnsentFile, TheReaderTakesOneLineAtATime) {
  online::UnsentRound u;
  u.key = "00000000000000aa";
  u.round = sample();
  online::UnsentFileReader reader;
  EXPECT_TRUE(reader.add(online::formatUnsentRounds({u}).substr(0, online::formatUnsentRounds({u}).size() - 1)));
  EXPECT_FALSE(reader.add("round\tkey=00000000000000bb\tname=" + std::string(online::kMaxUnsentLineBytes, 'x')));
  EXPECT_FALSE(reader.add("garbage"));
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(reader.add("sent\tkey=k" + std::to_string(i)));
  EXPECT_TRUE(reader.add("dropped\tkey=d1"));
  EXPECT_TRUE(reader.add("counted\tkey=c1\ttid=3\ttround=2\tname=" + std::string("%E2%82%AC")));
  EXPECT_EQ(reader.linesRead(), 1003u);
  const online::UnsentFile file = reader.take();
  ASSERT_EQ(file.rounds.size(), 1u);
  ASSERT_EQ(file.sent.size(), online::kMaxSentKeys);
  EXPECT_EQ(file.sent.front(), "k800");
  EXPECT_EQ(file.sent.back(), "k999");
  EXPECT_EQ(file.dropped, std::vector<std::string>{"d1"});
  ASSERT_EQ(file.counted.size(), 1u);
  EXPECT_EQ(file.counted[0].name, "\xe2\x82\xac");
  EXPECT_EQ(online::parseUnsentFile(online::formatUnsentFile(file)).sent, file.sent);
}

// The kept files read line by line whatever their size: every line up to the bound whole, however
// the reads cut it, a longer one skipped; "\r\n" ends and a last line without an end taken; bytes
// that are not text noticed wherever they stand.
TEST(UnsentFile, LinesAreReadWholeAcrossReadsAndLongOnesSkipped) {
  const auto dir = testsupport::freshDir("cache-lines");
  constexpr size_t kMost = 100;
  std::string bytes;
  std::vector<std::string> expected;
  size_t over = 0;
  for (size_t i = 0; bytes.size() < 300 * 1024; ++i) {
    const size_t length = (i * 37) % 131;  // 0 to 130: some past the bound, some at it
    std::string line(length, static_cast<char>('a' + i % 26));
    if (length <= kMost) expected.push_back(line);
    else ++over;
    bytes += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  bytes += std::string(200000, 'z') + "\nlast";  // a line longer than a read, then one without an end
  expected.push_back("last");
  ++over;
  testsupport::writeFile(dir / "lines.txt", bytes);
  std::vector<std::string> lines;
  const online::LinesRead read =
      online::readCacheLines(dir / "lines.txt", kMost, [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.problem, "");
  EXPECT_TRUE(read.text);
  EXPECT_EQ(read.skippedLines, over);
  EXPECT_EQ(lines, expected);

  const struct {
    const char* what;
    std::string bytes;
    bool text;
  } files[] = {
      {"UTF-8 of every length", "\xc3\xab \xe0\xae\xb0 \xf0\x9f\x91\xa8\n", true},
      {"a NUL byte", std::string("a\0b\n", 4), false},
      {"a lone continuation byte", "a\x80\n", false},
      {"an overlong form", "\xc0\xaf\n", false},
      {"a surrogate", "\xed\xa0\x80\n", false},
      {"a character cut at the end", "a\xe2\x82", false},
      {"a bad byte in a skipped line", std::string(500, 'x') + "\xff\nok\n", false},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    testsupport::writeFile(dir / "text.txt", f.bytes);
    EXPECT_EQ(online::readCacheLines(dir / "text.txt", kMost, [](std::string_view) {}).text, f.text);
  }

  const online::LinesRead missing = online::readCacheLines(dir / "none.txt", kMost, [](std::string_view) {});
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.problem, "");
  const online::LinesRead folder = online::readCacheLines(dir, kMost, [](std::string_view) {});
  EXPECT_TRUE(folder.found);
  EXPECT_EQ(folder.problem, "it is a folder");
}

}  // namespace
