// Feeds arbitrary bytes as a text data file to both line readers and runs
// the string functions that the model loaders apply to the lines read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "math/Zv.h"

namespace {

void exerciseLine(const char* line) {
    // The loaders' own buffers: a word field, a name and a 256-byte value.
    std::vector<char> word(10000);
    std::vector<char> field(20);
    char value[256];
    int pos = 0;
    ZvStringLength(line);
    ZvStringCopy(line, word.data(), 0);
    ZvStringCopyWithLineBreaks(line, word.data(), 0);
    ZvStringCopyUntilWhitespace(line, word.data(), 0);
    ZvStringCopyUntilWhitespace(line, field.data(), static_cast<int>(field.size()));
    ZvStringCompare(line, "Golfer", 0);
    ZvStringCompare("v ", line, 2);
    ZvStringCompareSkipWhitespace(line, "  anim", 4);
    ZvStringRemoveCharactersUntil(const_cast<char*>(line), value, 0, '=', pos);
    ZvStringFind(line, "m");
}

void readEverything(const uint8_t* data, size_t size, bool liquid) {
    std::vector<char> bytes(data, data + size);
    FILE* f = bytes.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes.data(), bytes.size(), "r");
    if (!f) return;
    char buffer[kZvLineBufferSize];
    std::strcpy(buffer, "start");
    // Every call reads at least one line or reports the end, so this ends.
    while (liquid ? readFromLiquid(f, buffer) : readFrom(f, buffer)) {
        // A line that held a zero byte ends there; the buffer is always terminated.
        if (std::memchr(buffer, '\0', sizeof buffer) == nullptr) __builtin_trap();
        exerciseLine(buffer);
    }
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readEverything(data, size, false);
    readEverything(data, size, true);
    return 0;
}
