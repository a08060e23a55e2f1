// The game's window against the screen it opens on: the size it starts at for a fresh profile
// and for a stored size, where it stands, and what the player is told when a stored size does not
// fit. The screens are given, so no display is needed.
#include <gtest/gtest.h>

#include "app/window_size.h"
#include "platform/media/desktop_room.h"
#include "tests/app/app_harness.h"

namespace {

struct Screen {
  int w, h;
  bool managed;
  long work[4];  // the window manager's work area (x, y, width, height)
};

platform::ScreenRoom roomOf(const Screen& s) { return platform::screenRoomFrom(0, 0, s.w, s.h, s.managed, s.work); }

}  // namespace

// Where a fresh profile's window stands on a screen, and where a stored size that does not fit is
// shown instead: always whole on the screen, centred in its room.
TEST(WindowSize, StartsAtTheLargestSizeThatFitsWholeOnTheScreen) {
  struct Case {
    const char* what;
    Screen screen;
    app::WindowSize stored;  // 0 x 0: a fresh profile
    app::WindowSize shown;
    bool smaller;
    int x, y;
  } cases[] = {
      {"900x560 without a window manager, fresh", {900, 560, false, {}}, {0, 0}, {640, 480}, false, 130, 40},
      {"900x560 without a window manager, stored 1280x800", {900, 560, false, {}}, {1280, 800}, {640, 480}, true, 130, 40},
      {"1280x800 without a window manager, fresh", {1280, 800, false, {}}, {0, 0}, {1280, 800}, false, 0, 0},
      {"1920x1080 without a window manager, fresh", {1920, 1080, false, {}}, {0, 0}, {1920, 1080}, false, 0, 0},
      {"1920x1080 without a window manager, stored 1024x768", {1920, 1080, false, {}}, {1024, 768}, {1024, 768}, false, 448, 156},
      {"1920x1080 without a window manager, stored 2560x1600", {1920, 1080, false, {}}, {2560, 1600}, {1920, 1080}, true, 0, 0},
      // Under a window manager the room is its work area less the frame's room.
      {"1280x800 with a window manager, fresh", {1280, 800, true, {0, 0, 1280, 800}}, {0, 0}, {800, 600}, false, 240, 100},
      {"1920x1080 with a panel at the top, fresh", {1920, 1080, true, {0, 30, 1920, 1050}}, {0, 0}, {1440, 900}, false, 240, 105},
      {"1920x1080 with a panel at the top, stored 1920x1080", {1920, 1080, true, {0, 30, 1920, 1050}}, {1920, 1080}, {1440, 900}, true, 240, 105},
      // A work area over two screens side by side counts only on this one.
      {"1920x1080 beside another screen", {1920, 1080, true, {0, 0, 3840, 1080}}, {0, 0}, {1440, 900}, false, 240, 90},
      // Smaller than every size: the room itself.
      {"600x400 without a window manager", {600, 400, false, {}}, {0, 0}, {600, 400}, false, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const platform::ScreenRoom room = roomOf(k.screen);
    ASSERT_TRUE(room.known());
    app::WindowSize size;
    bool smaller = false;
    if (k.stored.w == 0) {
      size = app::largestFittingWindowSize(room);
    } else {
      const app::ShownWindow shown = app::shownWindowSize(room, k.stored);
      size = shown.size;
      smaller = shown.smaller;
    }
    EXPECT_EQ(size.w, k.shown.w);
    EXPECT_EQ(size.h, k.shown.h);
    EXPECT_EQ(smaller, k.smaller);
    EXPECT_EQ(app::smallerWindowNotice(room, k.stored.w == 0 ? size : k.stored).empty(), !k.smaller);
    int x = -1, y = -1;
    platform::placeInRoom(room, size.w, size.h, x, y);
    EXPECT_EQ(x, k.x);
    EXPECT_EQ(y, k.y);
    // Whole on the screen, the frame's room included under a window manager.
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + size.w, k.screen.w);
    EXPECT_LE(y + size.h + (k.screen.managed ? platform::kWindowFrameRoom / 2 : 0), k.screen.h);
  }
  // With no display to ask, the game opens as it always did.
  EXPECT_EQ(app::largestFittingWindowSize(platform::ScreenRoom{}), (app::WindowSize{1280, 800}));
  EXPECT_TRUE(app::smallerWindowNotice(platform::ScreenRoom{}, {2560, 1600}).empty());
}

// The controller: a fresh profile stores the size it starts at; a stored size that does not fit,
// or one chosen in the Window Size menu, is kept, and the main window and the menu say that the
// window is smaller.
TEST(WindowSize, AStoredSizeThatDoesNotFitIsKeptAndTold) {
  const Screen small{900, 560, false, {}};
  {
    AppHarness h("window-size-fresh");
    app::controller& c = h.make();
    c.screenRoom = roomOf(small);
    c.awakeFromNib();
    EXPECT_EQ(h.store.integerForKey("resX"), 640);
    EXPECT_EQ(h.store.integerForKey("resY"), 480);
    EXPECT_EQ(c.r[0].state, 1) << "640 x 480 is checked";
    EXPECT_EQ(c.windowSizeNotice(), "");
  }
  AppHarness h("window-size-stored");
  h.store.setInteger("resX", 1280);
  h.store.setInteger("resY", 800);
  app::controller& c = h.make();
  c.screenRoom = roomOf(small);
  c.awakeFromNib();
  EXPECT_EQ(h.store.integerForKey("resX"), 1280) << "the setting is kept";
  EXPECT_EQ(h.store.integerForKey("resY"), 800);
  EXPECT_EQ(c.r[6].state, 1) << "1280 x 800 stays checked";
  EXPECT_EQ(c.windowSizeNotice(),
            "Window Size 1280 x 800 does not fit this screen, so the window is 640 x 480 (the setting is kept).");
  c.changeResolution(1);  // 800 x 600: taller than the screen's 560
  EXPECT_EQ(h.store.integerForKey("resX"), 800);
  EXPECT_EQ(h.store.integerForKey("resY"), 600);
  EXPECT_NE(c.windowSizeNotice().find("800 x 600 does not fit"), std::string::npos);
  c.changeResolution(0);
  EXPECT_EQ(c.windowSizeNotice(), "");
}
