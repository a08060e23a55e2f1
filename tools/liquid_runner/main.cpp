// liquid_runner <resource dir> <zone> <level> <seconds> [description with plan lines] [--quiet]
//               [--report] [--seed N]
// --report plays the level four times (no defence, the plan, the plan without its most valuable
// structure, the plan with 60 % of its spending) and prints one line per play.
//   liquid_runner <resource dir> --naive [seconds]
// plays every level of the menus with the naive plans (structures over the exits, where the
// streams land) on seeds 1 to 5 and prints the wins of each.
//   liquid_runner <resource dir> --curve <description dir> [zone level] [seconds]
// one line per level (or for the one level), printed after "CURVE " since the game prints as it
// plays: the naive plans' wins and lives left on seeds 1 to 5, the description's plan's lives left
// on seeds 1 to 5 (L where it lost, U where it did not finish), and seed 1 of the plan without its
// most valuable structure and with 60 % of its spending, to see how hard each level is.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "liquid/core/LiquidCore.h"
#include "tools/liquid_runner/runner.h"

namespace {

void printResult(const char* what, const runner::Result& r) {
  std::printf("%-10s %-10s lives %4d liquid %4d money %5d refused %d exit=%d out=%d t=%.1f\n", what,
              !r.finished ? "unfinished" : r.verdict == 1 ? "won" : "lost", r.lives, r.liquid, r.money, r.planFailures,
              r.cues[11], r.cues[6], r.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[2], "--naive") == 0) {
    const float seconds = argc >= 4 ? static_cast<float>(std::atof(argv[3])) : 120;
    for (int zone = 0; zone <= 5; ++zone)
      for (int level = 1; level <= (zone <= 1 ? 4 : 5); ++level) {
        std::printf("level %d-%d:", zone, level);
        for (auto kind : {runner::NaivePlan::OverExits, runner::NaivePlan::WhereStreamsLand}) {
          const auto plan = runner::naivePlan(argv[1], zone, level, kind);
          int wins = 0, lives = 0;
          for (unsigned seed = 1; seed <= 5; ++seed) {
            const runner::Result r = runner::play(argv[1], zone, level, plan, seconds, false, seed);
            wins += r.finished && r.verdict == 1 ? 1 : 0;
            lives += r.lives;
          }
          std::printf("  %s %zu placed, won %d/5 (lives %d)", kind == runner::NaivePlan::OverExits ? "exits" : "streams",
                      plan.size(), wins, lives);
        }
        std::printf("\n");
        std::fflush(stdout);
      }
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[2], "--curve") == 0) {
    const std::filesystem::path descriptions = argv[3];
    int onlyZone = -1, onlyLevel = -1;
    if (argc >= 6) onlyZone = std::atoi(argv[4]), onlyLevel = std::atoi(argv[5]);
    const float seconds = argc >= 7 ? static_cast<float>(std::atof(argv[6])) : 120;
    // The game prints as it goes: the figures are gathered and printed after each level's plays.
    std::string line;
    auto say = [&line](const char* format, auto... values) {
      char text[256];
      std::snprintf(text, sizeof text, format, values...);
      line += text;
    };
    Gameplay tables(argv[1]);
    if (!tables.tablesLoaded) return 2;
    for (int zone = 0; zone <= 5; ++zone)
      for (int level = 1; level <= (zone <= 1 ? 4 : 5); ++level) {
        if (onlyZone >= 0 && (zone != onlyZone || level != onlyLevel)) continue;
        say("level %d-%d (lives %d, money %d):", zone, level, tables.level->entries[zone][level].lives,
                    tables.level->entries[zone][level].money);
        for (auto kind : {runner::NaivePlan::OverExits, runner::NaivePlan::WhereStreamsLand}) {
          const auto plan = runner::naivePlan(argv[1], zone, level, kind);
          int wins = 0;
          std::string lives;
          for (unsigned seed = 1; seed <= 5 && !plan.empty(); ++seed) {
            const runner::Result r = runner::play(argv[1], zone, level, plan, seconds, false, seed);
            wins += r.finished && r.verdict == 1 ? 1 : 0;
            lives += (lives.empty() ? "" : ",") + std::to_string(r.lives);
          }
          say(" %s %d/5 (lives %s)", kind == runner::NaivePlan::OverExits ? "exits" : "streams", wins,
              lives.empty() ? "-" : lives.c_str());
        }
        std::vector<runner::PlanStep> plan;
        std::string error;
        char name[32];
        std::snprintf(name, sizeof name, "L%d-%d.txt", zone, level);
        if (!runner::readPlan(descriptions / name, plan, error)) {
          say(" %s", error.c_str());
          std::printf("CURVE %s\n", line.c_str());
          line.clear();
          continue;
        }
        say("  plan lives");
        for (unsigned seed = 1; seed <= 5; ++seed) {
          const runner::Result r = runner::play(argv[1], zone, level, plan, seconds, false, seed);
          if (r.finished && r.verdict == 1)
            say(" %d", r.lives);
          else
            say(" %s", r.finished ? "L" : "U");
        }
        ObjectTemplate& kinds = *tables.objectTemplates;
        const runner::Result best = runner::play(argv[1], zone, level, runner::withoutMostValuable(kinds, plan), seconds, false, 1);
        const runner::Result part = runner::play(argv[1], zone, level, runner::withSpending(kinds, plan, 0.6), seconds, false, 1);
        auto word = [](const runner::Result& r) { return !r.finished ? "unfinished" : r.verdict == 1 ? "won" : "lost"; };
        say("  -best %s (%d)  60%% %s (%d)", word(best), best.lives, word(part), part.lives);
        std::printf("CURVE %s\n", line.c_str());
        std::fflush(stdout);
        line.clear();
      }
    return 0;
  }
  if (argc < 5) {
    std::printf("usage: liquid_runner <resource dir> <zone> <level> <seconds> [description] [--quiet] [--report] [--seed N]\n");
    return 2;
  }
  std::vector<runner::PlanStep> plan;
  bool verbose = true, report = false;
  unsigned seed = 1;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) {
      verbose = false;
      continue;
    }
    if (std::strcmp(argv[i], "--report") == 0) {
      report = true;
      verbose = false;
      continue;
    }
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = static_cast<unsigned>(std::atoi(argv[++i]));
      continue;
    }
    std::string error;
    if (!runner::readPlan(argv[i], plan, error)) {
      std::printf("%s\n", error.c_str());
      return 2;
    }
  }
  const int zone = std::atoi(argv[2]), level = std::atoi(argv[3]);
  const float seconds = static_cast<float>(std::atof(argv[4]));
  if (report) {
    Gameplay tables(argv[1]);
    if (!tables.tablesLoaded || !tables.level->entries[zone][level].defined) return 2;
    ObjectTemplate& kinds = *tables.objectTemplates;
    std::printf("level %d-%d: plan cost %d, money %d, lives %d\n", zone, level, runner::planCost(kinds, plan),
                tables.level->entries[zone][level].money, tables.level->entries[zone][level].lives);
    printResult("none", runner::play(argv[1], zone, level, {}, seconds, false, seed));
    runner::Result full = runner::play(argv[1], zone, level, plan, seconds, false, seed);
    printResult("plan", full);
    printResult("-best", runner::play(argv[1], zone, level, runner::withoutMostValuable(kinds, plan), seconds, false, seed));
    printResult("60%", runner::play(argv[1], zone, level, runner::withSpending(kinds, plan, 0.6), seconds, false, seed));
    return full.finished && full.verdict == 1 ? 0 : 1;
  }
  runner::Result r = runner::play(argv[1], zone, level, plan, seconds, verbose, seed);
  if (!r.loaded) return 2;
  std::printf("RESULT %d %d %d %d %d exit=%d out=%d\n", r.finished ? r.verdict : 9, r.lives, r.liquid, r.money,
              r.planFailures, r.cues[11], r.cues[6]);
  return r.finished && r.verdict == 1 ? 0 : 1;
}
