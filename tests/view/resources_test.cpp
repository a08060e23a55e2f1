// The view's resources headless: textures with placeholders, sounds and music, fonts and the
// loading line, graphics reloads and teardown, and a hole that cannot be loaded.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/view/view_harness.h"
#include "view/state/texture_slots.h"

namespace fs = std::filesystem;

namespace {

// The helper writes a w-by-h PNG with every byte set to 128. A failed write makes the ASSERT
// return from this helper only, so the calling test keeps running.
void writeImage(const fs::path& file, int w, int h, int channels) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * channels, 128);
  // The last argument is the row stride: w times channels bytes.
  ASSERT_NE(stbi_write_png(file.c_str(), w, h, channels, pixels.data(), w * channels), 0) << file;
}

// A resource folder with a few pictures: one right, one of the wrong size, one with the wrong
// channels; everything else is missing.
fs::path sparseResources(const std::string& name) {
  const fs::path dir = testsupport::freshDir(name);
  writeImage(dir / "Grass1-TE1.jpg", 512, 512, 3);
  writeImage(dir / "Grass2-TE1.jpg", 256, 256, 3);
  writeImage(dir / "Info.jpg", 256, 256, 4);
  return dir;
}

}  // namespace

// Pointed at the sparse folder, loadTextures must still name every slot. Each slot whose expected
// mode is not kModeNone gets an upload with the slot's expected size, channels, mode and name,
// whether or not its picture is present or right. In this folder that comes to 63 uploads.
TEST(ViewTextures, EverySlotGetsItsShapeEvenWhenTheImageIsMissingOrWrong) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", sparseResources("textures").string());
  ViewHarness h;
  auto v = h.make(view::GameOptions{});
  v->loadTextures(3);
  auto& r = h.nullRenderer();
  EXPECT_EQ(r.liveTextures(), kTextureSlots);
  int uploaded = 0;
  for (int slot = 0; slot < kTextureSlots; ++slot) {
    // textureSlot gives the shape the slot should have, which is what each recorded upload is
    // compared against.
    const view::TextureSlot s = view::textureSlot(slot, v->TE[0], 0, true);
    auto it = std::find_if(r.uploads.begin(), r.uploads.end(), [&](const auto& u) { return u.slot == slot; });
    // A slot of mode none still counts among the live textures but must have no upload.
    if (s.mode == view::kModeNone) {
      EXPECT_EQ(it, r.uploads.end()) << slot;
      continue;
    }
    ++uploaded;
    ASSERT_NE(it, r.uploads.end()) << slot;
    EXPECT_EQ(it->size, s.size) << slot;
    EXPECT_EQ(it->channels, s.uploadChannels()) << slot;
    EXPECT_EQ(it->mode, s.mode) << slot;
    EXPECT_EQ(it->name, v->texture[slot]) << slot;
  }
  EXPECT_EQ(uploaded, 63);
  EXPECT_FALSE(v->path[0].empty());
  EXPECT_TRUE(v->path[1].empty() == false);
  EXPECT_TRUE(v->path[3].empty());  // no sand picture in this folder
  EXPECT_EQ(v->size[4], 256);
  EXPECT_TRUE(v->alph[12]);

  // A second load gives new names and frees the old ones.
  const unsigned first = v->texture[0];
  // The live count staying at kTextureSlots after the reload shows that the first load's names
  // were freed as the new ones were made.
  v->loadTextures(3);
  EXPECT_NE(v->texture[0], first);
  EXPECT_EQ(r.liveTextures(), kTextureSlots);
}

// Time 1, reflection 2 and environment 3 together decide these slot sizes, and slot 36 is expected
// as a 128-texel cube face.
TEST(ViewTextures, SeasonTimeAndReflectionsPickTheSlotsShapes) {
  ViewHarness h;
  view::GameOptions o;
  o.time = 1;
  o.reflection = 2;
  o.environment = 3;
  auto v = h.make(o);
  v->loadTextures(3);
  EXPECT_EQ(v->size[20], 1024);
  EXPECT_EQ(v->size[4], 512);
  EXPECT_EQ(v->size[36], 128);
  EXPECT_EQ(v->mode[36], view::kModeCubeFace);
}

