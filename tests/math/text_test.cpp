/*
 * Tests the line reader and string helpers from math/Zv.h against fixed inputs. readAll feeds a
 * text through an in-memory stream to readFrom or readFromLiquid. It collects each line until a
 * call returns false, then keeps what the buffer holds, so each fixture pins both the lines handed
 * out and the buffer left at the end. The string tests place sources in buffers of exactly their
 * own size, so reading past a terminator would show. They also check which bytes end each copy,
 * compare and search.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "math/Zv.h"

namespace {

// Every line the reader hands out until it reports the end, and the buffer
// it leaves behind.
struct ReadResult {
    std::vector<std::string> lines;
    std::string finalBuffer;
};

ReadResult readAll(const std::string& text, bool liquid) {
    ReadResult result;
    // fmemopen takes a writable char pointer, so the const text is copied into a local that
    // outlives the stream.
    std::string storage = text;
    FILE* f = fmemopen(storage.data(), storage.size(), "r");
    // An empty text is read from /dev/null, a stream that is at its end from the first read.
    if (storage.empty()) f = std::fopen("/dev/null", "r");
    EXPECT_NE(f, nullptr);
    char buffer[kZvLineBufferSize];
    // A marker that the reader never writes, so the empty-file fixture can show that the buffer
    // was left alone.
    std::strcpy(buffer, "<untouched>");
    // Caps the reads at 100 so a reader that never reports the end fails the test instead of
    // hanging it.
    for (int guard = 0; guard < 100; ++guard) {
        const bool ok = liquid ? readFromLiquid(f, buffer) : readFrom(f, buffer);
        if (!ok) break;
        result.lines.emplace_back(buffer);
    }
    result.finalBuffer = buffer;
    std::fclose(f);
    return result;
}

// In these fixtures, lines beginning with '/' or '#' are skipped and "\r\n" counts as a line. A
// line starting with a space or tab is returned. After the last read fails, the buffer holds the
// last line read, even a skipped comment or empty line.
TEST(ZvLineReader, Fixtures) {
    struct Case {
        const char* name;
        std::string text;
        bool liquid;
        std::vector<std::string> lines;
        std::string finalBuffer;
    };
    // readFrom is expected to return an empty line once four in a row have been skipped. With six,
    // the fifth is returned and the sixth skipped. readFromLiquid skips any run, here twelve.
    const std::string six(6, '\n');
    const std::vector<Case> cases = {
        {"comments and an empty line before data", "// one\n# two\n\nv 1 2 3\n", false, {"v 1 2 3\n"}, "v 1 2 3\n"},
        {"golf: the fifth of six empty lines is returned", six + "v 1\n", false, {"\n", "v 1\n"}, "v 1\n"},
        {"liquid: any number of empty lines is skipped", six + six + "v 1\n", true, {"v 1\n"}, "v 1\n"},
        {"CRLF empty line starts with a carriage return", "# c\r\n\r\nx\r\n", false, {"\r\n", "x\r\n"}, "x\r\n"},
        {"a blank line starting with a space is a line", "  \n\tx\n", false, {"  \n", "\tx\n"}, "\tx\n"},
        {"last line without a line feed", "a\nb", false, {"a\n", "b"}, "b"},
        {"end after a comment keeps the comment", "a\n# tail\n", false, {"a\n"}, "# tail\n"},
        {"end after empty lines keeps the last one", "a\n\n\n", true, {"a\n"}, "\n"},
        {"only comments", "/a\n#b\n", false, {}, "#b\n"},
        {"empty file leaves the buffer alone", "", false, {}, "<untouched>"},
        {"golf: five empty lines at the end", "a\n\n\n\n\n\n", false, {"a\n", "\n"}, "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readAll(c.text, c.liquid);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.finalBuffer, c.finalBuffer);
    }
}

// 1500 bytes come back as a 999-byte piece with no line feed, then the other 501 with it, since
// 999 + 501 = 1500.
TEST(ZvLineReader, LongLinesAreSplitAt999Characters) {
    const std::string longLine(1500, 'x');
    const ReadResult r = readAll(longLine + "\nnext\n", false);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0], std::string(999, 'x'));
    EXPECT_EQ(r.lines[1], std::string(501, 'x') + "\n");
    EXPECT_EQ(r.lines[2], "next\n");
}

// With a limit of 2, the first of "\n\n" is skipped and the second returned.
TEST(ZvLineReader, GenericReaderTakesTheLimit) {
    std::string text = "\n\nv\n";
    FILE* f = fmemopen(text.data(), text.size(), "r");
    char buffer[kZvLineBufferSize];
    EXPECT_TRUE(ZvReadSignificantLine(f, buffer, 2));
    EXPECT_STREQ(buffer, "\n");
    EXPECT_TRUE(ZvReadSignificantLine(f, buffer, 2));
    EXPECT_STREQ(buffer, "v\n");
    // The failing call at the end leaves the last line in the buffer.
    EXPECT_FALSE(ZvReadSignificantLine(f, buffer, 2));
    EXPECT_STREQ(buffer, "v\n");
    std::fclose(f);
    // A file that failed to open reads as an empty one.
    EXPECT_FALSE(readFrom(nullptr, buffer));
    EXPECT_FALSE(readFromLiquid(nullptr, buffer));
    EXPECT_STREQ(buffer, "v\n");
}

// ZvStringLength counts up to a line feed, so "abc\ndef" gives 3.
TEST(ZvStrings, Length) {
    EXPECT_EQ(ZvStringLength("abc\ndef"), 3);
    EXPECT_EQ(ZvStringLength(""), 0);
    std::vector<char> noEnd(1000, 'a');
    // With no terminator in 1000 bytes, the function must give up inside them, return 0 and print
    // its message to stdout, where CaptureStdout collects it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZvStringLength(noEnd.data()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZvStringLength Error\n");
}

// A count of 0 or -1 copies up to a line feed or byte 0x01 and adds a zero. The WithLineBreaks
// form keeps line feeds and stops only at 0x01.
TEST(ZvStrings, CopyStopsAtItsTerminators) {
    char dst[32];
    std::memset(dst, '#', sizeof dst);
    ZvStringCopy("name\nrest", dst, 0);
    EXPECT_STREQ(dst, "name");
    ZvStringCopy("na\x01me", dst, -1);
    EXPECT_STREQ(dst, "na");
    ZvStringCopyWithLineBreaks("two\nlines\x01x", dst, 0);
    EXPECT_STREQ(dst, "two\nlines");
    // A count copies exactly that many bytes and adds nothing.
    std::memset(dst, '#', sizeof dst);
    ZvStringCopy("abcdef", dst, 3);
    EXPECT_EQ(std::string(dst, 4), "abc#");
}

// An unterminated source fills all but the last byte and ends the copy with a zero at index 9999.
TEST(ZvStrings, CopyOfAnUnterminatedSourceStaysInsideItsDestination) {
    // 10000 bytes with no terminator, in buffers of exactly that size.
    std::vector<char> src(10000, 'a');
    std::vector<char> dst(10000, '#');
    ZvStringCopy(src.data(), dst.data(), 0);
    EXPECT_EQ(dst[9998], 'a');
    EXPECT_EQ(dst[9999], '\0');
    std::fill(dst.begin(), dst.end(), '#');
    ZvStringCopyWithLineBreaks(src.data(), dst.data(), 0);
    EXPECT_EQ(dst[9999], '\0');
    std::fill(dst.begin(), dst.end(), '#');
    ZvStringCopyUntilWhitespace(src.data(), dst.data(), 0);
    EXPECT_EQ(std::strlen(dst.data()), 9999u);
    // A terminator at the very last position is still honoured as before.
    src[9999] = '\n';
    ZvStringCopy(src.data(), dst.data(), 0);
    EXPECT_EQ(std::strlen(dst.data()), 9999u);
}

// With n of 0, the copy stops at a space, tab or line feed. With n > 0 it writes an n-byte field:
// it stops only at a space, fills the rest with zeros and always puts a zero in the last byte, so
// "abcdefgh" at 4 gives "abc\0".
TEST(ZvStrings, CopyUntilWhitespace) {
    struct Case {
        const char* src;
        int n;
        std::string expected;  // all bytes written (for n > 0: the n-byte field)
    };
    const Case cases[] = {
        {"run fast", 0, std::string("run\0", 4)},
        {"run\tfast", 0, std::string("run\0", 4)},
        {"run\nfast", 0, std::string("run\0", 4)},
        {"run fast", 10000, std::string("run\0", 4)},
        {"run fast", 6, std::string("run\0\0\0", 6)},
        {"a\tb c", 6, std::string("a\tb\0\0\0", 6)},  // tabs are copied in the field form
        {"ab", 6, std::string("ab\0\0\0\0", 6)},      // ends at the string's end
        {"abcdefgh", 4, std::string("abc\0", 4)},     // the field always ends in a zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << "\" n=" << c.n);
        // The source in a buffer of exactly its own size, so reading past it shows.
        const size_t len = std::strlen(c.src) + 1;
        auto src = std::make_unique<char[]>(len);
        std::memcpy(src.get(), c.src, len);
        // n of 10000 gets a 64-byte destination, so it is expected to act like 0 rather than as a
        // field width.
        std::vector<char> dst(c.n > 0 && c.n != 10000 ? c.n : 64, '#');
        ZvStringCopyUntilWhitespace(src.get(), dst.data(), c.n);
        EXPECT_EQ(std::string(dst.data(), c.expected.size()), c.expected);
    }
}

// The bytes after the two leading blanks move left by two, from ' ',' ','a','b','\0' to
// 'a','b','\0','b','\0'.
TEST(ZvStrings, RemoveWhitespace) {
    char s[] = "  ab";  // five bytes with the zero
    ZvStringRemoveWhitespace(s, 5);
    EXPECT_EQ(std::string(s, 5), std::string("ab\0b\0", 5));  // the last two bytes stay
    char t[] = "\t x";
    ZvStringRemoveWhitespace(t, 1);  // len shorter than the blanks: nothing moves
    EXPECT_EQ(std::string(t), "\t x");
}

// Returns 1 on a match and 0 otherwise. With n of 0, a's word, ended by a space or its end, need
// only begin b. With n > 0, up to n bytes must agree, and both strings ending together counts as
// equal.
TEST(ZvStrings, Compare) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"walk", "walking", 0, 1},
        {"walking", "walk", 0, 0},
        {"walk swing", "walk", 0, 1},  // a's word ends at the space
        {"", "anything", 0, 1},
        {"abcd", "abcz", 3, 1},
        {"abcd", "abcz", 4, 0},
        {"ab", "ab", 40, 1},  // both end together: equal, nothing beyond is read
        {"ab", "abc", 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b << " / " << c.n);
        const std::string a(c.a), b(c.b);
        EXPECT_EQ(ZvStringCompare(a.c_str(), b.c_str(), c.n), c.expected);
    }
    // Leading blanks, tabs included, are skipped on both sides before n bytes are compared.
    EXPECT_EQ(ZvStringCompareSkipWhitespace("  \tName x", " Name y", 4), 1);
    EXPECT_EQ(ZvStringCompareSkipWhitespace("  Name", "Nome", 4), 0);
    EXPECT_EQ(ZvStringCompareSkipWhitespace(" ab", "\tab", 100), 1);
}

// The bytes before '=' are copied from the offset and the rest of the 256 are set to spaces. pos
// becomes the count copied: from offset 4 in "key=value=x", '=' sits at index 9, so pos is 9 - 4 =
// 5.
TEST(ZvStrings, RemoveCharactersUntil) {
    char dst[256];
    int pos = -1;
    char src[] = "ab=cd";
    EXPECT_EQ(ZvStringRemoveCharactersUntil(src, dst, 0, '=', pos), 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(dst[0], 'a');
    EXPECT_EQ(dst[1], 'b');
    for (int i = 2; i < 256; ++i) ASSERT_EQ(dst[i], ' ') << i;
    // From an offset.
    char src2[] = "key=value=x";
    EXPECT_EQ(ZvStringRemoveCharactersUntil(src2, dst, 4, '=', pos), 1);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(std::string(dst, 5), "value");
    // Not found: 0, pos unchanged, and nothing is read past the string.
    pos = 42;
    auto shortSrc = std::make_unique<char[]>(4);
    std::memcpy(shortSrc.get(), "abc", 4);
    EXPECT_EQ(ZvStringRemoveCharactersUntil(shortSrc.get(), dst, 0, '=', pos), 0);
    EXPECT_EQ(pos, 42);
    EXPECT_STREQ(dst, "abc");
}

// Gives -1, 0 or 1 like a string compare. Bytes are compared unsigned, so 0xC3 sorts after 'z'.
TEST(ZvStrings, FindOrdersLikeAStringCompare) {
    EXPECT_EQ(ZvStringFind("abc", "abd"), -1);
    EXPECT_EQ(ZvStringFind("abc", "abc"), 0);
    EXPECT_EQ(ZvStringFind("b", "abc"), 1);
    EXPECT_EQ(ZvStringFind("ab", "abc"), -1);
    EXPECT_EQ(ZvStringFind("\xc3\xa9", "z"), 1);  // e-acute sorts after z
    EXPECT_EQ(ZvStringFind(nullptr, ""), 0);
}

}  // namespace
