// Particles and structures in the physics space: bodies, shapes, links, slot searches, growth.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvScalar.h"

namespace {

// π/4. A particle's mass is its density times this times the square of its drawn radius, so
// density 2 and radius 3 give 2 × 0.785 × 9 ≈ 14.1.
constexpr float kQuarterPi = 0.78539815f;

// Velocity hook that setParticleForce installs. The body's user data must be its Particle; that
// particle's constant force is added to the force gathered this step, then Chipmunk's usual
// gravity and damping integration runs.
void forcedVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
  auto* p = static_cast<Particle*>(cpBodyGetUserData(body));
  if (p) cpBodySetForce(body, cpvadd(cpBodyGetForce(body), p->force));
  cpBodyUpdateVelocity(body, gravity, damping, dt);
}

// Builds a polygon of up to eight vertices, shifted by offset and with no rounding radius. The
// caller sets its material and adds it to the space.
cpShape* newPoly(cpBody* body, std::initializer_list<cpVect> verts, cpVect offset = cpvzero) {
  cpVect v[8];
  int n = 0;
  for (cpVect p : verts) v[n++] = p;
  return cpPolyShapeNew(body, n, v, cpTransformTranslate(offset), 0);
}

// Takes the shape out of whatever space holds it before freeing it, then nulls the caller's
// pointer, so a second call does nothing and a shape never added is simply freed.
void dropShape(cpShape*& shape) {
  if (!shape) return;
  if (cpSpace* sp = cpShapeGetSpace(shape)) cpSpaceRemoveShape(sp, shape);
  cpShapeFree(shape);
  shape = nullptr;
}

// Counterpart of dropShape for bodies. The body's shapes are dropped before it by both release
// functions below.
void dropBody(cpBody*& body) {
  if (!body) return;
  if (cpSpace* sp = cpBodyGetSpace(body)) cpSpaceRemoveBody(sp, body);
  cpBodyFree(body);
  body = nullptr;
}

}  // namespace

namespace liquid {

// Stores the force. When a body exists, it also points the body's user data at p and installs
// forcedVelocity. Without a body only the field changes, and addParticleBody installs the hook
// later when the force is non-zero.
void setParticleForce(Particle& p, cpVect force) {
  p.force = force;
  if (p.body) {
    cpBodySetUserData(p.body, &p);
    cpBodySetVelocityUpdateFunc(p.body, forcedVelocity);
  }
}

}  // namespace liquid

// Packs the role into bits 32 to 39 and the index into the low 32 bits of the user data. Index 7
// with role 2 gives 0x200000007. Index -1 keeps all low bits set, so shapeIndex returns -1 again.
void setShapeTag(cpShape* shape, int index, int role) {
  auto packed = (static_cast<uintptr_t>(role & 0xff) << 32) | static_cast<uint32_t>(index);
  cpShapeSetUserData(shape, reinterpret_cast<cpDataPointer>(packed));
}

// Reads the low 32 bits back as a signed int, undoing setShapeTag.
int shapeIndex(const cpShape* shape) {
  auto packed = reinterpret_cast<uintptr_t>(cpShapeGetUserData(shape));
  return static_cast<int32_t>(static_cast<uint32_t>(packed & 0xffffffffu));
}

int shapeRole(const cpShape* shape) {
  auto packed = reinterpret_cast<uintptr_t>(cpShapeGetUserData(shape));
  return static_cast<int>((packed >> 32) & 0xff);
}

// Uses one mask as both category and collision mask. In Chipmunk, shapes that share a non-zero
// group never collide with each other.
void setShapeLayers(cpShape* shape, unsigned layers, unsigned group) {
  cpShapeSetFilter(shape, cpShapeFilterNew(group, layers, layers));
}

// The shape goes before the body it hangs on.
void releaseParticlePhysics(Particle& p) {
  dropShape(p.shape);
  dropBody(p.body);
  p.inSpace = false;
}

void releaseStructurePhysics(Structure& s) {
  for (int i = 0; i < kMaxExtraShapes; ++i) dropShape(s.extraShapes[i]);
  dropShape(s.shape);
  dropBody(s.body);
  s.addedToSpace = false;
}

