/*
 * Tests the host and system helpers: the cached OS version query, host type and model checks,
 * store page addresses, and opening addresses through an external program.
 * zv::testing::setOSVersionQuery installs a hook in place of the platform query, and nullptr
 * restores the built-in answer. The fixture's TearDown does that reset so no hook leaks into the
 * next test. The URL tests point TW_URL_OPENER at a shell script written for each test, which
 * records its arguments in a file the test polls for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "math/Zv.h"
#include "tests/support/test_support.h"

namespace {

int queryCalls = 0;
// Counts its calls so tests can prove the query runs once. It reports the packed value 0x1068.
bool answer1068(int* packed) {
    ++queryCalls;
    *packed = 0x1068;
    return true;
}
// A query hook that reports failure without writing its argument.
bool answerNothing(int*) {
    ++queryCalls;
    return false;
}

class ZvSystemVersion : public testing::Test {
  protected:
    void TearDown() override { zv::testing::setOSVersionQuery(nullptr); }
};

TEST_F(ZvSystemVersion, BuiltInAnswerPassesEveryThreshold) {
    zv::testing::setOSVersionQuery(nullptr);
    testing::internal::CaptureStderr();
    // Captures stderr because the version function logs the value it found.
    const int v = ZvOSVersion();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(v, 1070);
    EXPECT_GT(v, 1069);
    EXPECT_NE(log.find("Mac OS Version " + std::to_string(v)), std::string::npos) << log;
}

TEST_F(ZvSystemVersion, HexDigitsReadAsDecimalAndCached) {
    // Reset because the counter is a file-level global shared by both hook tests.
    queryCalls = 0;
    zv::testing::setOSVersionQuery(answer1068);
    testing::internal::CaptureStderr();
    // The hex digits 1, 0, 6, 8 read as decimal give 1068. The second call returns the cached
    // value without calling the hook, so queryCalls stays 1.
    EXPECT_EQ(ZvOSVersion(), 1068);
    EXPECT_EQ(ZvOSVersion(), 1068);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(queryCalls, 1);
    EXPECT_NE(log.find("Mac OS Version 1068"), std::string::npos) << log;
}

TEST_F(ZvSystemVersion, FailedQueryGivesZeroAndIsNotRetried) {
    queryCalls = 0;
    zv::testing::setOSVersionQuery(answerNothing);
    testing::internal::CaptureStderr();
    // A failed query yields 0, and that result is cached too: the second call does not retry.
    EXPECT_EQ(ZvOSVersion(), 0);
    EXPECT_EQ(ZvOSVersion(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(queryCalls, 1);
    EXPECT_NE(log.find("Error getting ZvMacOSVersion()"), std::string::npos) << log;
}

TEST(ZvHost, TypesModelsAndGameNetwork) {
    EXPECT_EQ(ZvHostType(HOSTTYPE_DESKTOP), 1);
    // Values 1 to 4 give 0. An out-of-range 7 prints an error to stdout and falls back to 1, the
    // same answer as HOSTTYPE_DESKTOP.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(ZvHostType(static_cast<HOSTTYPE>(k)), 0) << k;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZvHostType(static_cast<HOSTTYPE>(7)), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error, should return a host type\n");
    EXPECT_TRUE(ZvHostGreaterThan(HOSTMODEL_GEN5));
    EXPECT_FALSE(ZvGameKitAvailable());
    EXPECT_FALSE(ZvGameKitAvailable());
}

TEST(ZvHost, StorePages) {
    using zv::testing::appStorePageURL;
    EXPECT_FALSE(appStorePageURL(HOSTTYPE_DESKTOP, GAME_TARNWICK).empty());
    // A course variant shares its base game's page, while another game gets its own. Values
    // outside the enum, such as 19 and -1, give an empty string, and so do unsupported host and
    // game pairs.
    EXPECT_EQ(appStorePageURL(HOSTTYPE_DESKTOP, GAME_TARNWICK), appStorePageURL(HOSTTYPE_DESKTOP, GAME_TARNWICK_COURSES));
    EXPECT_NE(appStorePageURL(HOSTTYPE_DESKTOP, GAME_TARNWICK), appStorePageURL(HOSTTYPE_DESKTOP, GAME_VARNOLT));
    EXPECT_FALSE(appStorePageURL(HOSTTYPE_DESKTOP, GAME_TITLE_18).empty());
    EXPECT_TRUE(appStorePageURL(HOSTTYPE_DESKTOP, static_cast<GAME>(19)).empty());
    EXPECT_FALSE(appStorePageURL(HOSTTYPE_PHONE, GAME_TITLE_16).empty());
    EXPECT_TRUE(appStorePageURL(HOSTTYPE_PHONE, GAME_TITLE_17).empty());
    EXPECT_TRUE(appStorePageURL(HOSTTYPE_TABLET, GAME_TARNWICK).empty());
    EXPECT_TRUE(appStorePageURL(HOSTTYPE_DESKTOP, static_cast<GAME>(-1)).empty());
}

// A stand-in for xdg-open that writes its arguments to a file.
class ZvUrlOpener : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = testsupport::freshDir("url-opener");
        record_ = dir_ / "opened.txt";
        script_ = testsupport::writeFile(dir_ / "opener.sh",
                                         "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record_.string() + ".tmp\"\n"
                                         "mv \"" + record_.string() + ".tmp\" \"" + record_.string() + "\"\n");
        // The script must be executable for the opener to run it.
        chmod(script_.c_str(), 0755);
        setenv("TW_URL_OPENER", script_.c_str(), 1);
    }
    void TearDown() override { unsetenv("TW_URL_OPENER"); }

    std::string waitForRecord() {
        // Polls up to 500 times at 10 ms, about five seconds, since the program may finish after
        // ZvLoadURL returns.
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testsupport::readFile(record_);
    }

    std::filesystem::path dir_, record_, script_;
};

TEST_F(ZvUrlOpener, OpensTheAddressAsOneArgument) {
    // The address holds a space, quotes, an ampersand and a command substitution. Recording it as
    // one argument shows it reaches the program unsplit and unexpanded.
    const char* url = "https://example.com/a b?x=1&y='2';$(no)";
    EXPECT_TRUE(ZvLoadURL(url));
    EXPECT_EQ(waitForRecord(), std::string(url) + "|");
}

TEST_F(ZvUrlOpener, StorePageGoesThroughTheOpener) {
    ZvLoadAppStorePage(HOSTTYPE_DESKTOP, GAME_TARNWICK);
    EXPECT_EQ(waitForRecord(), zv::testing::appStorePageURL(HOSTTYPE_DESKTOP, GAME_TARNWICK) + "|");
}

TEST_F(ZvUrlOpener, RefusesWhatItCannotOpen) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZvLoadURL(nullptr));
    EXPECT_FALSE(ZvLoadURL(""));
    // These are refused: null, empty, a leading dash the program could read as an option, an
    // embedded newline, and below, an opener path that does not exist.
    EXPECT_FALSE(ZvLoadURL("--help"));
    EXPECT_FALSE(ZvLoadURL("https://x\nrm"));
    setenv("TW_URL_OPENER", (dir_ / "no-such-program").c_str(), 1);
    EXPECT_FALSE(ZvLoadURL("https://example.com/"));
    testing::internal::GetCapturedStderr();
    // Gives any launched opener time to write before checking that no record exists.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(record_));
}

}  // namespace
