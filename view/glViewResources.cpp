// The view's resources: texture slots, sounds and songs, the desktop music player, yard markers
// and fog.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "assets/ImageDecode.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "view/glView.h"
#include "view/state/environment.h"
#include "view/state/markers.h"
#include "view/state/texture_slots.h"

namespace view {

// --- Textures ---------------------------------------------------------------------------------

namespace {

// A picture no one can miss: magenta and black squares of 8 pixels.
std::vector<uint8_t> placeholderPixels(int size, int channels) {
  // The buffer is row-major with `channels` bytes per pixel, so pixel (x, y) starts at (y * size +
  // x) * channels; for example, size 128 with 4 channels gives 65536 bytes.
  std::vector<uint8_t> p(static_cast<size_t>(size) * size * channels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * size + x) * channels];
      // Squares whose 8-pixel column and row indices sum to an even number are magenta. For
      // example, x=9, y=0 gives 1+0, which is black, and x=9, y=8 gives 1+1, which is magenta.
      const bool on = ((x / 8) + (y / 8)) % 2 == 0;
      px[0] = on ? 255 : 0;
      px[1] = 0;
      px[2] = on ? 255 : 0;
      // Alpha exists only in 4-channel pictures, and it is set opaque so the placeholder never
      // shows through.
      if (channels == 4) px[3] = 255;
    }
  return p;
}

}  // namespace

// Reads one image for a slot: its pixels when the file is there and has the slot's shape,
// otherwise the placeholder of that shape (the problem is reported once per file).
static const uint8_t* slotPixels(const std::string& path, const std::string& label, int size, int channels,
                                 assets::Image& image, std::vector<uint8_t>& placeholder,
                                 const std::function<bool(const std::string&, const std::string&)>& report) {
  std::string error;
  if (path.empty()) {
    report("missing " + label, "Image " + label + " is missing; a placeholder is shown");
  } else if (!assets::decodeImageFile(path, image, error)) {
    report("unreadable " + label, "Image " + label + ": " + error + "; a placeholder is shown");
  } else if (image.width == size && image.height == size && image.channels == channels) {
    return image.pixels.data();
  } else if (report("shape " + label, "")) {
    assets::checkImageShape(image, label.c_str(), size, channels == 4);  // says what is wrong
  }
  // The returned pointer points into the caller's `image` or `placeholder`. It stays valid only
  // until the next call refills them, so each caller uploads before asking for the next slot.
  placeholder = placeholderPixels(size, channels);
  return placeholder.data();
}

// The work happens in two passes. The first pass fills `path`, `size`, `mode` and `alph` for every
// slot. The second pass makes fresh texture names and uploads each slot that has a mode. The int
// argument is not used.
void glView::loadTextures(int) {
  Renderer& r = s_.renderer;
  auto report = [this](const std::string& key, const std::string& line) { return reportOnce(key, line); };
  for (int i = 0; i < kTextureSlots; ++i) {
    const TextureSlot slot = textureSlot(i, TE[tev], tod, reflection2);
    path[i] = slot.name.empty() ? std::string()
                                : platform::resourcePath(platform::Game::Tarnwick, slot.name, slot.type).string();
    size[i] = slot.size;
    mode[i] = slot.mode;
    alph[i] = slot.alpha;
  }
  // A second load replaces the names of the first.
  bool any = false;
  // All-zero names mean no earlier load, so there is nothing to delete. After any earlier load,
  // the old names are freed before new ones are generated.
  for (unsigned t : texture) any = any || t != 0;
  if (any) r.deleteTextures(kTextureSlots, texture);
  r.genTextures(kTextureSlots, texture);
  assets::Image image;
  std::vector<uint8_t> placeholder;
  for (int i = 0; i < kTextureSlots; ++i) {
    if (mode[i] == kModeNone) continue;
    // Nearest, cube-face or alpha-less slots get RGB. Everything else gets RGBA; for example, a
    // linear slot with alpha uploads 4 channels.
    const int channels = (mode[i] == kModeNearest || mode[i] == kModeCubeFace || !alph[i]) ? 3 : 4;
    // This uses the same arguments as the first loop, so it yields the same slot. It is called
    // here again only for its file name, which is used in reports.
    const TextureSlot slot = textureSlot(i, TE[tev], tod, reflection2);
    const uint8_t* pixels = slotPixels(path[i], slot.fileName(), size[i], channels, image, placeholder, report);
    r.uploadTexture(texture[i], i, mode[i], size[i], channels, anisotropic, pixels);
  }
}