// Each row sets the song choice and the desktop player's state before loadSounds runs. With songOn
// 1, a running and playing player switches songOn to 2, starts no song and sends sound code 3. A
// paused or absent player lets a song start. songOn 2 sends Play, and 0 does nothing.
TEST(ViewSounds, MusicChoiceAndTheDesktopPlayer) {
  struct Case {
    const char* what;
    int songOn;
    bool running, playing;
    int songOnAfter;
    bool songStarted;
    std::vector<platform::MusicCommand> commands;
    std::vector<int> soundCodes;
  };
  const Case cases[] = {
      {"songs, player playing", 1, true, true, 2, false, {}, {3}},
      {"songs, player paused", 1, true, false, 1, true, {}, {}},
      {"songs, no player", 1, false, true, 1, true, {}, {}},
      {"desktop player", 2, false, false, 2, false, {platform::MusicCommand::Play}, {}},
      {"music off", 0, true, true, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    // A fresh harness per row keeps recorded calls and commands from mixing between rows.
    ViewHarness h("music");
    h.sounds.failMissingFiles = false;
    h.music.running = c.running;
    h.music.playing = c.playing;
    auto v = h.make(view::GameOptions{});
    v->songOn = c.songOn;
    v->loadSounds();
    EXPECT_EQ(v->songOn, c.songOnAfter) << c.what;
    EXPECT_EQ(v->songWasOn, c.songStarted) << c.what;
    // A song counts as started only when exactly one "play" call was recorded.
    const bool played = h.sounds.count("play") == 1;
    EXPECT_EQ(played, c.songStarted) << c.what;
    if (played) {
      const auto& call = *std::find_if(h.sounds.calls.begin(), h.sounds.calls.end(),
                                       [](const auto& k) { return k.op == "play"; });
      // The played sound must be the song at currentSong.
      EXPECT_EQ(call.id, v->sSong[v->currentSong]) << c.what;
    }
    EXPECT_EQ(h.music.commands, c.commands) << c.what;
    EXPECT_EQ(h.controller.soundCodes, c.soundCodes) << c.what;
  }
}

// loadSounds loads 37 files. The fairway and green hit sounds are expected to hold each other's
// file names. Effects take the effects volume and the four songs take the song volume, and
// setVolumes applies a changed volume again.
TEST(ViewSounds, FilesVolumesAndTheCrossedHitSounds) {
  ViewHarness h;
  h.sounds.failMissingFiles = false;
  h.controller.effectsVolume = 0.25f;
  h.controller.songVolume = 0.5f;
  auto v = h.make(view::GameOptions{});
  v->loadSounds();
  ASSERT_EQ(h.sounds.paths.size(), 37u);
  EXPECT_NE(h.sounds.paths[static_cast<size_t>(v->sHitFairway)].find("Hit Green.aif"), std::string::npos);
  EXPECT_NE(h.sounds.paths[static_cast<size_t>(v->sHitGreen)].find("Hit Fairway.aif"), std::string::npos);
  EXPECT_NE(h.sounds.paths[static_cast<size_t>(v->sSong[2])].find("Refreshing.ogg"), std::string::npos);
  EXPECT_NE(h.sounds.paths[static_cast<size_t>(v->sSong[0])].find("Song 1.mid"), std::string::npos);
  EXPECT_FLOAT_EQ(h.sounds.volumeOf(v->sSwingHi), 0.25f);
  EXPECT_FLOAT_EQ(h.sounds.volumeOf(v->sWaterSkip2), 0.25f);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(h.sounds.volumeOf(v->sSong[k]), 0.5f);
  h.controller.effectsVolume = 0.75f;
  v->setVolumes();
  EXPECT_FLOAT_EQ(h.sounds.volumeOf(v->sClap), 0.75f);

  // The course's impact sounds play only while effects are on.
  v->soundOn = 1;
  v->sPlaySound(CourseSound::sHitGreen);
  EXPECT_EQ(h.sounds.calls.back().op, "play");
  EXPECT_EQ(h.sounds.calls.back().id, v->sHitGreen);
  const size_t calls = h.sounds.calls.size();
  v->soundOn = 0;
  v->sPlaySound(CourseSound::sHitTree);
  EXPECT_EQ(h.sounds.calls.size(), calls);

  // Teardown unloads every sound.
  v.reset();
  EXPECT_EQ(h.sounds.count("unload"), 37);
}

// On 1 sends Play, 0 sends Pause and 5 sends PlayPause, while 7 sends nothing. Skip -1 sends
// Previous and 1 sends Next, and the last call sends ShowPlaylist. The playing checks stay false
// until the player is both running and playing.
TEST(ViewMusic, TransportCommandsToTheDesktopPlayer) {
  ViewHarness h;
  auto v = h.make(view::GameOptions{});
  v->iTunesOn(1);
  v->iTunesOn(0);
  v->iTunesOn(5);
  v->iTunesOn(7);  // nothing
  v->iTunesSkip(-1);
  v->iTunesSkip(1);
  v->iTunesTarnwick();
  using C = platform::MusicCommand;
  EXPECT_EQ(h.music.commands,
            (std::vector<C>{C::Play, C::Pause, C::PlayPause, C::Previous, C::Next, C::ShowPlaylist}));
  EXPECT_FALSE(v->iTunesPlaying());
  h.music.running = true;
  h.music.playing = true;
  EXPECT_TRUE(v->iTunesPlaying());
  EXPECT_TRUE(v->iTunesPlaying2());
}

// An empty format and a null format print nothing. Otherwise printing is printf-style, so %c with
// 37 gives the "%" the expected text shows. Tabs are dropped and UTF-8 bytes are kept.
// loadingBar(50.7) shows 49 or 50 percent and stores the raw 50.7 in loadingTimer.
TEST(ViewText, PrintingFormatsAndKeepsToTheFontsCharacters) {
  ViewHarness h;
  auto v = h.make(view::GameOptions{});
  v->buildFont();
  v->buildFont2();
  auto& r = h.nullRenderer();
  v->glPrint("%s", "");
  v->glPrint(nullptr);
  EXPECT_TRUE(r.printed.empty());
  v->glPrint2("Loading...%d%c", 42, 37);
  v->glPrint("caf\xc3\xa9\t%d", 1);
  ASSERT_EQ(r.printed.size(), 2u);
  EXPECT_EQ(r.printed[0], "Loading...42%");
  EXPECT_EQ(r.printed[1], "caf\xc3\xa9" "1");  // the tab dropped; UTF-8 goes on to the font
  v->loadingBar(50.7f);
  ASSERT_FALSE(r.loadingLines.empty());
  EXPECT_TRUE(r.loadingLines.back() == "Loading...49%" || r.loadingLines.back() == "Loading...50%")
      << r.loadingLines.back();
  EXPECT_FLOAT_EQ(v->loadingTimer, 50.7f);
}

// With an empty resource folder the view is still created, but no level is loaded. An alert with
// this title and a message naming course 1 is shown, the main menu is called once, and loading is
// cleared.
TEST(ViewSetUp, MissingCourseShowsAnAlertAndGoesBackToTheMainMenu) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("empty-resources").string());
  ViewHarness h;
  auto v = view::glView::create(h.services(), view::GameOptions{});
  ASSERT_TRUE(v);  // the view stands; the round goes back to the menu
  EXPECT_FALSE(v->levelLoaded);
  EXPECT_EQ(v->currentLevel, nullptr);
  const auto alert = std::find_if(h.alerts.shown.begin(), h.alerts.shown.end(),
                                  [](const auto& a) { return a.title == "The course could not be loaded"; });
  ASSERT_NE(alert, h.alerts.shown.end());
  EXPECT_NE(alert->message.find("course 1"), std::string::npos);
  EXPECT_EQ(h.controller.mainMenuCalls, 1);
  EXPECT_FALSE(v->loading);
}

