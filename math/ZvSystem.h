// What the games ask about the machine they run on, and opening web pages.
#pragma once

#include <cstdint>
#include <string>

// The enumerations have a fixed int type: any int value may be passed and is
// answered as an unknown kind, model or game.

// Kinds of host. Only the desktop ever runs this program.
enum HOSTTYPE : int {
    HOSTTYPE_DESKTOP = 0,
    HOSTTYPE_PHONE = 1,
    HOSTTYPE_TABLET = 2,
    HOSTTYPE_PLAYER = 3,
    HOSTTYPE_TV = 4,
};

// Device models by generation; only meaningful on hosts other than the desktop.
enum HOSTMODEL : int {
    HOSTMODEL_GEN1 = 0,
    HOSTMODEL_GEN2,
    HOSTMODEL_GEN3,
    HOSTMODEL_GEN4,
    HOSTMODEL_GEN5,
};

// The maker's games, as ZvLoadAppStorePage knows their pages.
enum GAME : int {
    GAME_TARNWICK = 0,
    GAME_VARNOLT = 1,
    GAME_TARNWICK_COURSES = 2,  // the same page as GAME_TARNWICK
    GAME_TITLE_3,
    GAME_TITLE_4,
    GAME_TITLE_5,
    GAME_TITLE_6,
    GAME_TITLE_7,
    GAME_TITLE_8,
    GAME_TITLE_9,
    GAME_TITLE_10,
    GAME_TITLE_11,
    GAME_TITLE_12,
    GAME_TITLE_13,
    GAME_TITLE_14,
    GAME_TITLE_15,
    GAME_TITLE_16,
    GAME_TITLE_17,
    GAME_TITLE_18,
};

// The operating-system version as one number, compared by the games with
// thresholds such as 1030, 1060 and 1069 (a packed version 0x1068 gives 1068).
// Looked up once and cached, also after a failed lookup (which gives 0).
int ZvOSVersion();
// The processor's clock in hertz, read from Linux's own files without a shell: cpufreq's maximum
// first (the "cpu MHz" of /proc/cpuinfo is the current, possibly throttled speed), else
// /proc/cpuinfo; 0 when neither says.
std::uint64_t ZvProcessorHertz();
// 1 for the desktop kind, 0 for the other kinds; an unknown kind prints
// "Error, should return a host type" and gives 1.
int ZvHostType(HOSTTYPE type);
// Whether the running device is newer than the model: always on the desktop.
bool ZvHostGreaterThan(HOSTMODEL model);
// The platform's game-network service: never available here.
bool ZvGameKitAvailable();
// Opens the URL in the user's web browser (xdg-open, or the program named by
// the environment variable TW_URL_OPENER). False when it cannot be started.
bool ZvLoadURL(char const* url);
// Opens a game's product page with ZvLoadURL; unknown host kinds or games
// open nothing.
void ZvLoadAppStorePage(HOSTTYPE host, GAME game);

namespace zv::testing {

// The platform's version query: true and the packed version (0x1070 for
// 10.7.0) on success, false when the system gives no answer.
using OSVersionQuery = bool (*)(int* packed);
// Replaces the version query (null restores the built-in one) and forgets the
// cached version, so the next ZvOSVersion() asks again.
void setOSVersionQuery(OSVersionQuery query);

// The page address ZvLoadAppStorePage would open, or "" for none.
std::string appStorePageURL(HOSTTYPE host, GAME game);

}  // namespace zv::testing
