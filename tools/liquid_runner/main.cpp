// liquid_runner <resource dir> <zone> <level> <seconds> [description with plan lines] [--quiet]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/liquid_runner/runner.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::printf("usage: liquid_runner <resource dir> <zone> <level> <seconds> [description] [--quiet]\n");
    return 2;
  }
  std::vector<runner::PlanStep> plan;
  bool verbose = true;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) {
      verbose = false;
      continue;
    }
    std::string error;
    if (!runner::readPlan(argv[i], plan, error)) {
      std::printf("%s\n", error.c_str());
      return 2;
    }
  }
  runner::Result r = runner::play(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), plan,
                                  static_cast<float>(std::atof(argv[4])), verbose);
  if (!r.loaded) return 2;
  std::printf("RESULT %d %d %d %d %d exit=%d out=%d\n", r.finished ? r.verdict : 9, r.lives, r.liquid, r.money,
              r.planFailures, r.cues[11], r.cues[6]);
  return r.finished && r.verdict == 1 ? 0 : 1;
}
