/*
 * Reads build plans from level descriptions, prices them, derives cheaper or reduced variants,
 * builds simple plans, and plays a level without a display while applying a plan. readPlan turns
 * "plan" lines into PlanStep values. priceSteps replays a plan against its own placements to link
 * each step to the placement it acts on and give it a cost; stepCosts, planCost,
 * withoutMostValuable and withSpending all build on that. applyStep turns a step into a game
 * action on a live Gameplay. play and naivePlan each create their own Gameplay, apply steps
 * through applyStep and advance it frame by frame, dismissing blocking messages as they go.
 */
#include "tools/liquid_runner/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "liquid/core/LiquidCore.h"

namespace runner {

// Only lines whose first word is "plan" are read; blank and other lines are skipped, and words
// after a step's fields are ignored. The plan is cleared first, so after a failure it holds the
// steps read before the bad line, and the error names that line counting from 1.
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
      // The angle is optional: when no number follows, the step keeps its default angle of 0.
      if (ss >> a) p.angle = a;
    } else if (p.action == "upgrade" || p.action == "downgrade" || p.action == "sell") {
      ss >> p.x >> p.y;
      ok = ok && !ss.fail();
    } else {
      // An unknown action is a bad step, and so is a missing time or action, because the action
      // then stays empty.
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

// The plan's steps with, for each, the index of the placement it acts on (-1: none) and its cost.
struct PricedStep {
  int target = -1;
  int cost = 0;
};

// No game is run here. Each "place" becomes a Built entry at level 1, and every later step
// attaches to the nearest live entry within 8 plan pixels. Because the test is <=, a tie goes to
// the placement made later: two placements both 3 pixels away resolve to the second one.
std::vector<PricedStep> priceSteps(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan) {
  struct Built {
    size_t step;
    int kind, level;
    float x, y;
    bool alive;
  };
  std::vector<Built> built;
  std::vector<PricedStep> out(plan.size());
  auto priceOf = [&](int kind, int level) {
    // The const_cast is there only because the lookup takes a non-const template. A kind or level
    // with no template prices at -1.
    const Structure* s = findStructureKind(const_cast<ObjectTemplate&>(kinds), kind, level);
    return s ? s->price : -1;
  };
  for (size_t i = 0; i < plan.size(); ++i) {
    const PlanStep& p = plan[i];
    if (p.action == "place") {
      out[i].target = static_cast<int>(i);
      // A placement whose kind has no level-1 price costs 0, but it still counts as a target.
      out[i].cost = std::max(0, priceOf(p.kind, 1));
      built.push_back({i, p.kind, 1, p.x, p.y, true});
      continue;
    }
    Built* near = nullptr;
    float best = 8;
    for (Built& b : built) {
      float d = std::hypot(b.x - p.x, b.y - p.y);
      if (b.alive && d <= best) best = d, near = &b;
    }
    // A step with no live placement within 8 pixels keeps target -1 and cost 0.
    if (!near) continue;
    out[i].target = static_cast<int>(near->step);
    if (p.action == "upgrade") {
      int price = priceOf(near->kind, near->level + 1);
      // When the next level has no price, the upgrade costs 0 and the level stays the same, so a
      // later upgrade asks for that same level again.
      if (price >= 0) out[i].cost = price, near->level++;
    } else if (p.action == "downgrade") {
      // Downgrades and sales cost 0, and no refund is subtracted. A sold placement can no longer
      // be a target, and a downgrade never goes below level 1.
      if (near->level > 1) near->level--;
    } else if (p.action == "sell") {
      near->alive = false;
    }
  }
  return out;
}

// Converts level-image pixels to world coordinates with a per-axis scale and offset; pixelOf in
// naivePlan is its inverse.
cpVect world(const Gameplay& g, float x, float y) {
  return cpv(x * g.pixelSize.x + g.worldOrigin.x, y * g.pixelSize.y + g.worldOrigin.y);
}

// Looks only at slots from 1 up that structureUsable accepts. The radius is 8 pixels measured with
// the x scale alone, and the strict < means ties keep the lower slot. Returns -1 when nothing is
// that close.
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

std::vector<int> stepCosts(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan) {
  std::vector<int> costs;
  for (const PricedStep& p : priceSteps(kinds, plan)) costs.push_back(p.cost);
  return costs;
}

int planCost(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan) {
  int total = 0;
  for (int c : stepCosts(kinds, plan)) total += c;
  return total;
}

// Each step's cost is credited to its target placement, which includes the placement's own price.
// For example, place A (100), place B (150), then upgrade near A (80) gives A 180 and B 150, so A
// and its upgrade are dropped.
std::vector<PlanStep> withoutMostValuable(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan) {
  std::vector<PricedStep> priced = priceSteps(kinds, plan);
  std::vector<int> value(plan.size(), 0);
  for (const PricedStep& p : priced)
    if (p.target >= 0) value[static_cast<size_t>(p.target)] += p.cost;
  int most = -1;
  for (size_t i = 0; i < plan.size(); ++i)
    if (plan[i].action == "place" && (most < 0 || value[i] > value[static_cast<size_t>(most)])) most = static_cast<int>(i);
  std::vector<PlanStep> out;
  for (size_t i = 0; i < plan.size(); ++i)
    if (most < 0 || priced[i].target != most) out.push_back(plan[i]);
  return out;
}

std::vector<PlanStep> withSpending(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan, double fraction) {
  std::vector<int> costs = stepCosts(kinds, plan);
  int total = 0;
  for (int c : costs) total += c;
  std::vector<PlanStep> out;
  int spent = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    // The prefix stops at the first step that does not fit, even if later steps are free. With
    // costs 100, 50, 0 and fraction 0.5, the limit is 75, so nothing is kept. A plan that costs 0
    // in total is kept whole.
    if (spent + costs[i] > fraction * total) break;
    spent += costs[i];
    out.push_back(plan[i]);
  }
  return out;
}

