// The game-state record: construction of the world, its slot tables and the physics space.
#include "liquid/core/Gameplay.h"

#include <cmath>
#include <new>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "platform/paths.h"

namespace liquid {

// World settings. The solver runs (1/60)/substeps per sub-step.
constexpr double kContactPersistence = 2;
constexpr double kBiasCoefficient = 0.4;  // share of the overlap corrected per step

void configureSpaceIndex(Gameplay& g) {
  // The hash is set up once, when the space is still empty.
  if (physicsIndex == PhysicsIndex::SpatialHash && !g.internals->spatialHash) {
    cpSpaceUseSpatialHash(g.space, spatialHashSize.cellPixels * std::fabs(g.pixelSize.x), spatialHashSize.cells);
    g.internals->spatialHash = true;
  }
  cpSpaceReindexStatic(g.space);
}

void configureSpace(Gameplay& g) {
  cpSpaceSetGravity(g.space, cpv(0, g.gravityUnit * -60 * g.gravityFactor));
  cpSpaceSetIterations(g.space, g.solverIterations);
  cpSpaceSetCollisionPersistence(g.space, static_cast<cpTimestamp>(kContactPersistence));
  // The overlap a contact may keep before it is pushed apart: a fraction of the smallest
  // particle radius, so that liquid never sinks through the zero-width terrain edges.
  cpSpaceSetCollisionSlop(g.space, 0.1 * std::fabs(g.pixelSize.x));
  double dt = (1.0 / 60) / g.substeps;
  cpSpaceSetCollisionBias(g.space, std::pow(1.0 - kBiasCoefficient, 1.0 / dt));
  configureSpaceIndex(g);
}

Particle* allocateParticles(int count) {
  return static_cast<Particle*>(::operator new(sizeof(Particle) * count, std::align_val_t{alignof(Particle)}));
}

void freeParticles(Particle* records) { ::operator delete(records, std::align_val_t{alignof(Particle)}); }

}  // namespace liquid

PhysicsIndex physicsIndex = PhysicsIndex::BoundingBoxTree;
SpatialHashSize spatialHashSize{4.8, 3000};

Gameplay::Gameplay(const std::filesystem::path& dir, const GameHooks& h) : hooks(h) {
  resourceDir = dir.empty() ? platform::resourceDir(platform::Game::Varnolt) : dir;
  internals = new CoreInternals();
  rewardByKind[0] = 1.0f;
  rewardByKind[10] = 2.0f;
  rewardByKind[20] = 1.0f;

  space = cpSpaceNew();
  liquid::configureSpace(*this);

  structureShadows = preferences.shadows == 0;
  particleShadows = false;
  terrainShadows = preferences.shadows == 0;

  impactContacts = new Contact[kStructureSlots];
  // The live drops' records lie side by side in one block, reused in place: the per-tick pass
  // over all drops reads them in memory order.
  particles = new Particle*[kParticleSlots];
  internals->particleStore = liquid::allocateParticles(kParticleSlots);
  for (int i = 0; i < kParticleSlots; ++i) particles[i] = new (&internals->particleStore[i]) Particle(this);
  structures = new Structure*[kStructureSlots];
  for (int i = 0; i < kStructureSlots; ++i) structures[i] = new Structure(this);

  level = new Level(this);
  objectTemplates = new ObjectTemplate(this);
  bool particlesRead = loadParticleTable(*objectTemplates, this);
  bool structuresRead = loadStructureTable(*objectTemplates);
  tablesLoaded = level->tableLoaded && particlesRead && structuresRead;
  initWorld(this, space);
}

Gameplay::~Gameplay() {
  // Slot records first: their destructors take bodies and shapes out of the space.
  for (int i = 0; i < kParticleSlots; ++i) releaseParticleLinks(*this, i);
  for (int i = 0; i < kParticleSlots; ++i) particles[i]->~Particle();
  liquid::freeParticles(internals->particleStore);
  delete[] particles;
  for (int i = 0; i < kStructureSlots; ++i) delete structures[i];
  delete[] structures;
  if (savedParticles) {
    for (int i = 0; i < kParticleSlots; ++i) delete savedParticles[i];
    delete[] savedParticles;
  }
  if (savedStructures) {
    for (int i = 0; i < kStructureSlots; ++i) delete savedStructures[i];
    delete[] savedStructures;
  }
  clearTerrain(*this);
  delete objectTemplates;
  delete level;
  delete[] impactContacts;
  delete internals;
  cpSpaceFree(space);
}

LevelEntry& Gameplay::entry() {
  int z = zone >= 0 && zone < kZones ? zone : 0;
  int l = levelNumber >= 0 && levelNumber < kLevelsPerZone ? levelNumber : 0;
  return level->entries[z][l];
}

std::filesystem::path Gameplay::resourceFile(const std::string& name) const { return resourceDir / name; }

void setMenu(Gameplay& g, Menu* menu) { g.menu = menu; }

void playSound(Gameplay& g, int cue) {
  if (g.hooks.playSound) g.hooks.playSound(g, cue);
}

Level::Level(Gameplay* g) : game(g) { loadLevelTable(*this); }

Level::~Level() { delete[] regions; }

ObjectTemplate::ObjectTemplate(Gameplay* g) : game(g) {
  structureKinds = static_cast<Structure*>(::operator new(sizeof(Structure) * kStructureSlots));
  for (int i = 0; i < kStructureSlots; ++i) new (&structureKinds[i]) Structure(g);
  particleKinds = liquid::allocateParticles(kParticleSlots);
  for (int i = 0; i < kParticleSlots; ++i) new (&particleKinds[i]) Particle(g);
}

ObjectTemplate::~ObjectTemplate() {
  for (int i = 0; i < kStructureSlots; ++i) structureKinds[i].~Structure();
  ::operator delete(structureKinds);
  for (int i = 0; i < kParticleSlots; ++i) particleKinds[i].~Particle();
  liquid::freeParticles(particleKinds);
}
