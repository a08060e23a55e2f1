// The liquid game's state: the Gameplay record and every record hanging from it.
// Headless: OpenGL names are plain unsigned ints and drawing data opaque pointers, so the
// simulation runs and is tested without a window. The program fills GameHooks to draw,
// play sounds, load textures and models and drive its in-game menu.
#pragma once

#include <chipmunk/chipmunk.h>

#include <filesystem>
#include <string>

struct Gameplay;
struct Menu;      // title menus (program side)
struct Graphics;  // drawing state (program side)
struct GameMenu;  // in-game button panel (program side)

constexpr int kStructureSlots = 400;
constexpr int kParticleSlots = 3000;
constexpr int kZones = 10;
constexpr int kLevelsPerZone = 10;
constexpr int kMaxEvents = 20;
constexpr int kMaxSpawns = 20;
constexpr int kMaxHighlights = 20;
constexpr int kAllowedSlots = 256;
constexpr int kMaxRegions = 256;
constexpr int kMaxRegionPoints = 1000;
constexpr int kImageSide = 240;
constexpr int kImageBytes = kImageSide * kImageSide * 3;  // 172800
constexpr int kMaxExtraShapes = 10;

// Roles kept with every shape (beside the collision type).
enum ShapeRole { kRoleParticle = 0, kRoleStructure = 1, kRoleTerrain = 2 };

// The fields read for every drop on every step (the contact rules between touching drops, the
// per-tick pass over all drops) come first and fill the record's first cache line.
struct alignas(64) Particle {
  explicit Particle(Gameplay* game = nullptr);
  ~Particle();
  Particle(const Particle&) = delete;
  Particle& operator=(const Particle&) = delete;

  Gameplay* game = nullptr;
  cpBody* body = nullptr;
  bool alive = false;
  bool vanished = false;
  bool inSpace = false;
  bool bonded[4] = {false, false, false, false};
  int kind = 0;
  float mass = 0, temperature = 0, freezePoint = 0, boilPoint = 0, boilMargin = 0;
  float launchValue = 0;
  float auxB = 0;  // life time of short-lived kinds
  float crush = 0;  // squeeze felt from neighbours (stuck-in-terrain test)
  cpShape* shape = nullptr;
  int level = 0;
  std::string name;
  float density = 0, elasticity = 0, friction = 0, burstPoint = 0;
  float radiusInUse = 0;  // drawn between radius and radius + radiusSpread on entering the world
  float radius = 0, radiusSpread = 0, auxA = 0;
  cpVect position{0, 0};
  cpVect velocity{0, 0};
  unsigned texture = 0;
  std::string textureFile;
  int textureMode = 0, textureSize = 0, textureAlpha = 0;
  float colour[3] = {0, 0, 0};
  float auxC = 0;  // drawing alpha
  cpConstraint* joint[4] = {nullptr, nullptr, nullptr, nullptr};
  int bondPartner[4] = {0, 0, 0, 0};
  int bondSlot[4] = {0, 0, 0, 0};
  float sparkOffsets[8][2] = {};
  float sparkVectors[8][3] = {};
  // Run-time values of ours.
  cpVect force{0, 0};        // a force that keeps acting (re-applied on every sub-step)
  void* model = nullptr;     // drawing model (program side)
};

struct Structure {
  explicit Structure(Gameplay* game = nullptr);
  ~Structure();
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;

  Gameplay* game = nullptr;
  void* model = nullptr;
  void* modelLarge = nullptr;
  bool active = false;
  int kind = 0;
  int level = 0;
  std::string name, description;
  cpBody* body = nullptr;
  cpShape* shape = nullptr;
  cpShape* extraShapes[kMaxExtraShapes] = {};
  int extraShapeCount = 0;
  float copiedValue = 0;
  float valueA = 0, elasticity = 0, friction = 0;
  int price = 0, saleValue = 0;
  float heatPerContact = 0, energyPerUse = 0;
  int firedKind = 0;
  double copiedPair[2] = {0, 0};
  float factorA = 0, factorB = 0;
  float breakLimitA = 0, breakLimitB = 0;  // angle-blended pair of factorA/factorB
  float width = 0, height = 0, depth = 0;
  cpVect position{0, 0};
  cpVect anchor{0, 0};
  double anchorExtra = 0;
  int shapeType = 0;
  unsigned texture = 0;
  std::string textureFile;
  int textureMode = 0, textureSize = 0, textureAlpha = 0;
  std::string modelFile;
  int valueG = 0, rocks = 0, hits = 0, flashTimer = 0;
  bool invincible = false, unsellable = false, flagC = false, flagD = false;
  float energy = 0;
  bool used = false;
  bool levelPlaced = false;  // placed by the level image
  float buildValue = 0;
  int buildCountdown = 0;
  // Run-time values.
  float mass = 0;
  cpVect impulseSum{0, 0};
  cpVect pressure{0, 0};
  bool addedToSpace = false;
};

