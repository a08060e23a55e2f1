// Level flow: the game step (clocks, timed events, verdicts, physics, pressure and breaking,
// temperatures, lost and stuck particles) and the level life cycle (start, snapshot, restore, restart).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvScalar.h"

namespace {

// Used when a message was already up as the level ended: by a win on reaching the second-to-last
// event in zones 0 and 1, or by a win on the last event while messageShown is set.
const char* kWinLong =
    "You won because you had more than zero lives and less than the maximum particles left! Press the Next Level or "
    "Menu button to choose another level";
// Used for the other wins, which either had no message up or came early in a zone above 1.
const char* kWinShort = "You won! Press the Next Level or Menu button to choose another level";

// Nothing happens when the front end has set no setButtonVisible hook.
void showButton(Gameplay& g, int id, bool visible) {
  if (g.hooks.setButtonVisible) g.hooks.setButtonVisible(g, id, visible);
}

// Sets the end-of-level highlight and copies it into the first highlight of the current event.
// eventIndex is checked against the array size kMaxEvents, not eventCount, because the verdicts
// move it one or two places past the last event.
void markEnd(Gameplay& g, cpVect pos, cpVect size) {
  g.endHighlightCount = 1;
  g.endHighlightPos = pos;
  g.endHighlightSize = size;
  LevelEntry& e = g.entry();
  if (g.eventIndex >= 0 && g.eventIndex < kMaxEvents) {
    LevelEvent& ev = e.events[g.eventIndex];
    ev.highlightCount = 1;
    ev.highlightPos[0] = pos;
    ev.highlightSize[0] = size;
  }
}

// Marks the level as state 2 in the preferences. levelNumber counts from 1 here: level 3 of zone 1
// sets levels[1][2]. Zones and levels outside 0-9 are skipped, but the levelWon hook still runs.
void win(Gameplay& g) {
  playSound(g, 0);
  std::printf("Set %d-%d to 2/n\n", g.zone, g.levelNumber - 1);
  if (g.zone >= 0 && g.zone < 10 && g.levelNumber - 1 >= 0 && g.levelNumber - 1 < 10)
    g.preferences.levels[g.zone][g.levelNumber - 1] = 2;
  if (g.hooks.levelWon) g.hooks.levelWon(g);
}

// Every slot gets a new empty Structure, so g.structures never holds a null entry.
void destroyAllStructures(Gameplay& g) {
  for (int i = 0; i < kStructureSlots; ++i) {
    delete g.structures[i];
    g.structures[i] = new Structure(&g);
  }
  g.structureCount = 0;
}

// The records live in storage from allocateParticles, so each one is destroyed and rebuilt in
// place instead of deleted. That keeps every g.particles[i] pointing at the same address.
void destroyAllParticles(Gameplay& g) {
  // Links first: a joint between two particles must leave the space before either body.
  for (int i = 0; i < kParticleSlots; ++i) releaseParticleLinks(g, i);
  for (int i = 0; i < kParticleSlots; ++i) {
    g.particles[i]->~Particle();
    new (g.particles[i]) Particle(&g);
  }
  g.particleCount = 0;
}

// Drops every pending removal, impact and deferred spawn or bond. It also clears the queued flags,
// which would otherwise keep those slots from being queued again.
void clearQueues(Gameplay& g) {
  g.particleRemovalCount = g.structureRemovalCount = g.impactCount = 0;
  std::memset(g.internals->queuedParticle, 0, sizeof g.internals->queuedParticle);
  std::memset(g.internals->queuedStructure, 0, sizeof g.internals->queuedStructure);
  liquid::clearDeferred(g);
}

// Walks the events from the current one. Each event whose time the wave clock has passed becomes
// the current event. The two verdict checks run on every pass, and after a verdict eventIndex is
// at or past eventCount, so the break above stops the loop.
void runEvents(Gameplay& g) {
  LevelEntry& e = g.entry();
  for (int k = g.eventIndex; k < e.eventCount; ++k) {
    if (g.eventIndex >= e.eventCount) break;  // the level has ended: no second verdict
    if (g.waveClock > e.events[k].time) {
      // Only moving to a new event shows its message, and only in zones 0 and 1. A pausing event
      // turns particle collisions off until dismissMessage.
      if (g.eventIndex != k && g.zone <= 1) {
        g.messageTimer = 10000;
        g.messageShown = e.events[k].pauses;
        if (e.events[k].pauses) {
          setParticleCollisions(g, true);
          g.paused = true;
          g.message = e.events[k].message;
          playSound(g, 19);
        }
      }
      // Sound 17 plays when an event with spawns becomes current. It does not play again for the
      // same event once eventSoundPlayed is set.
      if (!(g.eventIndex == k && g.eventSoundPlayed) && e.events[k].spawnCount > 0) {
        playSound(g, 17);
        g.eventSoundPlayed = true;
      }
      g.eventIndex = k;
    }
    // Early win on reaching the second-to-last event, under the same terms levelVerdict calls a
    // win. With 5 events and eventIndex 3, 3 + 1 == 4 wins; eventIndex becomes 5, so the
    // last-event check (6 != 5) does not give a second verdict.
    if (g.eventIndex + 1 == e.eventCount - 1 && g.started && g.lives >= 0 && g.liquidCount <= g.maxParticles) {
      std::printf("You Win/Lose Premature = %d\n", 1);
      win(g);
      g.eventIndex += 2;
      g.messageShown = true;
      if (g.zone > 1) {
        g.message = kWinShort;
      } else {
        g.messageTimer = 10000;
        g.message = kWinLong;
      }
      markEnd(g, cpv(-0.86, 0.64), cpv(0.2, 0.1));
      g.levelOver = true;
      g.lastVerdict = 1;
    }
    // True once the last event is current. eventIndex goes to eventCount, so this runs once.
    if (g.eventIndex + 1 == e.eventCount && g.started) {
      g.eventIndex += 1;
      int verdict = levelVerdict(g);
      g.levelOver = true;
      g.lastVerdict = verdict;
      if (verdict != 1) {
        // Picks the text from levelVerdict: -1 means out of lives, 0 means out of lives with too
        // many particles, and the remaining -2 means too many particles.
        const char* text = verdict == -1   ? "You ran out of lives! Press one of the restart buttons to try again"
                           : verdict == 0 ? "You ran out of lives and have too many particles left! Press one of the "
                                            "restart buttons to try again"
                                          : "You have too many particles left! Press one of the restart buttons to try again";
        std::printf("You Win/Lose = %d\n", verdict);
        // A finished level always says how it ended, whether or not a message was up.
        g.messageShown = true;
        g.message = text;
        markEnd(g, cpv(-0.86, 0.54), cpv(0.18, 0.1));
        playSound(g, 10);
      } else {
        std::printf("You Win/Lose = %d\n", 1);
        win(g);
        if (g.messageShown) {
          g.message = kWinLong;
        } else {
          g.messageShown = true;
          g.message = kWinShort;
        }
        markEnd(g, cpv(-0.86, 0.64), cpv(0.2, 0.1));
      }
    }
  }
}

// Does nothing more unless queueStructureRemoval accepts the slot. A broken structure that is
// selected in build mode 2 is deselected.
void breakStructure(Gameplay& g, Structure& s, int slot) {
  if (!queueStructureRemoval(g, slot)) return;
  if (g.buildMenu.mode == 2 && g.buildMenu.selection == slot) {
    g.buildMenu.selection = -1;
    g.buildMenu.mode = 0;
  }
  playSound(g, 12);
  // Levels in mode 2 drop no rocks. Otherwise each rock is a kind-30 particle spawned near the
  // body's position, or near the stored position when there is no body. The offsets and velocities
  // are in units of pixelSize, and the spawn point is pushed a further 3 pixels down.
  int rocks = g.entry().mode == 2 ? 0 : s.rocks;
  cpVect at = s.body ? cpBodyGetPosition(s.body) : s.position;
  double px = g.pixelSize.x, py = g.pixelSize.y;
  for (int i = 0; i < rocks; ++i) {
    std::printf("rocks = %d\n", rocks);
    float r1 = ZvRandPN(), r2 = ZvRandPN(), r3 = ZvRandPN(), r4 = ZvRandPN();
    spawnParticle(g, 30, 1, cpv(at.x + 7 * r1 * px, at.y - (7 * r2 + 3) * py), cpv(7 * r3 * px, (7 * r4 + 4) * py));
  }
}

}  // namespace