int applyStep(Gameplay& g, const PlanStep& p) {
  cpVect at = world(g, p.x, p.y);
  // The plan's angle is in degrees, and the placement call takes radians.
  if (p.action == "place") return placeStructure(g, p.kind, at, static_cast<float>(p.angle * M_PI / 180));
  int slot = structureNear(g, at);
  if (slot < 0) return -1;
  if (p.action == "upgrade") return upgradeStructure(g, slot) < 0 ? -1 : 0;
  if (p.action == "downgrade") return downgradeStructure(g, slot) < 0 ? -1 : 0;
  // Every action other than place, upgrade or downgrade reaches this line and sells the structure.
  return sellStructure(g, slot) ? 0 : -1;
}

std::vector<PlanStep> naivePlan(const std::filesystem::path& resources, int zone, int level, NaivePlan kind) {
  std::vector<PlanStep> plan;
  // This run has its own Gameplay and no hooks. Structures placed while searching stay in it, so
  // each later placement has to avoid the earlier ones.
  Gameplay g(resources);
  if (!g.tablesLoaded) return plan;
  g.zone = zone;
  g.levelNumber = level;
  if (!prepareLevelObjects(g)) return plan;
  const LevelEntry& e = g.entry();
  // Kinds that destroy drops: heaters, hot plate, warmer, boiler, furnace, fire, laser, absorber.
  const int damaging[] = {50, 51, 55, 56, 80, 60, 70, 105};
  int chosen = -1, price = 0, limit = 0;
  for (int k : damaging) {
    const AllowedStructure& a = e.allowed[k];
    // The kind counts only if its allowed entry names that same kind and has a positive limit.
    if (a.kind != k || a.limit <= 0) continue;
    const Structure* t = findStructureKind(*g.objectTemplates, k, 1);
    if (t == nullptr || t->price <= 0) continue;
    // Picks the lowest level-1 price; on a tie, the kind listed first wins.
    if (chosen < 0 || t->price < price) chosen = k, price = t->price, limit = a.limit;
  }
  if (chosen < 0) return plan;
  auto pixelOf = [&](cpVect w) {
    return cpv((w.x - g.worldOrigin.x) / g.pixelSize.x, (w.y - g.worldOrigin.y) / g.pixelSize.y);
  };
  auto terrainAt = [&](double x, double y) {
    return pointInTerrain(*g.level, static_cast<float>(x * g.pixelSize.x + g.worldOrigin.x),
                          static_cast<float>(y * g.pixelSize.y + g.worldOrigin.y)) != 0;
  };
  std::vector<cpVect> targets;
  for (int i = 1; i < kStructureSlots; ++i) {
    const Structure& s = *g.structures[i];
    if (!s.active || s.body == nullptr) continue;
    const cpVect at = pixelOf(cpBodyGetPosition(s.body));
    // The target is 12 pixels above the structure, at a smaller y.
    if (kind == NaivePlan::OverExits && s.kind == 0) targets.push_back(cpv(at.x, at.y - 12));
    if (kind == NaivePlan::WhereStreamsLand && s.kind >= 200 && s.kind <= 212) {
      // Scans downward one pixel at a time, starting 8 pixels below, until it reaches terrain or y
      // 236, then targets 8 pixels above that point. For example, a structure at y 100 over
      // terrain at 150 gives 142, and with no terrain the result is 228.
      double y = at.y + 8;
      while (y < 236 && !terrainAt(at.x, y)) y += 1;
      targets.push_back(cpv(at.x, std::min(y, 236.0) - 8));
    }
  }
  if (targets.empty()) return plan;
  // For example, money 250, price 60 and limit 5 give min(5, 4) = 4 structures.
  const int count = std::min(limit, e.money / price);
  for (int n = 0; n < count; ++n) {
    // Round the targets; a second structure at the same target goes beside the first.
    const cpVect t = targets[static_cast<size_t>(n) % targets.size()];
    const int ring = n / static_cast<int>(targets.size());
    // Ring 0 gets no offset, then +14, -14, +28, -28 pixels. With two targets, n = 3 goes to the
    // second target with dx +14.
    const double dx = ring == 0 ? 0 : (ring % 2 == 1 ? 1 : -1) * 14.0 * ((ring + 1) / 2);
    PlanStep step;
    step.time = 0;
    step.action = "place";
    step.kind = chosen;
    step.x = static_cast<float>(t.x + dx);
    // A structure that does not fit there (the game takes it back: it touches the terrain or
    // another structure) is moved up, two pixels at a time, as a player would lift it until it fits.
    for (int lift = 0; lift <= 16; lift += 2) {
      step.y = static_cast<float>(t.y - lift);
      const int slot = applyStep(g, step);
      if (g.messageShown && (g.paused || !g.started)) dismissMessage(g);
      advanceFrame(g);
      // A slot counts only if it is above 0 and still active one frame later, because the game can
      // take a placement back during that frame.
      if (slot > 0 && g.structures[slot]->active) break;
    }
    plan.push_back(step);
  }
  return plan;
}

