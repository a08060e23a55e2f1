#include "tools/liquid_runner/runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "liquid/core/LiquidCore.h"

namespace runner {

bool readPlan(const std::filesystem::path& description, std::vector<PlanStep>& plan, std::string& error) {
  plan.clear();
  std::ifstream in(description);
  if (!in) {
    error = description.string() + ": cannot open the file";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream ss(line);
    std::string word;
    if (!(ss >> word) || word != "plan") continue;
    PlanStep p;
    ss >> p.time >> p.action;
    bool ok = !ss.fail();
    if (p.action == "place") {
      ss >> p.kind >> p.x >> p.y;
      ok = ok && !ss.fail();
      float a;
      if (ss >> a) p.angle = a;
    } else if (p.action == "upgrade" || p.action == "downgrade" || p.action == "sell") {
      ss >> p.x >> p.y;
      ok = ok && !ss.fail();
    } else {
      ok = false;
    }
    if (!ok) {
      error = description.string() + ": line " + std::to_string(number) + ": bad plan step";
      return false;
    }
    plan.push_back(p);
  }
  return true;
}

namespace {

cpVect world(const Gameplay& g, float x, float y) {
  return cpv(x * g.pixelSize.x + g.worldOrigin.x, y * g.pixelSize.y + g.worldOrigin.y);
}

int structureNear(Gameplay& g, cpVect at) {
  int best = -1;
  double bestD = 8 * std::fabs(g.pixelSize.x);
  for (int i = 1; i < kStructureSlots; ++i) {
    if (!structureUsable(g, i)) continue;
    double d = cpvlength(cpvsub(cpBodyGetPosition(g.structures[i]->body), at));
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

}  // namespace

int applyStep(Gameplay& g, const PlanStep& p) {
  cpVect at = world(g, p.x, p.y);
  if (p.action == "place") return placeStructure(g, p.kind, at, static_cast<float>(p.angle * M_PI / 180));
  int slot = structureNear(g, at);
  if (slot < 0) return -1;
  if (p.action == "upgrade") return upgradeStructure(g, slot) < 0 ? -1 : 0;
  if (p.action == "downgrade") return downgradeStructure(g, slot) < 0 ? -1 : 0;
  return sellStructure(g, slot) ? 0 : -1;
}

Result play(const std::filesystem::path& resources, int zone, int level, const std::vector<PlanStep>& plan,
            float seconds, bool verbose, unsigned seed) {
  std::srand(seed);
  Result r;
  GameHooks hooks;
  static int* cueCounts = nullptr;
  cueCounts = r.cues;
  hooks.playSound = [](Gameplay&, int cue) {
    if (cue >= 0 && cue < 40) cueCounts[cue]++;
  };
  Gameplay g(resources, hooks);
  if (!g.tablesLoaded) return r;
  g.zone = zone;
  g.levelNumber = level;
  if (!prepareLevelObjects(g)) return r;
  r.loaded = true;
  size_t next = 0;
  int placed = 0;
  auto frame = [&] {
    if (g.messageShown && (g.paused || !g.started)) dismissMessage(g);
    advanceFrame(g);
    if (placed > 0 && !g.structures[placed]->active) r.planFailures++;  // taken back: it overlapped
    placed = 0;
  };
  while (next < plan.size() && plan[next].time <= 0) {
    int s = applyStep(g, plan[next++]);
    if (s < 0) r.planFailures++;
    placed = s;
    frame();
  }
  startPlay(g);
  int frames = 0;
  while (g.gameTime < seconds && !g.levelOver) {
    if (next < plan.size() && plan[next].time <= g.gameTime) {
      int s = applyStep(g, plan[next++]);
      if (s < 0) r.planFailures++;
      placed = s;
    }
    frame();
    if (verbose && ++frames % 300 == 0)
      std::printf("t=%5.1f particles=%4d liquid=%4d lives=%3d money=%5d verdict=%d\n", g.gameTime, g.particleCount,
                  g.liquidCount, g.lives, g.money, g.levelOver ? g.lastVerdict : 0);
    if (verbose && std::getenv("LIQUID_RUNNER_MAP") && frames % 300 == 0) {
      // Where the particles are: counts per 20-pixel column band and the structures.
      int bands[12] = {}, high[12] = {};
      for (int i = 1; i < kParticleSlots; ++i) {
        Particle& p = *g.particles[i];
        if (!p.alive || !p.body) continue;
        cpVect at = cpBodyGetPosition(p.body);
        int bx = static_cast<int>((at.x - g.worldOrigin.x) / g.pixelSize.x) / 20;
        int by = static_cast<int>((at.y - g.worldOrigin.y) / g.pixelSize.y);
        if (bx >= 0 && bx < 12) bands[bx]++, high[bx] = by < 200 ? high[bx] + 1 : high[bx];
      }
      std::printf("  particles by band:");
      for (int b = 0; b < 12; ++b) std::printf(" %d/%d", bands[b], high[b]);
      std::printf("\n  structures:");
      for (int i = 1; i < kStructureSlots; ++i)
        if (g.structures[i]->active) {
          cpVect at = cpBodyGetPosition(g.structures[i]->body);
          std::printf(" %d@(%.0f,%.0f)", g.structures[i]->kind, (at.x - g.worldOrigin.x) / g.pixelSize.x,
                      (at.y - g.worldOrigin.y) / g.pixelSize.y);
        }
      std::printf("\n");
    }
    if (frames > 60 * 600) break;  // never run away (paused game time)
  }
  r.finished = g.levelOver;
  r.verdict = g.levelOver ? g.lastVerdict : levelVerdict(g) == 1 ? 0 : levelVerdict(g);
  r.lives = g.lives;
  r.money = g.money;
  r.liquid = g.liquidCount;
  r.particles = g.particleCount;
  r.seconds = g.gameTime;
  if (verbose)
    std::printf("level %d-%d: %s (verdict %d) after %.1f s, lives %d, liquid %d, money %d, refused steps %d\n", zone,
                level, r.finished ? (r.verdict == 1 ? "won" : "lost") : "unfinished", r.verdict, r.seconds, r.lives,
                r.liquid, r.money, r.planFailures);
  return r;
}

}  // namespace runner