// Runs only until gameMenuReady is set. If the structure table fails to load, gameMenuReady stays
// unset, so a later call tries again. If the level fails to load, the menu is still marked ready
// and stepResult is set to -1.
bool prepareLevelObjects(Gameplay& g) {
  if (g.gameMenuReady) return true;
  std::printf("Other Stuff Loaded\t%d\t%d\n", g.zone, g.levelNumber);
  if (!loadStructureTable(*g.objectTemplates)) {
    g.tablesLoaded = false;
    g.stepResult = -1;
    return false;
  }
  if (g.hooks.createGameMenu) g.hooks.createGameMenu(g);
  g.loadProblem.clear();
  bool ok = loadLevel(*g.level, g.zone, g.levelNumber);
  g.gameMenuReady = true;
  g.restartRequested = false;
  if (!ok) g.stepResult = -1;
  return ok;
}

// Turning collisions off sets a shape's layers to 0 and keeps its group; turning them on sets
// 65535. Dead slots and particles without a shape are skipped.
void setParticleCollisions(Gameplay& g, bool off) {
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle& p = *g.particles[i];
    if (!p.alive || !p.shape) continue;
    unsigned group = static_cast<unsigned>(cpShapeGetFilter(p.shape).group);
    setShapeLayers(p.shape, off ? 0 : 65535, group);
  }
}

