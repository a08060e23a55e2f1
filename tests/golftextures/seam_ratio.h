// The seam check the picture tests share.
#pragma once

#include <algorithm>
#include <vector>

namespace golftextures_test {

// Colour step across the wrap (last column to the first, and last row to the first when
// rowsToo) against the steps between neighbouring columns (rows) inside: a seam shows as a step
// larger than nearly all of them. step(x0, y0, x1, y1) is the colour step between two pixels.
template <class Step>
double seamRatio(int width, int height, bool rowsToo, Step step) {
  auto ratio = [&](bool columns) {
    const int n = columns ? width : height, m = columns ? height : width;
    std::vector<double> steps;
    double seam = 0;
    for (int a = 0; a < n; ++a) {
      double sum = 0;
      for (int b = 0; b < m; ++b) {
        const int a1 = (a + 1) % n;
        sum += columns ? step(a, b, a1, b) : step(b, a, b, a1);
      }
      if (a + 1 == n) seam = sum / m;
      else steps.push_back(sum / m);
    }
    std::sort(steps.begin(), steps.end());
    return seam / std::max(steps[steps.size() * 95 / 100], 1e-12);
  };
  return rowsToo ? std::max(ratio(true), ratio(false)) : ratio(true);
}

}  // namespace golftextures_test
