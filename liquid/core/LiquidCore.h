// Operations of the liquid game's simulation core.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "liquid/core/Gameplay.h"

// ---- The record ----
void setMenu(Gameplay& g, Menu* menu);

// ---- Tables ("Level.txt", "Particle.txt", "Structure.txt") ----
// Each returns true on success; on failure it prints one line naming the file and the problem
// to standard output and leaves the records as they were constructed.
bool loadLevelTable(Level& level);
bool loadParticleTable(ObjectTemplate& templates, Gameplay* game);
bool loadStructureTable(ObjectTemplate& templates);
// The same parsers over text already in memory (validator and fuzzing); fileName is for messages.
bool parseLevelTable(Level& level, const std::string& text, const char* fileName);
bool parseParticleTable(ObjectTemplate& templates, const std::string& text, const char* fileName);
bool parseStructureTable(ObjectTemplate& templates, const std::string& text, const char* fileName);
Particle* findParticleKind(ObjectTemplate& templates, int kind, int level);
Structure* findStructureKind(ObjectTemplate& templates, int kind, int level);
void reloadStructureGraphics(ObjectTemplate& templates);

// ---- Level images and terrain ----
// Loads level [zone][level]; false (with a message, world emptied) on a bad image or entry.
bool loadLevel(Level& level, int zone, int levelNumber);
// Same, with the image bytes given (validator, fuzzing). size must be kImageBytes.
bool loadLevelFromImage(Level& level, int zone, int levelNumber, const unsigned char* image, size_t size);
int pointInTerrain(Level& level, float x, float y);
int shapeInTerrain(Level& level, Structure& s);
void addRegionEdges(Gameplay& g, Region& region, int g_index);
void clearTerrain(Gameplay& g);

// ---- Bodies ----
void addParticleBody(Gameplay& g, Particle& p, int slot);
void removeParticle(Gameplay& g, int slot);
void releaseParticleLinks(Gameplay& g, int slot);
void addStructureBody(Gameplay& g, Structure& s, int slot);
void buildStructureShapes(Gameplay& g, Structure& s, int slot);
void removeStructure(Gameplay& g, int slot);
// First free slot from 1; -1 when the table is full (callers skip the action).
int findFreeParticleSlot(Gameplay& g);
int findFreeStructureSlot(Gameplay& g);
void growStructure(Gameplay& g, Structure& s, int slot);
void refreshStructureKinds(Gameplay& g);
int structureOverlaps(Gameplay& g, Structure& t);
float spawnAreaValue(Gameplay& g, int structureSlot);
void setShapeTag(cpShape* shape, int index, int role);
int shapeIndex(const cpShape* shape);
int shapeRole(const cpShape* shape);
void setShapeLayers(cpShape* shape, unsigned layers, unsigned group);

// ---- Physics copies ----
void copyBody(cpBody* dest, const cpBody* src);
// A new body of the source's kind (dynamic, kinematic or static) with its physical state.
cpBody* cloneBody(const cpBody* src);
// A new polygon shape on a new body, both built from the source's values. *newBody gets the body.
cpShape* copyShape(const cpShape* src, cpBody** newBody);

// ---- Life cycle ----
void copyStructure(Structure& dest, const Structure& tmpl);
void copyParticle(Particle& dest, const Particle& tmpl);
void releaseStructurePhysics(Structure& s);
void releaseParticlePhysics(Particle& p);
void computeBreakLimits(Structure& s);
void updateStructure(Structure& s, float dt);
void fireStructure(Structure& s);
void updateParticle(Particle& p, float dt);
// Output rate of a rate-driven spawner (the current event's spawn area holding it).
float spawnerRate(Gameplay& g, Structure& s);

// ---- Queues (bounded, without duplicates) ----
bool queueParticleRemoval(Gameplay& g, int slot);
bool queueStructureRemoval(Gameplay& g, int slot);
// A particle entering the world: copy of kind/level at a position with a velocity. Returns slot or -1.
int spawnParticle(Gameplay& g, int kind, int level, cpVect position, cpVect velocity);

// ---- Level flow ----
// First game frame: kinds, in-game panel, level. False when the level cannot be loaded.
bool prepareLevelObjects(Gameplay& g);
// One frame: requests, keys, the panel, the drawing hook, then as many fixed simulation steps
// of 1/60 s as the real time since the last frame asks for (at most kMaxTicksPerFrame).
int gameStep(Gameplay& g);
// Two steps a frame keep game time with real time down to 30 frames a second; more would make
// the frame after a slow one slower still (each step costs more time than it simulates when
// the machine is that slow), so beyond two the game slows instead.
constexpr int kMaxTicksPerFrame = 2;
// Adds realSeconds to the time owed to the simulation and takes the whole ticks due out of it;
// beyond kMaxTicksPerFrame the rest is dropped (the game slows rather than falling behind).
int simulationTicksDue(Gameplay& g, double realSeconds);
void setParticleCollisions(Gameplay& g, bool off);
void startLevel(Gameplay& g);
void saveStart(Gameplay& g);
void restoreStart(Gameplay& g);
void restartLevel(Gameplay& g);
void awardParticle(Gameplay& g, int kind);
int levelVerdict(Gameplay& g);
// The lives the panel shows: the count left, never below none. The count itself goes on below
// zero as more liquid gets out (a level is lost once it is negative), which is how the verdict
// tells a loss.
int livesShown(const Gameplay& g);
// Start button: started, snapshot, collisions on. False when already started.
bool startPlay(Gameplay& g);
// Advance one frame of 1/60 s of real time (headless driver): sets frameStart and runs gameStep.
int advanceFrame(Gameplay& g);

// How the physics space finds touching shapes: Chipmunk's bounding-box tree or its spatial
// hash, and the hash's cell size (level pixels) and number of cells. Read when a game state is
// built and each time a level starts; the defaults are what bench/liquid_core measures fastest
// for the game step.
enum class PhysicsIndex { BoundingBoxTree, SpatialHash };
extern PhysicsIndex physicsIndex;
struct SpatialHashSize {
  double cellPixels;
  int cells;
};
extern SpatialHashSize spatialHashSize;
// A click on a message: game time runs again, particles collide again.
void dismissMessage(Gameplay& g);

// ---- Collision rules ----
void initWorld(Gameplay* g, cpSpace* space);
// Deferred world changes queued by the rules, run after every physics sub-step.
void flushDeferred(Gameplay& g);

// ---- Building actions (shared by the in-game panel and the headless runner) ----
// Place kind (level 1) at a world point with an angle; returns the slot or -1 (refused, cue played).
int placeStructure(Gameplay& g, int kind, cpVect at, float angle, float scale = 1.22f);
// Upgrade, downgrade or sell the structure in slot; false when refused (inactive, flagged, queued
// for removal, no such level, too little money, table full).
int upgradeStructure(Gameplay& g, int slot);
int downgradeStructure(Gameplay& g, int slot);
bool sellStructure(Gameplay& g, int slot);
// True when the slot holds a structure that can be acted on (active and not queued for removal).
bool structureUsable(Gameplay& g, int slot);

// ---- PNG ----
unsigned decodePNG(std::vector<unsigned char>& out, unsigned long& width, unsigned long& height,
                   const unsigned char* data, size_t size, size_t maxOutputBytes = 256u << 20);
void loadFile(std::vector<unsigned char>& buffer, const std::string& fileName);