// Resets the clocks, the verdict state and the lives for play. It then counts again how many
// structures of each allowed kind are already built. A structure counts only when the allowed
// entry at index kind holds that same kind.
void startLevel(Gameplay& g) {
  clearQueues(g);
  g.buildMenu = BuildMenuState();
  g.gameTime = g.waveClock = 0;
  g.started = g.paused = false;
  g.eventIndex = 0;
  g.levelOver = false;
  g.lastVerdict = 0;
  LevelEntry& e = g.entry();
  g.lives = e.lives;
  for (int i = 0; i < kParticleSlots; ++i) releaseParticleLinks(g, i);
  for (auto& a : e.allowed) a.built = 0;
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active) continue;
    if (s.kind >= 0 && s.kind < kAllowedSlots && e.allowed[s.kind].kind == s.kind) e.allowed[s.kind].built += 1;
    s.energy = 0;
  }
  liquid::configureSpaceIndex(g);
  showButton(g, 500, true);
  showButton(g, 501, false);
  showButton(g, 509, true);
  showButton(g, 502, false);
  showButton(g, 503, false);
  showButton(g, 507, true);
  showButton(g, 508, false);
  showButton(g, 505, true);
  showButton(g, 510, false);
  showButton(g, 521, false);
  showButton(g, 522, false);
  showButton(g, 520, false);
}

