// What a saved game costs at every rest point of a round (its keys, then the flag, then the
// store written out), what reading it back costs, and the high-score file reader.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/user_defaults.h"
#include "view/scoring/high_scores.h"
#include "view/scoring/saved_game.h"

namespace {

std::filesystem::path scratch() {
  const auto dir = std::filesystem::temp_directory_path() / "tw-scoring-bench";
  std::filesystem::create_directories(dir);
  return dir / "UserDefaults.json";
}

view::SavedGame sample() {
  view::SavedGame g;
  g.players = 4;
  for (int p = 0; p < 4; ++p)
    for (int h = 1; h < 19; ++h) g.player[p].scScore[h] = 3 + (h + p) % 4;
  return g;
}

// A store of a player who has played a while: settings, logs and local lists beside the round.
void fill(platform::UserDefaults& d) {
  for (int i = 0; i < 3000; ++i) d.setInteger("key-" + std::to_string(i), i);
}

void BM_SaveGameWithStoreWrite(benchmark::State& state) {
  platform::UserDefaults d(scratch());
  fill(d);
  view::SavedGame g = sample();
  for (auto _ : state) {
    g.player[0].ball.x += 1;  // the ball moved since the last save, so the store is written
    benchmark::DoNotOptimize(view::writeSavedGame(d, g));
  }
}
BENCHMARK(BM_SaveGameWithStoreWrite)->Unit(benchmark::kMillisecond);

void BM_ReadSavedGame(benchmark::State& state) {
  platform::UserDefaults d(scratch());
  fill(d);
  view::writeSavedGame(d, sample());
  view::SavedGame g;
  std::string problem;
  for (auto _ : state) benchmark::DoNotOptimize(view::readSavedGame(d, g, &problem));
}
BENCHMARK(BM_ReadSavedGame)->Unit(benchmark::kMicrosecond);

void BM_HighScoreFile(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::to_string(60 + i) + " Player Name " + std::to_string(i) + "\nline\n";
  int scores[100];
  std::string names[20];
  for (auto _ : state) benchmark::DoNotOptimize(view::parseCourseHighScores(text, scores, names));
}
BENCHMARK(BM_HighScoreFile);

}  // namespace