struct AllowedStructure {
  int kind = 0;
  int built = 0;
  int limit = 0;
};

struct SpawnArea {
  float x = 0, y = 0, radius = 0, value = 0;
};

struct LevelEvent {
  int time = 0;
  int started = 0;
  int spawnCount = 0;
  SpawnArea spawns[kMaxSpawns];
  bool pauses = false;
  std::string message;
  cpVect highlightPos[kMaxHighlights] = {};
  cpVect highlightSize[kMaxHighlights] = {};
  int highlightCount = 0;
};

struct LevelEntry {
  std::string description;
  int lives = 0, money = 0, ambientTemperature = 0, maxParticles = 0;
  float rewardFactor = 0;
  int difficulty = 0;
  int allowedCount = 0;
  AllowedStructure allowed[kAllowedSlots];
  float gravityFactor = 1;
  int maxUpgradeLevel = 0;
  int mode = 0;
  int eventCount = 0;
  LevelEvent events[kMaxEvents];
  bool defined = false;  // a record of "Level.txt" filled this entry
};

// One traced terrain region.
struct Region {
  cpBody* body = nullptr;
  cpShape* edges[kMaxRegionPoints] = {};
  cpVect points[kMaxRegionPoints + 1] = {};
  unsigned char pointFlags[kMaxRegionPoints + 1] = {};
  float normals[kMaxRegionPoints + 1][3] = {};
  cpVect segments[kMaxRegionPoints + 1] = {};
  float lengths[kMaxRegionPoints + 1] = {};
  cpVect anchor{0, 0};
  float minX = 100, minY = 100, maxX = -100, maxY = -100;
  int pointCount = 0;
  bool present = false;
  int collisionOffset = 0;
  float elasticity = 0.3f, friction = 0.4f;
  int edgeCount = 0;  // edges in the space
};

struct Level {
  explicit Level(Gameplay* game);
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  Gameplay* game = nullptr;
  unsigned char image[kImageBytes] = {};
  Region* regions = nullptr;  // kMaxRegions records once a level is loaded
  int regionCount = 0;
  int levelCount = 0;
  LevelEntry entries[kZones][kLevelsPerZone];
  int zone = 0;
  int level = 1;
  bool tableLoaded = false;  // "Level.txt" was read without error
};

struct ObjectTemplate {
  explicit ObjectTemplate(Gameplay* game);
  ~ObjectTemplate();
  ObjectTemplate(const ObjectTemplate&) = delete;
  ObjectTemplate& operator=(const ObjectTemplate&) = delete;

  Gameplay* game = nullptr;
  Structure* structureKinds = nullptr;  // kStructureSlots records
  int structureKindCount = 0;
  Particle* particleKinds = nullptr;  // kParticleSlots records
  int particleKindCount = 0;
};

// Options and level progress (read and written by the program's preferences file).
struct Preferences {
  int version = 1;
  int defaultsSet = 0;
  int fullScreen = 0;
  int resolution = 0;
  int windowSize[2] = {1024, 768};
  int spare = 0;
  int music = 4;
  int soundEffects = 4;
  int fsaa = 0;
  int vbl = 1;
  int shadows = 0;
  int levels[10][10] = {};  // 0 locked, 1 open, 2 completed
};

struct font_data {
  float h = 0;
  unsigned* textures = nullptr;
  unsigned list_base = 0;
};

// What the in-game button panel shares with the core (mode and selection of the panel).
struct BuildMenuState {
  int action = 0;     // pending button id, 0 none
  int mode = 0;       // 0 idle, 1 placing, 2 structure selected, 4 dragging the view
  int selection = 0;  // kind (mode 1), structure slot (mode 2), -1 none
};

// Calls from the core into the program. Every hook may stay null (headless use).
struct GameHooks {
  void (*playSound)(Gameplay& g, int cue) = nullptr;
  unsigned (*loadTexture)(Gameplay& g, const std::string& file, int size, int mode, int alpha) = nullptr;
  void* (*loadModel)(Gameplay& g, const std::string& file, float scale) = nullptr;
  void (*drawScene)(Gameplay& g) = nullptr;          // end of the game step (also fades)
  void (*setButtonVisible)(Gameplay& g, int id, bool visible) = nullptr;
  void (*createGameMenu)(Gameplay& g) = nullptr;     // first game frame
  void (*selectBuilding)(Gameplay& g) = nullptr;     // in-game panel, once per step
  void (*handleGameKeys)(Gameplay& g) = nullptr;     // per-step keys
  void (*levelWon)(Gameplay& g) = nullptr;           // unlock zones and write preferences
  void (*levelLoaded)(Gameplay& g) = nullptr;        // drop cached terrain drawings
  double (*elapsedSeconds)() = nullptr;              // toolkit clock for clockBase
};