// Takes the snapshot that restoreStart goes back to. Structures and particles already queued for
// removal are left out, and a saved structure is not marked as placed by the level.
void saveStart(Gameplay& g) {
  // The snapshot's records are kept from start to start; only those that hold something are
  // renewed (some 3,400 records a start otherwise).
  if (!g.savedStructures) {
    g.savedStructures = new Structure*[kStructureSlots];
    for (int i = 0; i < kStructureSlots; ++i) g.savedStructures[i] = new Structure(&g);
  }
  if (!g.savedParticles) {
    g.savedParticles = new Particle*[kParticleSlots];
    for (int i = 0; i < kParticleSlots; ++i) g.savedParticles[i] = new Particle(&g);
  }
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure*& saved = g.savedStructures[i];
    if (saved->active || saved->body != nullptr) {
      delete saved;
      saved = new Structure(&g);
    }
    Structure& s = *g.structures[i];
    if (s.active && !g.internals->queuedStructure[i]) {
      copyStructure(*saved, s);
      saved->levelPlaced = false;
    }
  }
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle*& saved = g.savedParticles[i];
    if (saved->alive || saved->body != nullptr) {
      delete saved;
      saved = new Particle(&g);
    }
    Particle& p = *g.particles[i];
    if (p.alive && !g.internals->queuedParticle[i]) copyParticle(*saved, p);
  }
  g.savedMoney = g.money;
}

// Does nothing until startPlay has taken a snapshot. Each saved structure gets a new body at its
// slot. The angle is read from the saved copy before addStructureBody, and the bounding boxes are
// cached again so that the shapes match the turned body.
void restoreStart(Gameplay& g) {
  if (!g.savedStructures || !g.savedParticles) return;
  clearQueues(g);
  destroyAllStructures(g);
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& saved = *g.savedStructures[i];
    if (!saved.active) continue;
    Structure& s = *g.structures[i];
    copyStructure(s, saved);
    s.active = true;
    double angle = saved.body ? cpBodyGetAngle(saved.body) : 0;
    addStructureBody(g, s, i);
    g.structureCount += 1;
    s.levelPlaced = false;
    cpBodySetAngle(s.body, angle);
    cpShapeCacheBB(s.shape);
    for (int k = 0; k < s.extraShapeCount; ++k) cpShapeCacheBB(s.extraShapes[k]);
  }
  destroyAllParticles(g);
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle& saved = *g.savedParticles[i];
    if (!saved.alive) continue;
    Particle& p = *g.particles[i];
    copyParticle(p, saved);
    p.alive = true;
    addParticleBody(g, p, i);
  }
  g.money = g.savedMoney;
  // Runs last so that the lives, clocks and built counts come from the restored world.
  startLevel(g);
}

// On a failed reload, stepResult is set to -1 and the world is left empty, without startLevel.
// Otherwise particle collisions stay off until startPlay.
void restartLevel(Gameplay& g) {
  clearQueues(g);
  clearTerrain(g);
  destroyAllStructures(g);
  destroyAllParticles(g);
  if (!loadLevel(*g.level, g.zone, g.levelNumber)) {
    g.stepResult = -1;
    return;
  }
  setParticleCollisions(g, true);
  startLevel(g);
}

// Kinds outside 0-255 earn nothing. The sum is cut toward zero: money 10 with reward 3 and factor
// 1.5 gives 14.
void awardParticle(Gameplay& g, int kind) {
  if (kind < 0 || kind > 255) return;
  g.money = static_cast<int>(g.money + g.rewardByKind[kind] * g.rewardFactor);
}

// Returns 1 for a win, -2 for too many particles, -1 for lives below zero, and 0 for both.
int levelVerdict(Gameplay& g) {
  bool alive = g.lives >= 0, clear = g.liquidCount <= g.maxParticles;
  if (alive && clear) return 1;
  if (alive) return -2;
  if (clear) return -1;
  return 0;
}

int livesShown(const Gameplay& g) { return std::max(g.lives, 0); }

// Only the first call after a level start counts. It takes the snapshot at that moment and turns
// particle collisions on.
bool startPlay(Gameplay& g) {
  if (g.started) return false;
  g.started = true;
  saveStart(g);
  setParticleCollisions(g, false);
  std::printf("started = %d\n", 1);
  return true;
}

void dismissMessage(Gameplay& g) {
  g.paused = false;
  setParticleCollisions(g, false);
  g.messageShown = false;
}