void addParticleBody(Gameplay& g, Particle& p, int slot) {
  // Any earlier body and shape are freed first, so this can rebuild a particle that is already in
  // the space.
  releaseParticlePhysics(p);
  float r = ZvRandP();
  // The drawn radius is the base radius plus radiusSpread scaled by a ZvRandP draw, so particles
  // of one kind differ in size.
  p.radiusInUse = r * p.radiusSpread + p.radius;
  p.mass = p.density * kQuarterPi * p.radiusInUse * p.radiusInUse;
  cpFloat moment = cpMomentForCircle(p.mass, 0, p.radiusInUse, cpvzero);
  p.body = cpBodyNew(p.mass, moment);
  float s1 = ZvRandPN();
  cpBodySetUserData(p.body, &p);
  // Scales the position about the origin by 1 plus a thousandth of a ZvRandPN draw. With a draw of
  // 0.5, (500, 300) lands at (500.25, 300.15).
  cpBodySetPosition(p.body, cpvmult(p.position, 1 + 0.001 * s1));
  cpBodySetVelocity(p.body, p.velocity);
  cpSpaceAddBody(g.space, p.body);
  p.shape = cpCircleShapeNew(p.body, p.radiusInUse, cpvzero);
  setShapeTag(p.shape, slot, kRoleParticle);
  cpShapeSetElasticity(p.shape, p.elasticity);
  cpShapeSetFriction(p.shape, p.friction);
  // Particles use their kind as the collision type; structures use 1000 plus their kind.
  cpShapeSetCollisionType(p.shape, static_cast<cpCollisionType>(p.kind));
  cpSpaceAddShape(g.space, p.shape);
  // Kind 200 resets its eight spark tracks: offsets to zero, a fixed first component, and small
  // random others.
  if (p.kind == 200)
    for (int i = 0; i < 8; ++i) {
      p.sparkOffsets[i][0] = p.sparkOffsets[i][1] = 0;
      p.sparkVectors[i][0] = 0.04f;
      p.sparkVectors[i][1] = 0.009f * ZvRandP();
      p.sparkVectors[i][2] = 0.005f * ZvRandP();
    }
  // These kinds share group 2, so they pass through one another while still colliding with
  // everything else.
  if (p.kind == 100 || p.kind == 200 || p.kind == 210 || p.kind == 220 || p.kind == 230)
    setShapeLayers(p.shape, CP_ALL_CATEGORIES, 2);
  // Takes the model of the structure template of kind 250, level 1, when the templates hold one.
  if (Structure* model = findStructureKind(*g.objectTemplates, 250, 1)) p.model = model->model;
  if (p.force.x != 0 || p.force.y != 0) liquid::setParticleForce(p, p.force);
  p.inSpace = true;
  // Counted on every call; removeParticle takes one off.
  g.particleCount += 1;
}

// Cuts up to four bonds of the particle in slot, freeing each joint once from this side.
void releaseParticleLinks(Gameplay& g, int slot) {
  if (slot < 0 || slot >= kParticleSlots) return;
  Particle& p = *g.particles[slot];
  for (int j = 0; j < 4; ++j) {
    if (!p.bonded[j]) continue;
    if (p.joint[j]) {
      cpConstraint* joint = p.joint[j];
      if (cpSpace* sp = cpConstraintGetSpace(joint)) cpSpaceRemoveConstraint(sp, joint);
      cpConstraintFree(joint);
    }
    int other = p.bondPartner[j], os = p.bondSlot[j];
    if (other >= 0 && other < kParticleSlots && os >= 0 && os < 4) {
      Particle& q = *g.particles[other];
      // The partner's side is cleared only while it still names this slot, so a reused bond
      // survives. Its joint pointer is nulled rather than freed because the joint was just freed
      // above.
      if (q.bonded[os] && q.bondPartner[os] == slot) {
        q.bonded[os] = false;
        q.joint[os] = nullptr;
        q.bondPartner[os] = 0;
        q.bondSlot[os] = 0;
      }
    }
    p.bonded[j] = false;
    p.joint[j] = nullptr;
    p.bondPartner[j] = 0;
    p.bondSlot[j] = 0;
  }
}

void removeParticle(Gameplay& g, int slot) {
  if (slot < 0 || slot >= kParticleSlots) return;
  Particle& p = *g.particles[slot];
  // Dead slots are skipped, so a second removal cannot lower particleCount twice.
  if (!p.alive) return;
  // Bonds go before the physics, so joints are removed while the bodies they join still exist.
  releaseParticleLinks(g, slot);
  releaseParticlePhysics(p);
  p.alive = false;
  p.force = cpvzero;
  g.particleCount -= 1;
}

