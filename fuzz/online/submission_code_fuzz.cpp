// Feeds arbitrary bytes to the reader of the submission code (the code answer, the last-score file).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/online/parsers.h"
#include "app/online/requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto code = online::parseSubmissionCode(text)) {
    if (code->empty() || code->size() > online::kMaxLineLength) __builtin_trap();
    online::RoundSubmission round;
    round.name = std::string(text.substr(0, 40));
    for (const auto& path : online::submissionPaths(round, *code))
      for (const char c : path)
        if (c == ' ' || c == '\n' || c == '\0') __builtin_trap();  // every value arrives encoded
  }
  return 0;
}