namespace {

// One fixed step of the simulation: game clocks and timed events, the physics sub-steps,
// impacts, pressure and breaking, structures, particles and the removals they queued.
void simulationTick(Gameplay& g) {
  // When started and paused, h stays 0 and no physics runs. Before Start the world is still
  // stepped, without clocks, events or gravity.
  double h = 0;
  if (g.paused || !g.started) {
    g.stepTime = 0;
  } else {
    g.stepTime = 1.0f / 60;
    g.gameTime += 1.0f / 60;
    if (g.eventIndex != g.entry().eventCount) g.waveClock += 1.0f / 60;
    runEvents(g);
    h = (1.0 / 60) / g.substeps;
    cpSpaceSetIterations(g.space, g.solverIterations);
  }
  // Gravity; before Start the world is stepped without it.
  if (g.started) {
    cpSpaceSetGravity(g.space, cpv(0, g.gravityUnit * -60 * g.gravityFactor));
  } else {
    cpSpaceSetGravity(g.space, cpvzero);
    h = (1.0 / 60) / g.substeps;
  }
  // Steps must be longer than 1 ms: with 17 sub-steps, 1/60/17 ≈ 0.00098 s, and the space is not
  // stepped.
  if (h > 0.001) {
    for (int i = 0; i < g.substeps; ++i) {
      g.lastSubstep = i == g.substeps - 1;
      cpSpaceStep(g.space, h);
      // Changes queued inside a step are carried out after each sub-step, not held until the tick
      // ends.
      flushDeferred(g);
    }
  }
  // The records are moved on three different ticks, so that no tick pays for all of them.
  const int tick = ++g.internals->ticksSinceCompaction;
  // With kCompactContactsEvery at 30, tree pairs move on tick 10, tree nodes on tick 20, and
  // contacts on tick 30, which also restarts the count.
  if (tick == liquid::kCompactContactsEvery / 3) {
    liquid::compactTreePairs(g.space, g.internals->treeScratch);
  } else if (tick == 2 * liquid::kCompactContactsEvery / 3) {
    liquid::compactTreeNodes(g.space, g.internals->treeScratch);
  } else if (tick >= liquid::kCompactContactsEvery) {
    g.internals->ticksSinceCompaction = 0;
    liquid::compactContacts(g.space, g.internals->contactScratch);
  }
  // A placement or turn made since the last step has had its step of contacts.
  g.menuRestorePending = 0;
  g.rotationChanged = 0;
  // Impacts into impulse sums.
  for (int i = 0; i < g.impactCount; ++i) {
    int s = g.impactStructures[i];
    if (s <= 0 || s >= kStructureSlots || !g.structures[s]->active) continue;
    const Gameplay::Contact& c = g.impactContacts[i];
    double jx = c.normal.x * c.impulse, jy = c.normal.y * c.impulse;
    if (jx < 1 && jy < 1) {
      g.structures[s]->impulseSum.x += jx * g.substeps * 0.5;
      g.structures[s]->impulseSum.y += jy * g.substeps * 0.5;
      g.impactStructures[i] = 0;
    }
  }
  g.impactCount = 0;
  // Pressure and breaking.
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active) continue;
    // The test below uses the pressure from before this tick. Each tick then moves the pressure
    // 0.35% toward the scaled impulse sum, by at most 100 per axis. While paused, k is 1 and the
    // pressure stays as it is.
    s.impulseSum = cpvmult(s.impulseSum, 100000);
    computeBreakLimits(s);
    if ((std::fabs(s.pressure.y) > s.breakLimitB || std::fabs(s.pressure.x) > s.breakLimitA) && !s.invincible)
      breakStructure(g, s, i);
    double k = g.paused ? 1.0 : 0.9965;
    cpVect prev = s.pressure;
    cpVect next = cpvadd(cpvmult(s.pressure, k), cpvmult(s.impulseSum, 1 - k));
    next.x = std::fmax(prev.x - 100, std::fmin(prev.x + 100, next.x));
    next.y = std::fmax(prev.y - 100, std::fmin(prev.y + 100, next.y));
    s.pressure = next;
    s.impulseSum = cpvzero;
  }
  for (int i = 0; i < kStructureSlots; ++i)
    if (g.structures[i]->active) updateStructure(*g.structures[i], g.stepTime);
  // Particles.
  g.liquidCount = 0;
  for (int i = 0; i < kParticleSlots; ++i) {
    Particle& p = *g.particles[i];
    if (!p.alive || !p.body) continue;
    updateParticle(p, g.stepTime);
    if (p.kind < 25) g.liquidCount += 1;
    if (!g.paused) {
      // Each pull moves the temperature 0.015% toward the ambient temperature. A particle takes
      // one pull plus one for each unbonded slot, so with all four slots free it takes five.
      int pulls = 1;
      for (bool b : p.bonded)
        if (!b) pulls++;
      for (int k = 0; k < pulls; ++k) p.temperature = p.temperature * 0.99985f + g.ambientTemperature * 0.00015f;
    }
    if (p.temperature > p.freezePoint && (p.bonded[0] || p.bonded[1] || p.bonded[2] || p.bonded[3]))
      releaseParticleLinks(g, i);
    cpVect at = cpBodyGetPosition(p.body);
    // A particle counts as lost once it is left of -0.6, right of 1.0 or below -1.0. A life is
    // charged only when the removal is newly accepted and the kind is 0, 10 or 20.
    int outs = (at.x < -0.6) + (at.x > 1.0) + (at.y < -1.0);
    bool lifeKind = p.kind == 0 || p.kind == 10 || p.kind == 20;
    if (outs > 0 && queueParticleRemoval(g, i) && lifeKind) {
      playSound(g, 6);
      liquid::chargeLife(g);  // a particle that left the world costs one life
    }
  }
  // Particles stuck inside terrain, 50 slots a step.
  for (int n = 0; n < 50; ++n) {
    int i = g.stuckCheckCursor;
    g.stuckCheckCursor = (g.stuckCheckCursor + 1) % kParticleSlots;
    Particle& p = *g.particles[i];
    if (!p.alive || !p.body) continue;
    cpVect at = cpBodyGetPosition(p.body);
    Level& L = *g.level;
    if (!pointInTerrain(L, static_cast<float>(at.x), static_cast<float>(at.y))) continue;
    if (pointInTerrain(L, static_cast<float>(at.x + 0.005), static_cast<float>(at.y)) &&
        pointInTerrain(L, static_cast<float>(at.x - 0.005), static_cast<float>(at.y)) &&
        pointInTerrain(L, static_cast<float>(at.x), static_cast<float>(at.y + 0.005))) {
      if (queueParticleRemoval(g, i) && p.crush > 2.0f && (p.kind == 0 || p.kind == 10 || p.kind == 20)) {
        std::printf("%f\t\t%d\n", p.crush, p.kind);
        liquid::chargeLife(g);
      }
    }
  }
  // Plays once; loseSoundPlayed is not reset here.
  if (g.lives < 0 && g.loseSoundPlayed == 0) {
    playSound(g, 23);
    g.loseSoundPlayed = 1;
  }
  // Removals.
  for (int i = 0; i < g.particleRemovalCount; ++i) {
    int slot = g.particleRemovals[i];
    removeParticle(g, slot);
    g.internals->queuedParticle[slot] = false;
  }
  for (int i = 0; i < g.structureRemovalCount; ++i) {
    int slot = g.structureRemovals[i];
    removeStructure(g, slot);
    g.internals->queuedStructure[slot] = false;
  }
  g.particleRemovalCount = g.structureRemovalCount = 0;
}

}  // namespace