Result play(const std::filesystem::path& resources, int zone, int level, const std::vector<PlanStep>& plan,
            float seconds, bool verbose, unsigned seed, bool stopWhenLost) {
  // Seeds the C random generator, so a run repeats for a given seed.
  std::srand(seed);
  Result r;
  GameHooks hooks;
  static int* cueCounts = nullptr;
  // The hook lambda has no captures, so it reaches this run's r.cues through a static pointer set
  // here. Cues outside 0..39 are ignored.
  cueCounts = r.cues;
  hooks.playSound = [](Gameplay&, int cue) {
    if (cue >= 0 && cue < 40) cueCounts[cue]++;
  };
  Gameplay g(resources, hooks);
  if (!g.tablesLoaded) return r;
  g.zone = zone;
  g.levelNumber = level;
  if (!prepareLevelObjects(g)) return r;
  // loaded stays false when the tables or the level fail; r then comes back with its defaults.
  r.loaded = true;
  size_t next = 0;
  int placed = 0;
  const bool traceLost = verbose && std::getenv("LIQUID_RUNNER_LOST");
  auto frame = [&] {
    if (traceLost) {
      // Drops about to leave the world: where they cross the edge (level-image pixels).
      for (int i = 1; i < kParticleSlots; ++i) {
        Particle& p = *g.particles[i];
        if (!p.alive || !p.body || p.kind >= 25) continue;
        cpVect at = cpBodyGetPosition(p.body), v = cpBodyGetVelocity(p.body);
        // Predicts each drop's position one 1/60-second frame ahead. Kinds 25 and up are skipped.
        cpVect next = cpvadd(at, cpvmult(v, 1.0 / 60));
        if (next.x < -0.6 || next.x > 1.0 || next.y < -1.0)
          std::printf("  lost at (%.0f, %.0f) t=%.1f\n", (at.x - g.worldOrigin.x) / g.pixelSize.x,
                      (at.y - g.worldOrigin.y) / g.pixelSize.y, g.gameTime);
      }
    }
    // Dismisses a shown message while the game is paused or not yet started, before advancing, the
    // same way naivePlan does.
    if (g.messageShown && (g.paused || !g.started)) dismissMessage(g);
    advanceFrame(g);
    // placed is above 0 only after an accepted "place", so a refused step, which was already
    // counted, is not counted again.
    if (placed > 0 && !g.structures[placed]->active) {  // taken back: it overlapped
      r.planFailures++;
      // next has already moved past the step, so the number printed counts steps from 1.
      if (verbose) std::printf("plan step %zu was taken back: it overlaps\n", next);
    }
    placed = 0;
  };
  // Every step with a time of 0 or less is applied before startPlay, and each one is followed by a
  // frame.
  while (next < plan.size() && plan[next].time <= 0) {
    int s = applyStep(g, plan[next++]);
    if (s < 0) r.planFailures++;
    if (s < 0 && verbose) std::printf("plan step %zu was refused\n", next);
    placed = s;
    frame();
  }
  startPlay(g);
  int frames = 0;
  while (g.gameTime < seconds && !g.levelOver) {
    // At most one step is applied per frame, so steps due at the same time go out on consecutive
    // frames.
    if (next < plan.size() && plan[next].time <= g.gameTime) {
      int s = applyStep(g, plan[next++]);
      if (s < 0) r.planFailures++;
      if (s < 0 && verbose) std::printf("plan step %zu was refused\n", next);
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
        // Columns are grouped in bands of 20 pixels, and only the first 12 bands are counted. high
        // counts the particles in a band whose y is below 200.
        int bx = static_cast<int>((at.x - g.worldOrigin.x) / g.pixelSize.x) / 20;
        int by = static_cast<int>((at.y - g.worldOrigin.y) / g.pixelSize.y);
        if (bx >= 0 && bx < 12) bands[bx]++, high[bx] = by < 200 ? high[bx] + 1 : high[bx];
      }
      std::printf("  particles by band:");
      for (int b = 0; b < 12; ++b) std::printf(" %d/%d", bands[b], high[b]);
      std::printf("\n");
      if (std::getenv("LIQUID_RUNNER_GRID")) {
        // A coarse picture: liquid drops per 10 x 10 pixel cell (0-9, + for more), # terrain.
        int cells[24][24] = {};
        for (int i = 1; i < kParticleSlots; ++i) {
          Particle& p = *g.particles[i];
          if (!p.alive || !p.body || p.kind >= 25) continue;
          cpVect at = cpBodyGetPosition(p.body);
          int cx = static_cast<int>((at.x - g.worldOrigin.x) / g.pixelSize.x) / 10;
          int cy = static_cast<int>((at.y - g.worldOrigin.y) / g.pixelSize.y) / 10;
          if (cx >= 0 && cx < 24 && cy >= 0 && cy < 24) cells[cy][cx]++;
        }
        for (int cy = 0; cy < 24; ++cy) {
          std::printf("  |");
          for (int cx = 0; cx < 24; ++cx) {
            int n = cells[cy][cx];
            // Reads the second byte of the cell's centre pixel in the RGB level image; a value
            // below 100 is drawn as terrain.
            bool solid = g.level->image[3 * (kImageSide * (cy * 10 + 5) + cx * 10 + 5) + 1] < 100;
            std::printf("%c", n > 9 ? '+' : n > 0 ? static_cast<char>('0' + n) : solid ? '#' : '.');
          }
          std::printf("|\n");
        }
      }
      std::printf("  structures:");
      for (int i = 1; i < kStructureSlots; ++i)
        if (g.structures[i]->active) {
          cpVect at = cpBodyGetPosition(g.structures[i]->body);
          std::printf(" %d@(%.0f,%.0f)", g.structures[i]->kind, (at.x - g.worldOrigin.x) / g.pixelSize.x,
                      (at.y - g.worldOrigin.y) / g.pixelSize.y);
        }
      std::printf("\n");
    }
    // 36000 frames, so the loop ends even if game time stops advancing.
    if (frames > 60 * 600) break;  // never run away (paused game time)
    if (stopWhenLost && g.lives < 0) break;
  }
  // A loss by lives counts as finished only when stopWhenLost ended the run.
  r.finished = g.levelOver || (stopWhenLost && g.lives < 0);
  // A run that is not over never reports a win. For example, levelVerdict 1 becomes 0, while -1
  // stays -1.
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