// Rebuilds the main shape and the extras on s.body for its shapeType. With slot -1 the shapes are
// tagged -1 and the extras stay out of the space.
void buildStructureShapes(Gameplay& g, Structure& s, int slot) {
  float w = s.width, h = s.height;
  for (int i = 0; i < kMaxExtraShapes; ++i) dropShape(s.extraShapes[i]);
  s.extraShapeCount = 0;
  dropShape(s.shape);
  cpBody* b = s.body;
  auto box = [&] { return newPoly(b, {cpv(-w / 2, -h / 2), cpv(-w / 2, h / 2), cpv(w / 2, h / 2), cpv(w / 2, -h / 2)}); };
  // Extras get their material, tag and collision type here and enter the space at once with fresh
  // bounds. The main shape gets these from addStructureBody.
  auto extra = [&](cpShape* shape) {
    cpShapeSetElasticity(shape, s.elasticity);
    cpShapeSetFriction(shape, s.friction);
    setShapeTag(shape, slot == -1 ? -1 : slot, kRoleStructure);
    cpShapeSetCollisionType(shape, static_cast<cpCollisionType>(1000 + s.kind));
    s.extraShapes[s.extraShapeCount++] = shape;
    if (slot != -1) {
      cpSpaceAddShape(g.space, shape);
      cpShapeCacheBB(shape);
    }
  };
  switch (s.shapeType) {
    case 3:
      // Triangle with its apex up, raised by h/2.8; with h = 28 it rises by 10.
      s.shape = newPoly(b, {cpv(-w / 2, -h / 2), cpv(0, h / 2), cpv(w / 2, -h / 2)}, cpv(0, h / 2.8));
      break;
    case 4:
      s.shape = box();
      // Box plus a post half as wide, reaching from h/2 up to 2h.
      extra(newPoly(b, {cpv(-w / 4, h / 2), cpv(-w / 4, 2 * h), cpv(w / 4, 2 * h), cpv(w / 4, h / 2)}));
      break;
    case 5:
      // Box whose bottom edge sits on the body's origin.
      s.shape = newPoly(b, {cpv(-w / 2, 0), cpv(-w / 2, h), cpv(w / 2, h), cpv(w / 2, 0)});
      break;
    case 10:
      s.shape = newPoly(b, {cpv(w / 2, -h / 2), cpv(w / 2, h / 2), cpv(4 * w / 7, h / 2), cpv(4 * w / 7, -h / 2)});
      // Six slats for v = -5, -3, …, 5, each w/14 wide with gaps between them. With w = 14 they
      // span -5..-4, -3..-2 up to 5..6. The main shape is the strip from w/2 to 4w/7.
      for (int v = -5; v <= 5; v += 2)
        extra(newPoly(b, {cpv(v * w / 14, -h / 2), cpv(v * w / 14, h / 2), cpv((v + 1) * w / 14, h / 2),
                          cpv((v + 1) * w / 14, -h / 2)}));
      break;
    case 11:
      // Main shape is a thin bar over the top sixth; the extra is the matching bottom bar, leaving
      // the middle open.
      s.shape = newPoly(b, {cpv(-w / 2, h / 3), cpv(-w / 2, h / 2), cpv(w / 2, h / 2), cpv(w / 2, h / 3)});
      extra(newPoly(b, {cpv(-w / 2, -h / 2), cpv(-w / 2, -h / 3), cpv(w / 2, -h / 3), cpv(w / 2, -h / 2)}));
      break;
    default:  // 0, and the types that keep the kind's plain box
      s.shape = box();
      break;
  }
  setShapeTag(s.shape, slot, kRoleStructure);
}

