/*
 * Turns a time into the busy spinner's angle and lays out statistics logs: their text is split
 * into rows of cells, then the field count per line is chosen to fit a width. logFieldsPerLine
 * asks logColumnWidths for each candidate count.
 */
#include "app/ui/online_panels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace app::ui {

float spinnerAngle(double seconds) {
  // Only the fraction of a second counts: 2.25 s is a quarter turn, about 1.571 radians.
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
    // A final newline ends the loop, so it adds no empty row.
    at = end + 1;
    std::vector<std::string> cells;
    std::size_t from = 0;
    while (from < line.size()) {
      std::size_t gap = line.find(kGap, from);
      if (gap == std::string::npos) gap = line.size();
      cells.push_back(line.substr(from, gap - from));
      // A gap that ends the line moves `from` to the end, so it makes no cell.
      from = gap + kGap.size();
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::vector<float> logColumnWidths(const std::vector<float>& fieldWidths, int perLine) {
  const size_t k = static_cast<size_t>(std::max(perLine, 1));
  // Five fields at k = 2 give two columns, the widest of fields 0, 2, 4 and of 1, 3; no fields
  // give one column of 0.
  std::vector<float> columns(std::min(k, std::max<size_t>(fieldWidths.size(), 1)), 0.0f);
  for (size_t i = 0; i < fieldWidths.size(); ++i) columns[i % k] = std::max(columns[i % k], fieldWidths[i]);
  return columns;
}

int logFieldsPerLine(const std::vector<float>& fieldWidths, float cellPadding, float available) {
  // Counts go down from all fields to 2; 1 is returned without checking that it fits.
  for (int k = static_cast<int>(fieldWidths.size()); k > 1; --k) {
    const std::vector<float> columns = logColumnWidths(fieldWidths, k);
    const float total = std::accumulate(columns.begin(), columns.end(), 0.0f) + cellPadding * columns.size();
    if (total <= available) return k;
  }
  return 1;
}

}  // namespace app::ui
