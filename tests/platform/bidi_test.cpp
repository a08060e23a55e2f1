// Text in drawing order: right-to-left runs reversed, Arabic letters joined, the rest untouched.
#include <gtest/gtest.h>

#include "platform/bidi.h"

namespace {

TEST(VisualOrder, RightToLeftRunsAreReversedAndArabicLettersJoined) {
  struct Case {
    const char* name;
    std::string logical;
    std::string visual;
  };
  const Case cases[] = {
      // שרה: its letters from the right.
      {"Hebrew", "\xd7\xa9\xd7\xa8\xd7\x94", "\xd7\x94\xd7\xa8\xd7\xa9"},
      // A left-to-right name around a Hebrew run: only the run turns.
      {"mixed", "Jo_\xd7\xa9\xd7\xa8\xd7\x94 ok", "Jo_\xd7\x94\xd7\xa8\xd7\xa9 ok"},
      // A number after a right-to-left run belongs to it (the bidirectional algorithm's rule).
      {"number", "Jo_\xd7\xa9\xd7\xa8\xd7\x94 70", "Jo_70 \xd7\x94\xd7\xa8\xd7\xa9"},
      // A right-to-left name in brackets, and after a place number: the line stays left to right.
      {"brackets", "(\xd7\xa9\xd7\xa8\xd7\x94)", "(\xd7\x94\xd7\xa8\xd7\xa9)"},
      {"place", "4. \xd7\xa9\xd7\xa8\xd7\x94_\xd7\x9b", "4. \xd7\x9b_\xd7\x94\xd7\xa8\xd7\xa9"},
      // محمد: meem initial, hah medial, meem medial, dal final (U+FEE3 U+FEA4 U+FEE4 U+FEAA),
      // drawn from the right.
      {"Arabic", "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf",
       "\xef\xba\xaa\xef\xbb\xa4\xef\xba\xa4\xef\xbb\xa3"},
  };
  for (const Case& c : cases) {
    std::string visual;
    ASSERT_TRUE(platform::visualOrder(c.logical, &visual)) << c.name;
    EXPECT_EQ(visual, c.visual) << c.name;
  }
}

TEST(VisualOrder, TextWithoutRightToLeftLettersIsLeftAsItStands) {
  for (const std::string text : {"", "Jo Smith 70", "Zo\xc3\xab \xce\xa9 \xd0\x96 \xe5\xb1\xb1 \xf0\x9f\x98\x80", "A\xc3"}) {
    std::string visual = "untouched";
    EXPECT_FALSE(platform::visualOrder(text, &visual)) << text;
    EXPECT_EQ(visual, "untouched");
  }
}

}  // namespace
