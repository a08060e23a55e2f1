// coursegen: writes every course and hole of the golf game's catalogue, the tree models and
// their pictures, and the yard-marker file into the game's resource folder.
//
//   coursegen <resource folder> [--jobs N] [--sheet <folder for contact sheets>] [--views <folder>] [--stamp <file>]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/coursegen/generate.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: coursegen <resource folder> [--jobs N] [--sheet folder] [--views folder] [--stamp file]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  coursegen::GenerateOptions options;
  std::string stamp;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) {
      options.jobs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc) {
      options.sheet = argv[++i];
    } else if (!std::strcmp(argv[i], "--views") && i + 1 < argc) {
      options.views = argv[++i];
    } else if (!std::strcmp(argv[i], "--stamp") && i + 1 < argc) {
      stamp = argv[++i];
    } else if (argv[i][0] != '-' && options.out.empty()) {
      options.out = argv[i];
    } else {
      return usage();
    }
  }
  if (options.out.empty()) return usage();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = coursegen::generateAll(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("coursegen: catalogue written to %s in %.1f s\n", options.out.c_str(), seconds);
  if (!ok) return 1;
  if (!stamp.empty()) {
    FILE* f = std::fopen(stamp.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "%.1f\n", seconds);
    std::fclose(f);
  }
  return 0;
}
