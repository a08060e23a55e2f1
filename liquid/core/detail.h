// Internal helpers of the liquid core (not for the program).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <chipmunk/chipmunk_structs.h>

#include "liquid/core/Gameplay.h"
#include "liquid/core/cptree.h"

namespace liquid {

bool readGameFile(Gameplay& g, const char* name, std::string& text);

// World changes asked for inside a physics step, carried out right after it.
struct PendingParticle {
  int kind = 0, level = 1;
  cpVect position{0, 0}, velocity{0, 0}, force{0, 0};
  float auxBScale = 1;
  bool setTemperature = false;
  float temperature = 0;
};
struct PendingBond {
  int a = 0, b = 0, slotA = 0, slotB = 0;
};

// A drop that gets out costs a life while the level is in play. Once the level is won, the
// liquid still on its way out no longer counts: a won level never shows lives below zero.
inline bool chargeLife(Gameplay& g) {
  if (g.levelOver && g.lastVerdict == 1) return false;
  g.lives -= 1;
  return true;
}

// The rule between two touching particles, by the pair of their kinds (collision types 0-255).
enum class PairRule : std::uint8_t { None, Mix, MixReversed, Quench, QuenchReversed };
constexpr cpCollisionType kParticleKinds = 256;

// The other contact rules, by pair of collision types: particle kinds (0-255), structures
// (1000 + kind) and terrain (2000 + offset) each take 256 slots of the table.
struct ContactRule {
  cpCollisionType typeA = 0;  // the rule's first shape has this type
  cpCollisionPreSolveFunc rule = nullptr;
};
constexpr int kTypeSlots = 3 * 256;
inline int typeSlot(cpCollisionType t) {
  if (t < 256) return static_cast<int>(t);
  if (t >= 1000 && t < 1256) return static_cast<int>(t - 1000 + 256);
  if (t >= 2000 && t < 2256) return static_cast<int>(t - 2000 + 512);
  return -1;
}

void configureSpace(Gameplay& g);
void configureSpaceIndex(Gameplay& g);
void queueParticle(Gameplay& g, const PendingParticle& p);
void queueBond(Gameplay& g, const PendingBond& b);
void clearDeferred(Gameplay& g);
// Applies a kept force to a particle's body on every sub-step from now on.
void setParticleForce(Particle& p, cpVect force);

// Raw storage for `count` particle records (aligned as the records ask), and its release.
Particle* allocateParticles(int count);
void freeParticles(Particle* records);

// Working lists for moving a hash set's bins.
struct BinScratch {
  std::vector<cptree::SetBin*> bins, order, slots;
  std::vector<cptree::SetBin> copies;
};
// Working lists of compactContacts, kept to spare their allocations.
struct ContactScratch {
  BinScratch bins;
  std::vector<cpArbiter*> slots, order, others;
  std::vector<cpDataPointer> userData;
  std::vector<cpArbiter> copies;
};
// Between steps: moves the space's records of touching pairs so that they lie in memory in the
// order the solver takes them (see contacts.cpp). The simulation is not changed by it.
void compactContacts(cpSpace* space, ContactScratch& scratch);
// Working lists of compactTreePairs, kept to spare their allocations.
struct TreeScratch {
  std::vector<cptree::TreeNode*> stack, leaves;
  std::vector<cptree::TreePair*> seen, slots;
  std::vector<cptree::TreePair> copies;
  std::vector<cptree::TreeNode*> nodes, nodeSlots;
  std::vector<cptree::TreeNode**> links;
  std::vector<cptree::TreeNode> nodeCopies;
  std::vector<cptree::SetBin*> bins;
  BinScratch setBins;
};
// Between steps: moves the bounding-box tree's records of overlapping shapes so that they lie in
// memory in the order the step walks them (see contacts.cpp); returns how many it placed (0 when
// the space uses another index or the records are not as expected). The simulation is not
// changed by it.
int compactTreePairs(cpSpace* space, TreeScratch& scratch);
// Between steps: moves the bounding-box tree's nodes so that they lie in memory in the order the
// step visits them, first child first; returns how many it placed (0 as above). The tree keeps
// its shape and every value: the simulation is not changed by it.
int compactTreeNodes(cpSpace* space, TreeScratch& scratch);
// Simulation ticks between two compactions (each of the three takes its own tick of them).
constexpr int kCompactContactsEvery = 30;

}  // namespace liquid

struct CoreInternals {
  std::vector<liquid::PendingParticle> particles;
  std::vector<liquid::PendingBond> bonds;
  bool queuedParticle[kParticleSlots] = {};
  bool queuedStructure[kStructureSlots] = {};
  bool spatialHash = false;  // the space indexes its shapes with a spatial hash
  liquid::ContactScratch contactScratch;
  liquid::TreeScratch treeScratch;
  Particle* particleStore = nullptr;  // the live records (Gameplay::particles points into it)
  int ticksSinceCompaction = 0;
  // Per ordered pair of particle kinds, the rule between them (Reversed: the pair is listed the
  // other way round).
  std::array<liquid::PairRule, liquid::kParticleKinds * liquid::kParticleKinds> pairRules{};
  // Per pair of type slots (both orders), the index of its rule in contactRules; 0 for none.
  std::vector<std::uint8_t> ruleByTypes = std::vector<std::uint8_t>(liquid::kTypeSlots * liquid::kTypeSlots, 0);
  std::vector<liquid::ContactRule> contactRules = std::vector<liquid::ContactRule>(1);
};