// The map file is named from the course and hole, for example course 2, hole 13 gives "2-13.png",
// read as 128-square RGBA. The upload reuses the name `loadTextures` generated for `kHoleMapSlot`,
// so that must have run first.
void glView::uploadHoleMap() {
  char name[32];
  std::snprintf(name, sizeof name, "%d-%d", course, levelNumber);
  const std::string p = platform::resourcePath(platform::Game::Tarnwick, name, "png").string();
  assets::Image image;
  std::vector<uint8_t> placeholder;
  auto report = [this](const std::string& key, const std::string& line) { return reportOnce(key, line); };
  const uint8_t* pixels = slotPixels(p, std::string(name) + ".png", 128, 4, image, placeholder, report);
  s_.renderer.uploadTexture(texture[kHoleMapSlot], kHoleMapSlot, kModeLinear, 128, 4, 0, pixels);
}

// --- Sounds and music ---------------------------------------------------------------------------

void glView::loadSounds() {
  // Earlier handles are released first, so a second call replaces them rather than adding to them.
  freeSounds();
  const std::filesystem::path folder = platform::resourceDir(platform::Game::Tarnwick);
  platform::SoundBank& b = s_.sounds;
  struct Effect {
    SoundRef* field;
    const char* file;
  };
  const Effect effects[] = {
      {&sSwingHi, "Golf Swing Hi.AIFF"},    {&sSwingMed, "Golf Swing Med.AIFF"},
      {&sSwingLo, "Golf Swing Lo.AIFF"},    {&sPutt, "Putt Lo.AIFF"},
      {&sFalseSound, "False Sound.AIFF"},   {&sWater, "Water.AIFF"},
      {&sClap, "Clapping.wav"},             {&sBallInHole, "Ball In Hole.AIFF"},
      {&sLaugh, "Laugh.wav"},               {&sBunker, "Bunker.AIFF"},
      {&sHoleToHard, "Hole To Hard.aif"},   {&sHitTree, "Tree.aif"},
      {&sBunkerLand, "Sand.aif"},           {&sNewDriver, "New Driver.aif"},
      {&sHitFairway, "Hit Green.aif"},      {&sHitGreen, "Hit Fairway.aif"},
      {&sNewPutter, "Putter.aif"},          {&sHitFlag, "Hit Flag.aif"},
      {&sNewBallInHole, "Ball In Hole 2.aif"}, {&sHitRough, "Hit Rough.aif"},
      {&sWater2, "Water2.aif"},             {&sHitTree2, "Tree2.aif"},
      {&sHitTree3, "Tree3.aif"},            {&sHitTreeTrunk, "Tree Trunk.aif"},
      {&sStartingGame, "Game Start.aif"},   {&sEndingGame, "Game End.aif"},
      {&sClap2, "Clapping2.aif"},           {&sOh1, "Oh1.aif"},
      {&sOh2, "Oh2.aif"},                   {&sPowerGood, "Power Select Good.aif"},
      {&sPowerBad, "Power Select Bad.aif"}, {&sWaterSkip, "Water Skip.aif"},
      {&sWaterSkip2, "Water Skip2.aif"},
  };
  for (const Effect& e : effects) *e.field = b.load((folder / e.file).string());
  static const char* const kSongs[4] = {"Song 1.mid", "Song 2.mid", "Refreshing.ogg", "Strictly Latin.ogg"};
  for (int k = 0; k < 4; ++k) sSong[k] = b.load((folder / kSongs[k]).string());
  soundsLoaded_ = true;

  // This picks one of the four songs, 0 to 3, at random.
  currentSong = rand() % 4;
  songWasOn = false;
  bool playerPlaying = false;
  // Whether it is playing is asked only when the external player is running.
  if (iTunesPlaying()) playerPlaying = iTunesPlaying2();
  // With music mode 1 and the external player already playing, the game switches to mode 2 and
  // leaves it playing instead of starting its own song. In mode 2, it tells the external player to
  // play.
  if (songOn == 1) {
    if (playerPlaying) {
      s_.controller.changeSoundInt(3);
      songOn = 2;
    } else {
      songWasOn = true;
      b.play(sSong[currentSong]);
      platform::logLine("Play to start");
    }
  } else if (songOn == 2) {
    iTunesOn(1);
  }
  // Volumes are applied after loading, so every new handle gets the current levels.
  setVolumes();
}

void glView::setVolumes() {
  const float effects = s_.controller.volumeSound();
  const float music = s_.controller.volumeMusic();
  platform::logLine("Sounds set to %f,\t\t\tMusic set to %f", static_cast<double>(effects), static_cast<double>(music));
  platform::SoundBank& b = s_.sounds;
  // This names the same 33 effects as the loading table in `loadSounds`. A sound added there but
  // not here keeps whatever volume the bank gives it.
  for (SoundRef f : {sSwingHi, sSwingMed, sSwingLo, sPutt, sFalseSound, sWater, sClap, sBallInHole, sLaugh, sBunker,
                     sHoleToHard, sHitTree, sBunkerLand, sNewDriver, sHitFairway, sHitGreen, sNewPutter, sHitFlag,
                     sNewBallInHole, sHitRough, sWater2, sHitTree2, sHitTree3, sHitTreeTrunk, sStartingGame,
                     sEndingGame, sClap2, sOh1, sOh2, sPowerGood, sPowerBad, sWaterSkip, sWaterSkip2})
    b.setVolume(f, effects);
  for (SoundRef f : sSong) b.setVolume(f, music);
}

