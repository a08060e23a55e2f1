// The pixel-format ladder and its walk, against a fake display that opens only some formats.
#include <gtest/gtest.h>

#include "platform/media/game_window.h"

namespace {

using platform::PixelFormatObtained;
using platform::PixelFormatRequest;

// Keeps only depth and samples from each rung, so expectations can be written as plain pairs.
std::vector<std::pair<int, int>> depthsAndSamples(const std::vector<PixelFormatRequest>& ladder) {
  std::vector<std::pair<int, int>> out;
  for (const PixelFormatRequest& r : ladder) out.emplace_back(r.depthBits, r.samples);
  return out;
}

// The cases show the order. For each samples level, depth steps down from the wanted one to 16.
// Samples then drop to the next lower power of two (8 to 4, 6 to 4), halve down to 2, then end at
// 0. A count of 1 is never stepped.
TEST(PixelFormatLadder, StepsDepthFirstThenSamplesKeepingTheRest) {
  struct Case {
    int depth, samples;
    std::vector<std::pair<int, int>> want;
  } cases[] = {
      {32, 0, {{32, 0}, {24, 0}, {16, 0}}},
      {24, 0, {{24, 0}, {16, 0}}},
      {16, 0, {{16, 0}}},
      {32, 1, {{32, 1}, {24, 1}, {16, 1}}},  // one sample is no multisampling: nothing to step
      {32, 8, {{32, 8}, {24, 8}, {16, 8}, {32, 4}, {24, 4}, {16, 4}, {32, 2}, {24, 2}, {16, 2}, {32, 0}, {24, 0}, {16, 0}}},
      {24, 4, {{24, 4}, {16, 4}, {24, 2}, {16, 2}, {24, 0}, {16, 0}}},
      {32, 6, {{32, 6}, {24, 6}, {16, 6}, {32, 4}, {24, 4}, {16, 4}, {32, 2}, {24, 2}, {16, 2}, {32, 0}, {24, 0}, {16, 0}}},
  };
  for (const Case& c : cases) {
    PixelFormatRequest wanted;
    wanted.depthBits = c.depth;
    wanted.samples = c.samples;
    // Fields outside the ladder are set to non-defaults so the loop can check that every rung
    // copies them. Stencil is never set here, yet every rung has it on.
    wanted.fullScreen = true;
    wanted.width = 1024;
    wanted.height = 768;
    wanted.title = "Tarnwick";
    auto ladder = platform::pixelFormatLadder(wanted);
    EXPECT_EQ(depthsAndSamples(ladder), c.want) << c.depth << "/" << c.samples;
    for (const PixelFormatRequest& r : ladder) {
      EXPECT_TRUE(r.stencil);
      EXPECT_TRUE(r.fullScreen);
      EXPECT_EQ(r.width, 1024);
      EXPECT_EQ(r.title, "Tarnwick");
    }
  }
}

// A display like Xvfb with Mesa: no visual with depth 32 or with multisampling.
struct FakeDisplay {
  int maxDepth = 24;
  int maxSamples = 0;
  std::vector<std::pair<int, int>> tried;
  // Records each attempt in order. It refuses a format above maxDepth or maxSamples with the given
  // error; otherwise it fills got and succeeds.
  bool operator()(const PixelFormatRequest& f, PixelFormatObtained* got, std::string* error) {
    tried.emplace_back(f.depthBits, f.samples);
    if (f.depthBits > maxDepth || f.samples > maxSamples) {
      *error = "Couldn't find matching GLX visual";
      return false;
    }
    // A request for 16 bits reports 24, so the obtained format can differ from the rung that
    // opened it.
    got->depthBits = std::max(f.depthBits, 24);  // minimums: the display may give more
    got->stencilBits = f.stencil ? 8 : 0;
    got->samples = f.samples;
    got->fullScreen = f.fullScreen;
    return true;
  }
};

TEST(PixelFormatLadder, WalkStopsAtTheFirstFormatTheDisplayOpensAndReportsIt) {
  PixelFormatRequest wanted;
  wanted.samples = 8;
  FakeDisplay display;
  display.maxSamples = 4;
  // std::ref passes the display by reference, so the attempts recorded in tried stay visible here.
  auto choice = platform::openFirstPixelFormat(wanted, std::ref(display));
  ASSERT_TRUE(choice.opened);
  // wanted starts at depth 32. With maxSamples 4, the three rungs with 8 samples fail on samples
  // and 32/4 fails on depth, so 24/4 opens on attempt 5 after 4 failures.
  EXPECT_EQ(display.tried, (std::vector<std::pair<int, int>>{{32, 8}, {24, 8}, {16, 8}, {32, 4}, {24, 4}}));
  EXPECT_EQ(choice.attempts, 5);
  EXPECT_EQ(choice.used.depthBits, 24);
  EXPECT_EQ(choice.used.samples, 4);
  // The description is built from obtained, not from used. Windowed here because wanted.fullScreen
  // was left at its default.
  EXPECT_EQ(platform::describePixelFormat(choice.obtained), "depth 24, stencil 8, 4 samples, windowed");
  ASSERT_EQ(choice.failures.size(), 4u);
  // Each failure is the rung's description, stencil shown without a bit count, followed by the
  // display's error.
  EXPECT_EQ(choice.failures[0],
            "depth 32, stencil, 8 samples, windowed: Couldn't find matching GLX visual");
}

TEST(PixelFormatLadder, WalkThatFindsNothingTriesEveryRungOnce) {
  PixelFormatRequest wanted;
  wanted.samples = 2;
  FakeDisplay display;
  display.maxDepth = 8;
  // Samples 2 gives six rungs: 32/2, 24/2, 16/2, 32/0, 24/0, 16/0. maxDepth 8 refuses all of them,
  // so each is tried once and the walk ends unopened.
  auto choice = platform::openFirstPixelFormat(wanted, std::ref(display));
  EXPECT_FALSE(choice.opened);
  EXPECT_EQ(choice.attempts, 6);
  EXPECT_EQ(display.tried.size(), 6u);
  EXPECT_EQ(choice.failures.size(), 6u);
  EXPECT_EQ(choice.failures.back(), "depth 16, stencil, no multisampling, windowed: Couldn't find matching GLX visual");
}

}  // namespace