void addStructureBody(Gameplay& g, Structure& s, int slot) {
  // Mass is area times valueA: a rectangle for type 1 and an ellipse (π/4·w·h) for type 0. With w
  // 20, h 10 and valueA 1 this gives 200 and about 157. Other types keep their mass.
  if (s.shapeType == 1) s.mass = s.width * s.height * s.valueA;
  else if (s.shapeType == 0) s.mass = 0.78539815f * s.width * s.height * s.valueA;
  releaseStructurePhysics(s);
  // Structures never move under the physics: a kinematic body, pinned to its anchor.
  s.body = cpBodyNewKinematic();
  cpBodySetPosition(s.body, s.position);
  cpBodySetAngularVelocity(s.body, 0);
  cpSpaceAddBody(g.space, s.body);
  s.anchor = s.position;
  // Each size is scaled by 1 plus a hundredth of a ZvRandPN draw. The jitter applies to the
  // current size, so rebuilding the same structure compounds it.
  s.height *= 1 + 0.01f * ZvRandPN();
  s.width *= 1 + 0.01f * ZvRandPN();
  s.depth *= 1 + 0.01f * ZvRandPN();
  buildStructureShapes(g, s, slot);
  cpShapeSetElasticity(s.shape, s.elasticity);
  cpShapeSetFriction(s.shape, s.friction);
  setShapeTag(s.shape, slot, kRoleStructure);
  cpShapeSetCollisionType(s.shape, static_cast<cpCollisionType>(1000 + s.kind));
  s.buildCountdown = 0;
  cpSpaceAddShape(g.space, s.shape);
  // Bounds are cached now, so structureOverlaps sees the new shape before the next step.
  cpShapeCacheBB(s.shape);
  s.addedToSpace = true;
}

void removeStructure(Gameplay& g, int slot) {
  if (slot < 0 || slot >= kStructureSlots) return;
  Structure& s = *g.structures[slot];
  if (!s.active) return;
  releaseStructurePhysics(s);
  Structure* kind = findStructureKind(*g.objectTemplates, s.kind, s.level);
  // The allowance index is the template's kind field, range-checked, and the count is clamped at
  // zero.
  if (kind && kind->kind >= 0 && kind->kind < kAllowedSlots) {
    AllowedStructure& a = g.entry().allowed[kind->kind];
    a.built -= 1;
    if (a.built < 0) a.built = 0;
  }
  s.active = false;
  g.structureCount -= 1;
  // A build menu in mode 2 that selects this slot is closed.
  if (g.buildMenu.mode == 2 && g.buildMenu.selection == slot) {
    g.buildMenu.mode = 0;
    g.buildMenu.selection = -1;
  }
}

// Slot 0 is never handed out.
int findFreeParticleSlot(Gameplay& g) {
  for (int i = 1; i < kParticleSlots; ++i)
    if (!g.particles[i]->alive) return i;
  return -1;
}

int findFreeStructureSlot(Gameplay& g) {
  for (int i = 1; i < kStructureSlots; ++i)
    if (!g.structures[i]->active) return i;
  return -1;
}

// Replaces s with a copy of its kind record, scaled by buildValue, in a free slot. s is only
// queued for removal, so it stays live until the queue runs.
void growStructure(Gameplay& g, Structure& s, int slot) {
  Structure* kind = findStructureKind(*g.objectTemplates, s.kind, s.level);
  int n = findFreeStructureSlot(g);
  if (!kind || n < 0) {
    s.buildValue = 0;  // no room to grow: the structure stays as it is
    return;
  }
  queueStructureRemoval(g, slot);
  Structure& t = *g.structures[n];
  copyStructure(t, *kind);
  t.active = true;
  t.position = s.position;
  // A template width of 20 with buildValue 1.22 gives 24.4, before addStructureBody's jitter.
  t.width *= s.buildValue;
  t.height *= s.buildValue;
  s.buildValue = 0;
  std::printf("grow %d\tat %f\t%f\n", slot, t.position.x, t.position.y);
  t.factorA = s.factorA;
  t.factorB = s.factorB;
  addStructureBody(g, t, n);
  // The old body still exists here, because removal is only queued.
  cpBodySetAngle(t.body, s.body ? cpBodyGetAngle(s.body) : 0);
  cpShapeCacheBB(t.shape);
  for (int i = 0; i < t.extraShapeCount; ++i) cpShapeCacheBB(t.extraShapes[i]);
  g.structureCount += 1;
  if (g.buildMenu.mode == 2) g.buildMenu.selection = n;
  // The model slots swap: the new structure shows the old one's modelLarge, and its template model
  // moves into modelLarge.
  void* m = t.model;
  t.model = s.modelLarge;
  t.modelLarge = m;
  if (t.kind >= 0 && t.kind < kAllowedSlots) g.entry().allowed[t.kind].built += 1;
  // The selection follows the structure to its new slot.
  if (g.selectedStructure == static_cast<unsigned>(slot)) g.selectedStructure = n;
}

