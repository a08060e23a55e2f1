// The panels' texts: plain ASCII files under the names the game opens, and a help text that
// names every key the game answers to.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

std::string text(const char* name) { return testsupport::readFile(testsupport::sourceDir() / "data/Tarnwick" / name); }

}  // namespace

TEST(PanelTexts, PlainAsciiTextsNamingTheGame) {
  for (const char* name : {"Help.txt", "About.txt", "Update.txt"}) {
    SCOPED_TRACE(name);
    const std::string t = text(name);
    ASSERT_GT(t.size(), 200u);
    EXPECT_NE(t.find("Tarnwick"), std::string::npos);
    for (unsigned char c : t) {
      // The update notice is read as ASCII; all three stay printable ASCII with plain line ends.
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c);
      if (!(c == '\n' || (c >= 0x20 && c < 0x7f))) break;
    }
    EXPECT_EQ(t.back(), '\n');
  }
}

TEST(PanelTexts, HelpNamesEveryKeyCommand) {
  const std::string help = text("Help.txt");
  const char* keys[] = {"Space bar", "Left and Right arrow", "Up and Down arrow", "Shift", "Ctrl", "Esc",
                        "A / D", "Q / E", "W / S", "  P ", "  H ", "  R ", "  U ", "  M ", "  N ", "  T ",
                        "L turns", "C, V", "  X ", "  B ", "  F ", "+ and -", "*", "middle button", "wheel"};
  for (const char* k : keys) EXPECT_NE(help.find(k), std::string::npos) << k;
}
