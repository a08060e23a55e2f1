/*
 * Answers the games' questions about the host with fixed or cached values, and opens web pages
 * through an external program. ZvOSVersion asks the replaceable versionQuery once, turns the
 * packed hex version into a decimal-looking number and caches it. setOSVersionQuery swaps the
 * query and clears that cache. ZvLoadAppStorePage gets an address from the per-game tables through
 * appStorePageURL and hands it to ZvLoadURL. ZvLoadURL checks the address, spawns the opener
 * without a shell and reaps the child on a detached thread.
 */
#include "math/ZvSystem.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace {

// Linux has no single number for the system's version: report a fixed
// modern one (10.7.0) so that every feature gated on the version is on.
bool builtInVersionQuery(int* packed) {
    *packed = 0x1070;
    return true;
}

zv::testing::OSVersionQuery versionQuery = builtInVersionQuery;
bool versionLookedUp = false;
int cachedVersion = 0;

bool gameKitTested = false;
bool gameKitAvailable = false;

constexpr char const* kMakerSite = "https://www.tarnwick.example/games/";
constexpr char const* kStoreSite = "https://store.tarnwick.example/app/";

// One page per game value and host kind; GAME_TARNWICK_COURSES shares the
// main game's page.
char const* const kDesktopPages[] = {
    "tarnwick", "varnolt", "tarnwick", "title-3", "title-4", "title-5", "title-6",
    "title-7", "title-8", "title-9", "title-10", "title-11", "title-12", "title-13",
    "title-14", "title-15", "title-16", "title-17", "title-18",
};
char const* const kPhonePages[] = {
    "tarnwick-mobile", "varnolt-mobile", "tarnwick-mobile-courses", "title-3-mobile",
    "title-4-mobile", "title-5-mobile", "title-6-mobile", "title-7-mobile",
    "title-8-mobile", "title-9-mobile", "title-10-mobile", "title-11-mobile",
    "title-12-mobile", "title-13-mobile", "title-14-mobile", "title-15-mobile",
    "title-16-mobile",
};
// These counts, taken from the arrays themselves, bound every index in appStorePageURL. The phone
// table has no entries for GAME_TITLE_17 (17) or GAME_TITLE_18 (18).
constexpr int kDesktopPageCount = sizeof(kDesktopPages) / sizeof(kDesktopPages[0]);
constexpr int kPhonePageCount = sizeof(kPhonePages) / sizeof(kPhonePages[0]);
static_assert(kDesktopPageCount == 19 && kPhonePageCount == 17);

// A URL must be one argument that the opener cannot take for an option.
bool plausibleURL(char const* url) {
    // A leading '-' would be read by the opener as an option, and an empty string is no address;
    // control bytes below 0x20 and DEL are refused below.
    if (url == nullptr || url[0] == '\0' || url[0] == '-') return false;
    for (char const* p = url; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return false;
    }
    return true;
}

}  // namespace

std::uint64_t ZvProcessorHertz() {
  {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    unsigned long long khz = 0;
    // The file gives kilohertz, so 3600000 becomes 3600000000 Hz; a missing file or a zero value
    // falls through to /proc/cpuinfo.
    if (in >> khz && khz > 0) return static_cast<std::uint64_t>(khz) * 1000ull;
  }
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    double mhz = 0;
    // Both spacings of the line are tried, and the first matching line with a positive value wins:
    // 2400.5 MHz gives 2400500000.
    if (std::sscanf(line.c_str(), "cpu MHz : %lf", &mhz) == 1 || std::sscanf(line.c_str(), "cpu MHz\t: %lf", &mhz) == 1)
      if (mhz > 0) return static_cast<std::uint64_t>(mhz * 1e6);
  }
  return 0;
}

int ZvOSVersion() {
    if (versionLookedUp) return cachedVersion;
    // Set before the query runs, so a failed lookup is not retried and keeps returning 0 until
    // setOSVersionQuery clears the flag.
    versionLookedUp = true;
    int packed = 0;
    if (!versionQuery(&packed)) {
        platform::logLine("Error getting ZvMacOSVersion()");
        return cachedVersion;
    }
    // The hexadecimal digits of the packed number read as a decimal number.
    char text[16];
    // 0x1070 prints as "1070" and parses as 1070; a hex digit from a to f stops strtol, so 0x10a0
    // would give 10.
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(packed));
    cachedVersion = static_cast<int>(std::strtol(text, nullptr, 10));
    platform::logLine("Mac OS Version %d", cachedVersion);
    return cachedVersion;
}

int ZvHostType(HOSTTYPE type) {
    switch (static_cast<int>(type)) {
        case HOSTTYPE_DESKTOP: return 1;
        case HOSTTYPE_PHONE:
        case HOSTTYPE_TABLET:
        case HOSTTYPE_PLAYER:
        case HOSTTYPE_TV: return 0;
        default:
            std::printf("Error, should return a host type\n");
            return 1;
    }
}

// The model is ignored: ZvHostType(HOSTTYPE_DESKTOP) is 1, so the result is true for every model.
bool ZvHostGreaterThan(HOSTMODEL /*model*/) { return ZvHostType(HOSTTYPE_DESKTOP) != 0; }

bool ZvGameKitAvailable() {
    if (!gameKitTested) {
        // The first call only records that the test was made; availability stays false on every
        // call.
        gameKitAvailable = false;
        gameKitTested = true;
    }
    return gameKitAvailable;
}

bool ZvLoadURL(char const* url) {
    if (!plausibleURL(url)) {
        platform::logLine("ZvLoadURL: not opening an invalid address");
        return false;
    }
    char const* opener = std::getenv("TW_URL_OPENER");
    if (opener == nullptr || opener[0] == '\0') opener = "xdg-open";
    // posix_spawnp takes non-const argv, hence the casts; url is passed as a single argument, so
    // no shell ever parses it.
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        platform::logLine("ZvLoadURL: could not start %s: %s", opener, std::strerror(rc));
        return false;
    }
    // The opener may take a while (or keep running with the browser): reap it
    // in the background so it never becomes a zombie.
    std::thread([pid] {
        int status = 0;
        // Retries only when a signal interrupts waitpid; any other failure ends the wait.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void ZvLoadAppStorePage(HOSTTYPE host, GAME game) {
    const std::string url = zv::testing::appStorePageURL(host, game);
    // An empty address means there is no page for this host and game, and nothing is opened.
    if (!url.empty()) ZvLoadURL(url.c_str());
}

namespace zv::testing {

void setOSVersionQuery(OSVersionQuery query) {
    versionQuery = query ? query : builtInVersionQuery;
    versionLookedUp = false;
    cachedVersion = 0;
}

std::string appStorePageURL(HOSTTYPE host, GAME game) {
    const int g = static_cast<int>(game);
    if (g < 0) return {};
    // GAME_VARNOLT on the phone appends "varnolt-mobile" to the store site; tablets and the other
    // kinds fall through to "".
    if (host == HOSTTYPE_DESKTOP && g < kDesktopPageCount) return std::string(kMakerSite) + kDesktopPages[g];
    if (host == HOSTTYPE_PHONE && g < kPhonePageCount) return std::string(kStoreSite) + kPhonePages[g];
    return {};
}

}  // namespace zv::testing