// Five reloads leave the texture, list and quadric counts where creation put them, so each reload
// frees what it replaces. Leaving the block destroys the view and brings every count to zero.
TEST(ViewSetUp, GraphicsReloadsAndTeardownFreeWhatTheyReplace) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("reload-resources").string());
  ViewHarness h;
  auto& r = h.nullRenderer();
  {
    auto v = view::glView::create(h.services(), view::GameOptions{});
    ASSERT_TRUE(v);
    EXPECT_EQ(r.liveTextures(), kTextureSlots);
    EXPECT_EQ(r.liveLists(), 3 * 95);
    EXPECT_EQ(r.liveQuadrics(), 6);
    for (int k = 0; k < 5; ++k) v->reloadGraphics();
    EXPECT_EQ(r.liveTextures(), kTextureSlots);
    EXPECT_EQ(r.liveLists(), 3 * 95);
    EXPECT_EQ(r.liveQuadrics(), 6);
    EXPECT_FLOAT_EQ(r.clearAlpha, 0.5f);
  }
  EXPECT_EQ(r.liveTextures(), 0);
  EXPECT_EQ(r.liveLists(), 0);
  EXPECT_EQ(r.liveQuadrics(), 0);
}

// Two views built separately for a type 20 round make the same fog, song and random hole lists.
// The first course played is the list's first course, and levelEnd is 100.
TEST(ViewSetUp, SeededRoundsRepeatTheirRandomChoices) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("seed-resources").string());
  view::GameOptions o;
  o.type = 20;
  ViewHarness a("seed-a"), b("seed-b");
  auto va = view::glView::create(a.services(), o);
  auto vb = view::glView::create(b.services(), o);
  ASSERT_TRUE(va && vb);
  EXPECT_EQ(va->mainFog, vb->mainFog);
  EXPECT_EQ(va->currentSong, vb->currentSong);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(va->randomLevels[k], vb->randomLevels[k]);
    EXPECT_EQ(va->randomCourses[k], vb->randomCourses[k]);
  }
  EXPECT_EQ(va->course, va->randomCourses[0]);
  EXPECT_EQ(va->levelEnd, 100);
}