struct Gameplay {
  // Headless construction: no texture or model is loaded unless hooks are given.
  // resourceDir empty = the platform's resource folder of the liquid game.
  explicit Gameplay(const std::filesystem::path& resourceDir = {}, const GameHooks& hooks = {});
  ~Gameplay();
  Gameplay(const Gameplay&) = delete;
  Gameplay& operator=(const Gameplay&) = delete;

  Structure** structures = nullptr;
  int structureCount = 0;
  Particle** particles = nullptr;
  int particleCount = 0;
  int liquidCount = 0;
  Level* level = nullptr;
  ObjectTemplate* objectTemplates = nullptr;
  Preferences preferences;
  Menu* menu = nullptr;
  cpSpace* space = nullptr;
  Graphics* graphics = nullptr;
  GameMenu* gameMenu = nullptr;
  font_data font;
  font_data font2;
  int stepResult = 1;
  float gravityUnit = 1.0f / 480;
  cpVect worldOrigin{-0.5, 1.0};
  cpVect pixelSize{0.00625, -0.008333334};
  float clockBase = 0;
  float waveClock = 0;
  float gameTime = 0;
  float wallClock = 0;
  float stepTime = 0;
  float frameTime = 0;
  // Real time not yet stepped by the fixed-step simulation (seconds).
  double tickDebt = 0;
  int measuredFps = 0;
  double frameStart = 0;
  double frameEnd = 0;
  bool paused = true;
  bool started = false;
  int eventIndex = 0;
  int particleRemovals[kParticleSlots] = {};
  int particleRemovalCount = 0;
  int structureRemovals[kStructureSlots] = {};
  int structureRemovalCount = 0;
  struct Contact {
    cpVect normal{0, 0};
    cpFloat impulse = 0;  // accumulated normal impulse
  };
  Contact* impactContacts = nullptr;  // kStructureSlots entries
  int impactStructures[kStructureSlots] = {};
  int impactCount = 0;
  int money = 0;
  int lives = 0;
  int zone = 1;
  int levelNumber = 2;
  int ambientTemperature = 0;
  int maxParticles = 0;
  float rewardFactor = 0;
  float rewardByKind[256] = {};
  bool lastSubstep = false;
  unsigned selectedStructure = 0;
  int menuRestorePending = 0;
  int savedMenuMode = 0;
  int savedMenuSelection = 0;
  int rotationChanged = 0;
  float rotationAngle = 0;
  unsigned terrainTextures[40] = {};
  std::string terrainTextureNames[40];
  int terrainTextureSizes[40] = {};
  unsigned imageTextures[8] = {};
  std::string imageTextureNames[8];
  int imageTextureSizes[8] = {};
  int imageTextureModes[8] = {};
  int imageTextureAlpha[8] = {};
  cpVect tiltLimit{38, 38};
  cpVect tilt{0, 0};
  bool tiltFrozen = false;
  int stuckCheckCursor = 0;
  int substeps = 3;
  int solverIterations = 2;
  bool messageShown = false;
  float messageTimer = 0;
  std::string message;
  // Why the last level that was asked for could not be loaded ("<file>: <problem>"); empty
  // after a good load.
  std::string loadProblem;
  bool physicsBusy = false;
  bool threadedPhysics = false;
  bool muteNextBuildSound = false;
  float gravityFactor = 1;
  bool gameMenuReady = false;
  bool eventSoundPlayed = false;
  int loseSoundPlayed = 0;
  bool restoreRequested = false;
  bool restartRequested = false;
  bool menuRequested = false;
  Structure** savedStructures = nullptr;
  Particle** savedParticles = nullptr;
  int savedMoney = 0;
  bool keys[500] = {};
  // Keys pressed since the game keys were last handled: a tap whose press and release both come
  // between two frames still acts once.
  bool keysTapped[500] = {};
  bool leftButton = false, rightButton = false, middleButton = false;
  // A right press since the game keys were last handled: a click shorter than a frame still
  // cancels.
  bool rightTapped = false;
  cpVect mouse{0, 0};
  cpVect mouseView{0, 0};
  cpVect windowSize{1024, 768};
  bool structureShadows = true, particleShadows = false, terrainShadows = true;
  bool drawStructures = true, drawParticles = true, drawTerrain = true;

  // Ours.
  GameHooks hooks;
  struct CoreInternals* internals = nullptr;  // deferred world changes, queue membership
  std::filesystem::path resourceDir;
  BuildMenuState buildMenu;
  bool tablesLoaded = false;    // the three tables were read without error
  int lastVerdict = 0;          // verdict printed at the end of the level (1 win, 0/-1/-2 lost), 0 while running
  bool levelOver = false;       // the end of the level was reached
  // End-of-level mark, kept outside the event table (the table may be full).
  int endHighlightCount = 0;
  cpVect endHighlightPos{0, 0};
  cpVect endHighlightSize{0, 0};

  // Current level entry (always inside the book).
  LevelEntry& entry();
  std::filesystem::path resourceFile(const std::string& name) const;
};

// Sound cue, through the program's hook.
void playSound(Gameplay& g, int cue);