int simulationTicksDue(Gameplay& g, double realSeconds) {
  constexpr double kTick = 1.0 / 60;
  // A frame of exactly one tick (the headless driver's) must give one tick, not none, whatever
  // the rounding of the clocks.
  constexpr double kSlack = 1e-6;
  // Time that is zero or negative adds nothing. The slack lets a frame that is a little short of
  // one tick, after float rounding, still count: a debt just under 1/60 plus 1e-6 gives 1.
  if (realSeconds > 0) g.tickDebt += realSeconds;
  int due = static_cast<int>((g.tickDebt + kSlack) / kTick);
  if (due > kMaxTicksPerFrame) {
    // Too slow to keep up: the game slows down instead of owing ever more steps.
    g.tickDebt = 0;
    return kMaxTicksPerFrame;
  }
  // The fmax keeps the slack from leaving a tiny negative debt.
  g.tickDebt = std::fmax(0.0, g.tickDebt - due * kTick);
  return due;
}

// dt is the time from the wall clock to frameStart. The wall clock is then advanced by dt, rounded
// to float. frameTime is held to (0, 1/30], so a zero, negative or NaN frame counts as 1/30, while
// the tick count uses the unclamped dt.
int gameStep(Gameplay& g) {
  // Real time since the last frame.
  double dt = g.frameStart - g.clockBase - g.wallClock;
  g.frameTime = static_cast<float>(dt);
  g.wallClock += static_cast<float>(dt);
  g.measuredFps = dt > 1e-6 ? static_cast<int>(1 / dt) : 0;
  if (!(g.frameTime > 0) || g.frameTime > 1.0f / 30) g.frameTime = 1.0f / 30;
  g.messageTimer -= g.frameTime;
  // Requests from the panel and the menus.
  if (g.restoreRequested) {
    restoreStart(g);
    g.restoreRequested = false;
  }
  if (g.restartRequested) {
    restartLevel(g);
    g.restartRequested = false;
  }
  // The menu request waits until the left button is up.
  if (g.menuRequested && !g.leftButton) {
    g.stepResult = -1;
    g.menuRequested = false;
  }
  // Keys.
  if (g.hooks.handleGameKeys) g.hooks.handleGameKeys(g);
  // Tilt decay, while the left button is up.
  if (!g.leftButton) {
    // Each tilt axis moves toward 0 at 20 units per second, or stays put when tiltFrozen is set. A
    // step can overshoot zero; the clamp below holds only the limits.
    float rate = g.tiltFrozen ? 0 : 20;
    for (double* c : {&g.tilt.x, &g.tilt.y}) {
      if (*c > 0) *c -= g.frameTime * rate;
      if (*c < 0) *c += g.frameTime * rate;
    }
  }
  // In-game panel.
  g.buildMenu.action = 0;
  if (g.hooks.selectBuilding) g.hooks.selectBuilding(g);
  // The world is drawn as it stands before this frame's steps: the drawing hook hands the
  // frame to the renderer, which rasterises it while the steps below run.
  if (g.hooks.drawScene) g.hooks.drawScene(g);
  // The simulation runs at a fixed step as often as real time asks for. While the game is
  // paused one pass runs (it moves nothing) and no debt builds up.
  int ticks = simulationTicksDue(g, dt);
  // A started, paused game runs exactly one tick a frame; it steps no physics and drops the debt.
  if (g.started && g.paused) {
    g.tickDebt = 0;
    ticks = 1;
  }
  for (int i = 0; i < ticks; ++i) simulationTick(g);
  g.tilt.x = std::fmax(-g.tiltLimit.x, std::fmin(g.tiltLimit.x, g.tilt.x));
  g.tilt.y = std::fmax(-g.tiltLimit.y, std::fmin(g.tiltLimit.y, g.tilt.y));
  return g.stepResult;
}

// Sets frameStart one tick past the wall clock, so gameStep sees dt of about 1/60 and the slack in
// simulationTicksDue makes it a single tick.
int advanceFrame(Gameplay& g) {
  g.frameStart = static_cast<double>(g.clockBase) + g.wallClock + 1.0 / 60;
  return gameStep(g);
}