// Copies model, large model and texture from the current kind records; structures without a
// matching record keep theirs.
void refreshStructureKinds(Gameplay& g) {
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active) continue;
    if (Structure* k = findStructureKind(*g.objectTemplates, s.kind, s.level)) {
      s.model = k->model;
      s.modelLarge = k->modelLarge;
      s.texture = k->texture;
    }
  }
}

namespace {
// Closed boxes: touching edges count, so r = 10 against l = 10 overlaps.
bool boxesOverlap(cpBB a, cpBB b) { return a.r >= b.l && b.r >= a.l && a.t >= b.b && b.t >= a.b; }
}  // namespace

// Returns 1 at the first cached bounding box of t that touches another active structure's. Each
// main shape is compared with the other main shape and with the other's extras; extras are never
// compared with extras.
int structureOverlaps(Gameplay& g, Structure& t) {
  if (!t.shape) return 0;
  cpBB tb = cpShapeGetBB(t.shape);
  for (int i = 0; i < kStructureSlots; ++i) {
    Structure& s = *g.structures[i];
    if (!s.active || &s == &t || !s.shape) continue;
    cpBB sb = cpShapeGetBB(s.shape);
    if (boxesOverlap(tb, sb)) return 1;
    for (int k = 0; k < s.extraShapeCount; ++k)
      if (boxesOverlap(cpShapeGetBB(s.extraShapes[k]), tb)) return 1;
    for (int k = 0; k < t.extraShapeCount; ++k)
      if (boxesOverlap(cpShapeGetBB(t.extraShapes[k]), sb)) return 1;
  }
  return 0;
}

namespace {
// Value of the first spawn area of the current event whose circle holds the point; 0 without a
// valid event or a match.
float spawnValueAt(Gameplay& g, cpVect at) {
  LevelEntry& e = g.entry();
  if (g.eventIndex < 0 || g.eventIndex >= e.eventCount) return 0;
  const LevelEvent& ev = e.events[g.eventIndex];
  for (int k = 0; k < ev.spawnCount && k < kMaxSpawns; ++k) {
    const SpawnArea& a = ev.spawns[k];
    double dx = a.x - at.x, dy = a.y - at.y;
    // The boundary is excluded. For an area at (100,100) with radius 10, the point (106,108) gives
    // 36 + 64 = 100, which is not below 100, so it scores 0.
    if (static_cast<double>(a.radius) * a.radius > dx * dx + dy * dy) return a.value;
  }
  return 0;
}
}  // namespace

float spawnAreaValue(Gameplay& g, int structureSlot) {
  if (structureSlot < 0 || structureSlot >= kStructureSlots) return 0;
  Structure& s = *g.structures[structureSlot];
  // Prefers the live body position over the stored one.
  return spawnValueAt(g, s.body ? cpBodyGetPosition(s.body) : s.position);
}

float spawnerRate(Gameplay& g, Structure& s) { return spawnValueAt(g, s.body ? cpBodyGetPosition(s.body) : s.position); }

bool queueParticleRemoval(Gameplay& g, int slot) {
  if (slot < 0 || slot >= kParticleSlots) return false;
  // The flag array keeps each slot in the list at most once. Returns false when the slot is
  // already queued or the list is full.
  if (g.internals->queuedParticle[slot] || g.particleRemovalCount >= kParticleSlots) return false;
  g.internals->queuedParticle[slot] = true;
  g.particleRemovals[g.particleRemovalCount++] = slot;
  return true;
}

bool queueStructureRemoval(Gameplay& g, int slot) {
  if (slot < 0 || slot >= kStructureSlots) return false;
  if (g.internals->queuedStructure[slot] || g.structureRemovalCount >= kStructureSlots) return false;
  g.internals->queuedStructure[slot] = true;
  g.structureRemovals[g.structureRemovalCount++] = slot;
  return true;
}

// Returns -1, changing nothing, when kind/level has no template or no slot is free.
int spawnParticle(Gameplay& g, int kind, int level, cpVect position, cpVect velocity) {
  Particle* tmpl = findParticleKind(*g.objectTemplates, kind, level);
  if (!tmpl) return -1;
  int slot = findFreeParticleSlot(g);
  if (slot < 0) return -1;
  Particle& p = *g.particles[slot];
  copyParticle(p, *tmpl);
  p.alive = true;
  p.position = position;
  p.velocity = velocity;
  addParticleBody(g, p, slot);
  cpBodySetVelocity(p.body, velocity);
  return slot;
}
