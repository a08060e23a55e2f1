// The course high-score file reader on any bytes: 20 rows at most, scores within their cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "names/player_name.h"
#include "view/scoring/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int scores[100] = {};
  std::string names[view::kHighScoreRows];
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int rows = view::parseCourseHighScores(text, scores, names);
  if (rows < 0 || rows > view::kHighScoreRows) std::abort();
  for (int r = 0; r < view::kHighScoreRows; ++r) {
    if (scores[r] < 0 || scores[r] > 9999) std::abort();
    if (names[r].size() > size) std::abort();
  }
  // The rows then take entries as a finished round does.
  std::string dates[view::kHighScoreRows];
  view::enterHighScore(scores, names, dates, 72, names::boardName(names[0]), "date");
  return 0;
}
