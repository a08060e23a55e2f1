// Feeds arbitrary requests to the score server: the first line is the path, each further line a
// "key=value" pair of the query (already decoded, as the HTTP layer hands them over).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tools/scoreserver/score_server.h"
#include "tools/scoreserver/score_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static scoreserver::ScoreStore store(":memory:", [] { return static_cast<std::time_t>(1797076800); });
  static const bool seeded = [] {
    store.addTournament({0, 5, 63, 2, "2099-12-31"});
    return true;
  }();
  (void)seeded;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string path;
  std::multimap<std::string, std::string> query;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      path = std::string(line);
      first = false;
      continue;
    }
    const size_t equals = line.find('=');
    query.emplace(std::string(line.substr(0, equals)),
                  equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1)));
  }
  const auto answer = scoreserver::answer(store, path, query);
  if (answer.status != 200 && answer.status != 400 && answer.status != 404 && answer.status != 429 &&
      answer.status != 500)
    __builtin_trap();
  return 0;
}