// Courses 81 and 82 both become a type 20 hole-list round on course 1. They start at hole 6 and
// hole 1, the first entries of the hardest and first-holes lists shown in the hole plan tests.
TEST(ViewSetUp, HardestHolesPlayTheirFixedListsAsAHoleListRound) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("hardest-resources").string());
  for (int c : {81, 82}) {
    ViewHarness h("hardest");
    view::GameOptions o;
    o.course = c;
    auto v = view::glView::create(h.services(), o);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, 20);
    EXPECT_EQ(v->levelEnd, 100);
    EXPECT_EQ(v->course, 1);
    EXPECT_EQ(v->levelNumber, c == 81 ? 6 : 1);
  }
}

// Stored range-ball counts inside the range are kept, as 5/20 and 199/200 are. Values outside it
// reset both counts to 0, as 500/1000 and -2/-1 do. A stored ball position is read whatever the
// counts are.
TEST(ViewSetUp, RangeBallCountsFromTheStoreAreKeptInRange) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("range-resources").string());
  const struct {
    int c, ct, cAfter, ctAfter;
  } cases[] = {{5, 20, 5, 20}, {199, 200, 199, 200}, {500, 1000, 0, 0}, {-2, -1, 0, 0}};
  for (const auto& c : cases) {
    ViewHarness h("range");
    h.defaults.setInteger("drC", c.c);
    h.defaults.setInteger("drCT", c.ct);
    h.defaults.setFloat("drBallX-3", 4.5f);
    auto v = view::glView::create(h.services(), view::GameOptions{});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->oldBallsC, c.cAfter);
    EXPECT_EQ(v->oldBallsCT, c.ctAfter);
    EXPECT_FLOAT_EQ(v->oldBalls[3].x, 4.5f);
    EXPECT_EQ(v->oldBallsColor[199], 43);
  }
}

// The first renderer name keeps quality 1 and no reflection with 8 texture units, but drops to
// quality 0 with reflection set when it has only 1 unit. The two mixed-case names drop to 0 even
// with 8 units. The same text in lower case does not drop, so the match depends on letter case.
TEST(ViewSetUp, RendererLimitsLowerTheQuality) {
  testsupport::ScopedEnv env("TARNWICK_RESOURCES", testsupport::freshDir("quality-resources").string());
  const struct {
    const char* renderer;
    int units;
    int quality;
    bool reflection;
  } cases[] = {
      {"llvmpipe", 8, 1, false},
      {"llvmpipe", 1, 0, true},
      {"Intel GMA X3100 OpenGL Engine", 8, 0, true},
      {"Intel GMA 950 OpenGL Engine", 8, 0, true},
      {"intel gma x3100 opengl engine", 8, 1, false},
  };
  for (const auto& c : cases) {
    ViewHarness h("quality");
    h.nullRenderer().name = c.renderer;
    h.nullRenderer().textureUnits = c.units;
    auto v = view::glView::create(h.services(), view::GameOptions{});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->quality, c.quality) << c.renderer << " " << c.units;
    EXPECT_EQ(v->reflection, c.reflection) << c.renderer << " " << c.units;
  }
}
