// Building actions: placing, upgrading, downgrading and selling structures.
#include <cstdio>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"

// Slot 0 is refused, matching findFreeStructureSlot, which never hands it out.
bool structureUsable(Gameplay& g, int slot) {
  if (slot <= 0 || slot >= kStructureSlots) return false;
  return g.structures[slot]->active && !g.internals->queuedStructure[slot];
}

// Checks allowance, terrain, template, money and a free slot in that order. Every refusal returns
// before anything changes.
int placeStructure(Gameplay& g, int kind, cpVect at, float angle, float scale) {
  if (kind < 0 || kind >= kAllowedSlots) return -1;
  LevelEntry& e = g.entry();
  AllowedStructure& a = e.allowed[kind];
  if (a.built >= a.limit) return -1;
  if (pointInTerrain(*g.level, static_cast<float>(at.x), static_cast<float>(at.y))) {
    playSound(g, 20);
    return -1;
  }
  Structure* k = findStructureKind(*g.objectTemplates, kind, 1);
  if (!k) return -1;
  // When the level-1 template's kind field is 1030, the level-2 template is placed instead.
  if (k->kind == 1030) k = findStructureKind(*g.objectTemplates, kind, 2);
  if (!k) return -1;
  if (g.money < k->price) {
    playSound(g, 24);
    return -1;
  }
  int slot = findFreeStructureSlot(g);
  if (slot < 0) return -1;
  Structure& s = *g.structures[slot];
  copyStructure(s, *k);
  s.active = true;
  s.levelPlaced = false;
  s.position = at;
  addStructureBody(g, s, slot);
  // The body is built at template size; buildValue keeps the scale that growStructure applies.
  s.buildValue = scale;
  s.buildCountdown = 3;
  cpBodySetAngle(s.body, angle);
  cpShapeCacheBB(s.shape);
  for (int i = 0; i < s.extraShapeCount; ++i) cpShapeCacheBB(s.extraShapes[i]);
  if (e.mode == 1) s.factorA = s.factorB = 0.0325f;
  g.structureCount += 1;
  g.money -= k->price;
  a.built += 1;
  // The menu state is saved and a restore is flagged before the menu may be closed below.
  g.savedMenuMode = g.buildMenu.mode;
  g.savedMenuSelection = g.buildMenu.selection;
  if (a.built >= a.limit) g.buildMenu.mode = g.buildMenu.selection = 0;
  g.menuRestorePending = 1;
  g.selectedStructure = static_cast<unsigned>(slot);
  // With money 100 and price 40, 60 is left and the menu stays open; the next placement leaves 20,
  // which closes it.
  if (g.money < k->price) g.buildMenu.mode = g.buildMenu.selection = 0;
  return slot;
}

namespace {

// Replaces the structure in slot by kind record t (an upgrade or a downgrade).
int replaceStructure(Gameplay& g, int slot, Structure& t) {
  Structure& old = *g.structures[slot];
  // The free slot is found before queuing, so a refusal leaves the old structure untouched.
  int n = findFreeStructureSlot(g);
  if (n < 0) return -1;  // no room for the replacement: refused
  queueStructureRemoval(g, slot);
  Structure& s = *g.structures[n];
  copyStructure(s, t);
  s.active = true;
  s.position = old.position;
  return n;
}

// The old body still exists. The old structure's built count is taken off when its queued removal
// runs.
void finishReplacement(Gameplay& g, Structure& old, int n) {
  Structure& s = *g.structures[n];
  addStructureBody(g, s, n);
  s.buildValue = 1.22f;
  s.buildCountdown = 2;
  cpBodySetAngle(s.body, old.body ? cpBodyGetAngle(old.body) : 0);
  g.structureCount += 1;
  if (s.kind >= 0 && s.kind < kAllowedSlots) g.entry().allowed[s.kind].built += 1;
  g.buildMenu.mode = 2;
  g.buildMenu.selection = n;
  g.muteNextBuildSound = true;
}

// Refused when paused, when the slot is unusable, or when the structure is invincible or
// unsellable.
bool actionAllowed(Gameplay& g, int slot) {
  if (g.paused || !structureUsable(g, slot)) return false;
  Structure& s = *g.structures[slot];
  return !s.invincible && !s.unsellable;
}

}  // namespace

int upgradeStructure(Gameplay& g, int slot) {
  if (!actionAllowed(g, slot)) return -1;
  Structure& old = *g.structures[slot];
  Structure* t = findStructureKind(*g.objectTemplates, old.kind, old.level + 1);
  // Needs a next-level template, its price in money, and a level below the entry's maximum.
  if (!t || g.money < t->price || old.level >= g.entry().maxUpgradeLevel) return -1;
  int n = replaceStructure(g, slot, *t);
  if (n < 0) return -1;
  std::printf("Upgraded %d\tat %f\t%f\n", slot, g.structures[n]->position.x, g.structures[n]->position.y);
  finishReplacement(g, old, n);
  g.money -= g.structures[n]->price;
  playSound(g, 8);
  return n;
}

int downgradeStructure(Gameplay& g, int slot) {
  if (!actionAllowed(g, slot)) return -1;
  Structure& old = *g.structures[slot];
  Structure* t = findStructureKind(*g.objectTemplates, old.kind, old.level - 1);
  if (!t) return -1;
  int n = replaceStructure(g, slot, *t);
  if (n < 0) return -1;
  std::printf("downgraded %d\tat %f\t%f\tmoney=%d\t-- %d-%d\n", slot, g.structures[n]->position.x,
              g.structures[n]->position.y, g.money, old.price, g.structures[n]->price);
  finishReplacement(g, old, n);
  // The old price comes back in full before the start and halved after it: 80 returns 40. The
  // lower level costs nothing.
  g.money += g.started ? old.price / 2 : old.price;
  playSound(g, 9);
  return n;
}

bool sellStructure(Gameplay& g, int slot) {
  if (!actionAllowed(g, slot)) return false;
  Structure& s = *g.structures[slot];
  queueStructureRemoval(g, slot);
  std::printf("sold for %d\n", s.saleValue);
  // Refunds the sale value once started and the full price before.
  g.money += g.started ? s.saleValue : s.price;
  if (s.kind >= 0 && s.kind < kAllowedSlots)
    std::printf("Single %d is at %d\n", s.kind, g.entry().allowed[s.kind].built);
  g.buildMenu.mode = 0;
  g.buildMenu.selection = 0;
  playSound(g, 5);
  return true;
}
