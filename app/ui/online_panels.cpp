#include "app/ui/online_panels.h"

#include <cmath>
#include <string>
#include <vector>

namespace app::ui {

float spinnerAngle(double seconds) {
  const double turns = seconds - std::floor(seconds);
  return static_cast<float>(turns * 6.283185307179586);
}

std::vector<std::vector<std::string>> logColumns(const std::string& log) {
  static const std::string kGap(15, ' ');
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> cells;
    std::size_t from = 0;
    while (from < line.size()) {
      std::size_t gap = line.find(kGap, from);
      if (gap == std::string::npos) gap = line.size();
      cells.push_back(line.substr(from, gap - from));
      from = gap + kGap.size();
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace app::ui
