#include "math/ZvText.h"

#include <cstdio>
#include <cstring>

namespace {

// The copies examine at most this many bytes; the destination must hold as
// many.
constexpr int kCopyLimit = 10000;

bool isSkippedLineStart(char c) { return c == '/' || c == '\n' || c == '#'; }

// Copies src into dst until isEnd(byte), then writes a zero byte in its
// place. A source without such a byte in its first kCopyLimit - 1 bytes is
// cut there so that dst always ends inside kCopyLimit bytes.
template <typename IsEnd>
void copyUntil(char const* src, char* dst, IsEnd isEnd) {
    for (int i = 0; i < kCopyLimit; ++i) {
        if (i == kCopyLimit - 1 || isEnd(src[i])) {
            dst[i] = '\0';
            return;
        }
        dst[i] = src[i];
    }
}

// Compares the first n bytes of a and b, stopping early at a difference or
// where both strings end together (nothing after that belongs to them).
int equalBytes(char const* a, char const* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return 0;
        if (a[i] == '\0') return 1;
    }
    return 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ZvReadSignificantLine(FILE* file, char* buffer, int maxEmptyLines) {
    // A file that failed to open reads as an empty one.
    if (file == nullptr || buffer == nullptr) return false;
    int emptyLines = 0;
    for (;;) {
        if (std::fgets(buffer, kZvLineBufferSize, file) == nullptr) {
            // At end of file fgets leaves the buffer as it was; after a read
            // error its contents are undefined, so leave an empty string.
            if (std::ferror(file)) buffer[0] = '\0';
            return false;
        }
        if (buffer[0] == '\n') ++emptyLines;
        if (!isSkippedLineStart(buffer[0])) return true;
        if (maxEmptyLines >= 0 && emptyLines >= maxEmptyLines) return true;
    }
}

bool readFrom(FILE* file, char* buffer) { return ZvReadSignificantLine(file, buffer, kZvGolfEmptyLineLimit); }

bool readFromLiquid(FILE* file, char* buffer) { return ZvReadSignificantLine(file, buffer, kZvSkipAllEmptyLines); }

int ZvStringLength(char const* s) {
    for (int i = 0; i < 1000; ++i) {
        if (s[i] == '\n' || s[i] == '\0') return i;
    }
    std::printf("ZvStringLength Error\n");
    return 0;
}

void ZvStringCopy(char const* src, char* dst, int n) {
    if (n >= 1) {
        std::memcpy(dst, src, static_cast<size_t>(n));
        return;
    }
    copyUntil(src, dst, [](char c) { return c == 1 || c == '\n' || c == '\0'; });
}

void ZvStringCopyWithLineBreaks(char const* src, char* dst, int n) {
    if (n >= 1) {
        std::memcpy(dst, src, static_cast<size_t>(n));
        return;
    }
    copyUntil(src, dst, [](char c) { return c == 1 || c == '\0'; });
}

void ZvStringCopyUntilWhitespace(char const* src, char* dst, int n) {
    const int limit = n == 0 ? kCopyLimit : n;
    if (limit == kCopyLimit) {
        copyUntil(src, dst, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; });
        return;
    }
    for (int i = 0; i < limit; ++i) {
        // The field ends at the first space, at the end of the string, or
        // one byte before the field's end, and is zero-filled from there.
        if (src[i] == ' ' || src[i] == '\0' || i == limit - 1) {
            std::memset(dst + i, 0, static_cast<size_t>(limit - i));
            return;
        }
        dst[i] = src[i];
    }
}

void ZvStringRemoveWhitespace(char* s, int len) {
    int k = 0;
    while (isBlank(s[k])) ++k;
    if (len > k) std::memmove(s, s + k, static_cast<size_t>(len - k));
}

int ZvStringCompare(char const* a, char const* b, int n) {
    if (n != 0) return equalBytes(a, b, n);
    for (int i = 0;; ++i) {
        const char c = a[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\0') return 1;
        if (c != b[i]) return 0;
    }
}

int ZvStringCompareSkipWhitespace(char const* a, char const* b, int n) {
    while (isBlank(*a)) ++a;
    while (isBlank(*b)) ++b;
    return equalBytes(a, b, n);
}

int ZvStringRemoveCharactersUntil(char* src, char* dst, int start, char c, int& pos) {
    constexpr int kField = 256;
    for (int i = 0; i < kField; ++i) {
        dst[i] = src[start + i];
        if (dst[i] == c) {
            pos = i;
            std::memset(dst + i, ' ', static_cast<size_t>(kField - i));
            return 1;
        }
        // Stop at the end of the string instead of reading on past it; the
        // rest of the field is zero-filled.
        if (src[start + i] == '\0') {
            std::memset(dst + i + 1, '\0', static_cast<size_t>(kField - i - 1));
            return 0;
        }
    }
    return 0;
}

int ZvStringFind(char const* a, char const* b) {
    const int r = std::strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
