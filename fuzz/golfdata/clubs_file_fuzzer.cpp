// The club fitter's reader of clubs files on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/clubfit/flight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<clubfit::Club> clubs = clubfit::parseClubs(text);
  size_t names = 0;
  for (const clubfit::Club& c : clubs) names += c.name.size();
  return names > size ? 1 : 0;
}
