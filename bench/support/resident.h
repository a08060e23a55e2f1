// The process's resident set, for benchmarks that report what they hold.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace benchsupport {

// In MiB, from /proc/self/statm; 0 when it cannot be read.
inline double residentMB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace benchsupport
