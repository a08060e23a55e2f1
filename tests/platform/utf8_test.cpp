// Any bytes made valid UTF-8: each byte that starts no valid sequence (as nextCharacter reads them,
// tested with the text lines' scripts) is one U+FFFD, the rest is kept as it is, and a beginning
// cut to a number of bytes ends between whole characters. A text box's text is that without the
// control characters, C0 and C1, read only as far as the box could take it.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, BytesThatAreNotUtf8ReadAsReplacementCharactersAndTheRestAsItIs) {
  struct Case {
    const char* what;
    std::string bytes, valid;
  } cases[] = {
      {"valid text of every length", "a\u00e9\u20ac\U0001F600", "a\u00e9\u20ac\U0001F600"},
      {"a lone byte past 0xF7", "\xFF", kFffd},
      {"stray continuation bytes", "S\xF3'f\xA7", "S" + kFffd + "'f" + kFffd},
      {"a sequence cut short", "ab\xE2\x82", "ab" + kFffd + kFffd},
      {"a control character between two bytes that would join", "\xCC\t\x8E", kFffd + "\t" + kFffd},
      {"a replacement character already there", kFffd, kFffd},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::validUtf8(c.bytes), c.valid) << c.what;
}

TEST(Utf8, AHeadEndsBetweenWholeCharactersAndSaysWhetherItIsAll) {
  struct Case {
    std::string bytes;
    size_t most;
    std::string head;
    bool whole;
  } cases[] = {
      {"abc", 3, "abc", true},
      {"abc", 2, "ab", false},
      {"a\U0001F600", 4, "a", false},  // the emoji's four bytes do not fit
      {"a\U0001F600", 5, "a\U0001F600", true},
      {"\xFF\xFF", 3, kFffd, false},  // a byte read as U+FFFD takes three
      {"\xFF\xFF", 6, kFffd + kFffd, true},
      {"", 0, "", true},
  };
  for (const Case& c : cases) {
    bool whole = false;
    EXPECT_EQ(platform::validUtf8Head(c.bytes, c.most, &whole), c.head) << c.bytes << " in " << c.most;
    EXPECT_EQ(whole, c.whole) << c.bytes << " in " << c.most;
  }
}

TEST(Utf8, ABoxLeavesControlCharactersOutAndReadsOnlyTheBeginningItCanTake) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t most, read;
    std::string kept;
    bool whole;
  } cases[] = {
      {"C0, DEL and C1 characters", "a\t\x7F\u0085\u0080\u009Fb\u00A0c\n", 99, 99, "ab\u00A0c", true},
      {"no bytes joined once a control character goes", "\xCC\t\x8E", 99, 99, kFffd + kFffd, true},
      {"cut to the bytes a box takes", "ab\U0001F600c", 5, 99, "ab", false},
      {"read no further than asked", "ab" + std::string(1000, '\n') + "cd", 99, 100, "ab", false},
      {"a character begun inside what is read is read whole", "a\U0001F600b", 99, 2, "a\U0001F600", false},
  };
  for (const Case& c : cases) {
    bool whole = false;
    EXPECT_EQ(platform::printableUtf8Head(c.bytes, c.most, c.read, &whole), c.kept) << c.what;
    EXPECT_EQ(whole, c.whole) << c.what;
  }
  EXPECT_EQ(platform::printableUtf8("a\u0085f"), "af");
}

}  // namespace