void glView::pauseSong() {
  // A `currentSong` outside 0 to 3 pauses nothing.
  if (currentSong >= 0 && currentSong < 4) s_.sounds.pause(sSong[currentSong]);
}

void glView::sPlaySound(platform::SoundId sound) {
  // Only `soundOn` equal to 1 lets effects play; other values silence them.
  if (soundOn == 1) s_.sounds.play(sound);
}

void glView::sPlaySound(CourseSound sound) {
  // A `CourseSound` with no case below leaves the id at -1.
  SoundRef id = -1;
  switch (sound) {
    case CourseSound::sHitGreen: id = sHitGreen; break;
    case CourseSound::sHitFairway: id = sHitFairway; break;
    case CourseSound::sHitRough: id = sHitRough; break;
    case CourseSound::sBunkerLand: id = sBunkerLand; break;
    case CourseSound::sHitFlag: id = sHitFlag; break;
    case CourseSound::sHitTree: id = sHitTree; break;
    case CourseSound::sHitTree2: id = sHitTree2; break;
    case CourseSound::sHitTree3: id = sHitTree3; break;
    case CourseSound::sHitTreeTrunk: id = sHitTreeTrunk; break;
    case CourseSound::sWaterSkip: id = sWaterSkip; break;
    case CourseSound::sWaterSkip2: id = sWaterSkip2; break;
  }
  sPlaySound(id);
}

void glView::iTunesOn(int command) {
  // Command 1 plays, 0 pauses and 5 toggles. Every other value sends nothing.
  switch (command) {
    case 1: s_.music.command(platform::MusicCommand::Play); break;
    case 0: s_.music.command(platform::MusicCommand::Pause); break;
    case 5: s_.music.command(platform::MusicCommand::PlayPause); break;
    default: break;  // no command
  }
}

void glView::iTunesSkip(int direction) {
  // Only -1 goes back a track; any other direction skips forward.
  s_.music.command(direction == -1 ? platform::MusicCommand::Previous : platform::MusicCommand::Next);
}

void glView::iTunesTarnwick() { s_.music.command(platform::MusicCommand::ShowPlaylist); }

bool glView::iTunesPlaying() { return s_.music.isRunning(); }

bool glView::iTunesPlaying2() { return s_.music.isPlaying(); }

// --- Yard markers -------------------------------------------------------------------------------

void glView::loadMarkers() {
  const std::filesystem::path p = platform::resourcePath(platform::Game::Tarnwick, "Yard Markers", "txt");
  // An empty resource path is never opened and is treated like a missing file.
  FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "r");
  if (!f) {
    reportOnce("markers", "Yard Markers.txt is missing: no hole has yard markers");
    return;
  }
  // `readYardMarkers` returns how many lines it read. A short file leaves the later holes without
  // markers rather than failing.
  const int lines = readYardMarkers(f, *this);
  std::fclose(f);
  if (lines < kMarkerLines)
    platform::logLine("Yard Markers.txt ends after %d of its %d lines; the holes after them have no markers", lines,
                      kMarkerLines);
}

namespace {

// This adapts the loaded course to the marker placer's ground queries. It holds a reference, so it
// must not outlive `currentLevel`; `loadMarkers2` keeps it on the stack for one call.
class CourseGround final : public MarkerGround {
 public:
  explicit CourseGround(level& course) : course_(course) {}
  int triangleAt(float x, float z) override { return course_.textureOn(x, z); }
  // The height is looked up on triangle `t`, the one `triangleAt` found for the same spot.
  float heightAt(VECTOR p, int t) override { return course_.findHeight(p, ZvVector(0, 0, 0), 0.001f, t, t, 0); }

 private:
  level& course_;
};

}  // namespace

void glView::loadMarkers2() {
  // Without a loaded hole there is no ground to place markers on. `newLevel` calls this only after
  // the course has loaded.
  if (!currentLevel) return;
  CourseGround ground(*currentLevel);
  placeMarkers(*this, course, levelNumber, ground);
}

// --- Fog ----------------------------------------------------------------------------------------

void glView::makeFog() { view::makeFog(fog, fod, mainFog, gameMode); }

// `fogOn` is set on every call, but GL fog parameters change only when `holeFog` asks for it. The
// fog option switching fog off is logged.
void glView::applyHoleFog(bool withOptions) {
  const HoleFog f = holeFog(fog, fod, levelNumber, TE[tev], tod, fogOnOption, withOptions);
  fogOn = f.on;
  if (f.setGL) s_.renderer.setHoleFog(f.density, f.end);
  if (f.disabledByOption) platform::logLine("Disable Fog");
}

}  // namespace view
