// Every sound and song the build generated for the golf game loads into the OpenAL bank.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/sound_bank.h"
#include "tests/support/test_support.h"

namespace {

TEST(GolfSounds, EveryGeneratedSoundAndSongLoads) {
  auto bank = platform::openSoundBank();
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testsupport::tarnwickResources())) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".aif" && ext != ".aiff" && ext != ".wav" && ext != ".ogg" && ext != ".mid") continue;
    platform::SoundId id = bank->load(entry.path().string());
    EXPECT_GE(id, 0) << entry.path();
    bank->play(id);
    bank->stop(id);
    bank->unload(id);
    ++loaded;
  }
  EXPECT_GE(loaded, 33 + 4);  // the effects and the songs
}

}  // namespace
