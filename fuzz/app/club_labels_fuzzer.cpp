// The new-game panel's club labels read from any clubs-file text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto titles = app::clubCellTitles(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t total = 0;
  for (const auto& t : titles) total += t.size();
  return total > 0 ? 0 : 0;
}
