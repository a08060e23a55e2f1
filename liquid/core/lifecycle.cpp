// Structures and particles: construction, copies from their kinds, per-frame updates, firing.
#include <cmath>
#include <cstdlib>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvScalar.h"

Particle::Particle(Gameplay* g) : game(g) {}

// Destroying a particle or structure releases its physics objects first.
Particle::~Particle() { releaseParticlePhysics(*this); }

Structure::Structure(Gameplay* g) : game(g) {}

Structure::~Structure() { releaseStructurePhysics(*this); }

// ---- physics copies: built from the source's values (bodies and shapes cannot be copied
// field by field safely: space links, ids and vertex arrays belong to the original) ----

void copyBody(cpBody* dest, const cpBody* src) {
  // Copies pose and motion from src onto dest; mass and moment are copied only between two dynamic
  // bodies, since static and kinematic bodies in Chipmunk take no mass.
  auto* s = const_cast<cpBody*>(src);
  if (cpBodyGetType(dest) == CP_BODY_TYPE_DYNAMIC && cpBodyGetType(s) == CP_BODY_TYPE_DYNAMIC) {
    cpBodySetMass(dest, cpBodyGetMass(s));
    cpBodySetMoment(dest, cpBodyGetMoment(s));
  }
  cpBodySetPosition(dest, cpBodyGetPosition(s));
  cpBodySetVelocity(dest, cpBodyGetVelocity(s));
  cpBodySetForce(dest, cpBodyGetForce(s));
  cpBodySetAngle(dest, cpBodyGetAngle(s));
  cpBodySetAngularVelocity(dest, cpBodyGetAngularVelocity(s));
  cpBodySetTorque(dest, cpBodyGetTorque(s));
}

// Makes a body of the source's type (dynamic ones start with its mass and moment) and copies its
// state. It is not added to any space, and the caller owns it.
cpBody* cloneBody(const cpBody* src) {
  auto* s = const_cast<cpBody*>(src);
  cpBody* b = nullptr;
  switch (cpBodyGetType(s)) {
    case CP_BODY_TYPE_DYNAMIC: b = cpBodyNew(cpBodyGetMass(s), cpBodyGetMoment(s)); break;
    case CP_BODY_TYPE_KINEMATIC: b = cpBodyNewKinematic(); break;
    default: b = cpBodyNewStatic(); break;
  }
  copyBody(b, s);
  return b;
}

namespace {
// A polygon of the source's vertices and settings on the given body.
cpShape* copyShapeOnto(const cpShape* src, cpBody* body) {
  // The source is read as a polygon, and vertices past 64 are dropped. User data is copied too, so
  // the copy carries the source's tag. The new shape is not added to any space.
  auto* s = const_cast<cpShape*>(src);
  int n = cpPolyShapeGetCount(s);
  cpVect verts[64];
  if (n > 64) n = 64;
  for (int i = 0; i < n; ++i) verts[i] = cpPolyShapeGetVert(s, i);
  cpShape* d = cpPolyShapeNewRaw(body, n, verts, cpPolyShapeGetRadius(s));
  cpShapeSetCollisionType(d, cpShapeGetCollisionType(s));
  cpShapeSetUserData(d, cpShapeGetUserData(s));
  cpShapeSetFilter(d, cpShapeGetFilter(s));
  cpShapeSetSurfaceVelocity(d, cpShapeGetSurfaceVelocity(s));
  cpShapeSetElasticity(d, cpShapeGetElasticity(s));
  cpShapeSetFriction(d, cpShapeGetFriction(s));
  return d;
}
}  // namespace

// Clones the shape's body and puts a polygon copy on it; the body is returned through newBody when
// that is non-null, otherwise it is reachable only via cpShapeGetBody.
cpShape* copyShape(const cpShape* src, cpBody** newBody) {
  cpBody* b = cloneBody(cpShapeGetBody(const_cast<cpShape*>(src)));
  if (newBody) *newBody = b;
  return copyShapeOnto(src, b);
}

void copyStructure(Structure& d, const Structure& t) {
  // d's existing body and shapes are released before their pointers are overwritten below.
  releaseStructurePhysics(d);
  d.game = t.game;
  d.active = t.active;
  d.kind = t.kind;
  d.level = t.level;
  // The copy gets its own body and main shape (the extra shapes are built again when the
  // copy enters the world).
  if (t.body) {
    d.body = cloneBody(t.body);
    if (t.shape) d.shape = copyShapeOnto(t.shape, d.body);
  }
  d.copiedValue = t.copiedValue;
  d.valueA = t.valueA;
  d.elasticity = t.elasticity;
  d.friction = t.friction;
  d.price = t.price;
  d.saleValue = t.saleValue;
  d.heatPerContact = t.heatPerContact;
  d.energyPerUse = t.energyPerUse;
  d.firedKind = t.firedKind;
  d.copiedPair[0] = t.copiedPair[0];
  d.copiedPair[1] = t.copiedPair[1];
  d.factorA = t.factorA;
  d.factorB = t.factorB;
  d.breakLimitA = t.breakLimitA;
  d.breakLimitB = t.breakLimitB;
  d.width = t.width;
  d.height = t.height;
  d.depth = t.depth;
  d.shapeType = t.shapeType;
  d.position = t.position;
  d.anchor = t.anchor;
  d.anchorExtra = t.anchorExtra;
  d.texture = t.texture;
  d.textureMode = t.textureMode;
  d.textureSize = t.textureSize;
  d.textureAlpha = t.textureAlpha;
  d.valueG = t.valueG;
  d.rocks = t.rocks;
  d.invincible = t.invincible;
  d.unsellable = t.unsellable;
  d.extraShapeCount = 0;  // extra shapes are built again when the copy enters the world
  d.model = t.model;
  d.modelLarge = t.modelLarge;
  d.name = t.name;
  d.description = t.description;
  // Run-time state starts fresh.
  d.hits = 0;
  d.flashTimer = 0;
  d.energy = 0;
  d.used = false;
  // levelPlaced is copied from t while the other run-time fields restart.
  d.levelPlaced = t.levelPlaced;
  d.buildValue = 0;
  d.buildCountdown = 0;
  d.impulseSum = cpvzero;
  d.pressure = cpvzero;
  d.mass = t.mass;
}

void copyParticle(Particle& d, const Particle& t) {
  // d's old physics is released first, and d ends with no body in a space (inSpace false) and no
  // bonds; addParticleBody builds them later.
  releaseParticlePhysics(d);
  d.game = t.game;
  d.kind = t.kind;
  d.level = t.level;
  d.name = t.name;
  // The body and circle shape are made when the copy enters the world (addParticleBody);
  // a copy of a live particle keeps where its body is and how it moves.
  d.density = t.density;
  d.mass = t.mass;
  d.elasticity = t.elasticity;
  d.friction = t.friction;
  d.temperature = t.temperature;
  d.freezePoint = t.freezePoint;
  d.boilPoint = t.boilPoint;
  d.boilMargin = t.boilMargin;
  d.burstPoint = t.burstPoint;
  d.radiusInUse = t.radiusInUse;
  d.radius = t.radius;
  d.radiusSpread = t.radiusSpread;
  d.auxA = t.auxA;
  d.position = t.position;
  d.velocity = t.velocity;
  // A template that is live in the space supplies its body's current position and velocity instead
  // of its stored fields.
  if (t.body && t.inSpace) {
    d.position = cpBodyGetPosition(t.body);
    d.velocity = cpBodyGetVelocity(t.body);
  }
  d.texture = t.texture;
  d.textureFile = t.textureFile;
  d.textureMode = t.textureMode;
  d.textureSize = t.textureSize;
  d.textureAlpha = t.textureAlpha;
  d.auxB = t.auxB;
  d.colour[0] = t.colour[0];
  d.colour[1] = t.colour[1];
  d.colour[2] = t.colour[2];
  d.auxC = t.auxC;
  d.inSpace = false;
  d.alive = t.alive;
  d.launchValue = t.launchValue;
  d.vanished = false;
  d.crush = 0;
  d.force = t.force;
  d.model = t.model;
  for (int j = 0; j < 4; ++j) {
    d.bonded[j] = false;
    d.joint[j] = nullptr;
    d.bondPartner[j] = 0;
    d.bondSlot[j] = 0;
  }
}

// c1 = cos²(a) and c2 = sin²(a), so at angle 0 the limits equal factorA and factorB, at π/2 they
// swap, and at π/4 both are the mean of the two factors.
void computeBreakLimits(Structure& s) {
  double a = s.body ? cpBodyGetAngle(s.body) : 0;
  double c1 = (std::cos(2 * a) + 1) / 2, c2 = (std::cos(2 * a + 3.1415926) + 1) / 2;
  s.breakLimitA = static_cast<float>(c2 * s.factorB + c1 * s.factorA);
  s.breakLimitB = static_cast<float>(c2 * s.factorA + c1 * s.factorB);
}

void updateStructure(Structure& s, float dt) {
  Gameplay& g = *s.game;
  s.energy += dt;
  // The body is put back on its anchor at every update, so collisions cannot move it.
  if (s.body && !cpveql(cpBodyGetPosition(s.body), s.anchor)) cpBodySetPosition(s.body, s.anchor);
  // Firing needs energy above energyPerUse, an energyPerUse above 0.01, finished construction and
  // a started level.
  if (s.energy > s.energyPerUse && s.energyPerUse > 0.01f && s.buildCountdown == 0 && g.started) {
    int k = s.kind;
    if ((k >= 200 && k <= 202) || (k >= 210 && k <= 212)) {
      float r = spawnerRate(g, s);
      if (r > 0.001f) {
        // Spawners pay energyPerUse / rate per shot: with energyPerUse 2 and rate 4, each shot
        // costs 0.5, so one fires about four times as often as a full-cost shot would allow.
        s.energy -= s.energyPerUse / r;
        fireStructure(s);
      } else {
        // A near-zero rate drains the energy, so nothing builds up while the rate is off.
        s.energy = 0;
      }
    } else if (k == 60 || k == 70 || k == 75 || k == 85 || k == 125) {
      s.energy = 0;
      fireStructure(s);
    }
  }
  if (s.used) {
    s.used = false;
    s.energy = 0;
  }
  // Kind 25 at level 1 turns with waveClock at 1.5 radians per unit, wrapped to [0, 2π), and holds
  // its angle while paused.
  if (s.kind == 25 && s.level == 1 && !g.paused && s.body) {
    cpBodySetAngle(s.body, std::fmod(1.5 * g.waveClock, 2 * M_PI));
  }
  if (s.buildCountdown > 0) {
    // was is the value before the decrement, so growth and sound happen only on the step from 1 to
    // 0, and only when buildValue is strictly between 1 and 5.
    int was = s.buildCountdown--;
    if (was == 1 && s.buildValue > 1.0f && s.buildValue < 5.0f) {
      int slot = -1;
      // The slot is found by pointer search; if the structure is not in the table, growth is
      // skipped but the sound still plays.
      for (int i = 0; i < kStructureSlots; ++i)
        if (g.structures[i] == &s) slot = i;
      if (slot >= 0) growStructure(g, s, slot);
      if (!g.muteNextBuildSound) {
        // In build menu mode 1 the sound follows the menu selection rather than the structure's
        // own kind; cue 25 is the default.
        int kind = g.buildMenu.mode == 1 ? g.buildMenu.selection : s.kind;
        int cue = 25;
        if (kind == 50 || kind == 51) cue = 29;
        else if (kind == 60) cue = 27;
        else if (kind == 70) cue = 30;
        else if (kind == 75) cue = 31;
        else if (kind == 120) cue = 26;
        else if (kind == 125) cue = 28;
        playSound(g, cue);
      }
      // The mute flag covers a single build completion.
      g.muteNextBuildSound = false;
    }
  }
  if (s.flashTimer > 0) {
    // On the last tick of a flash, the model and texture are restored from the kind's level-1
    // entry.
    if (s.flashTimer == 1) {
      if (Structure* k = findStructureKind(*g.objectTemplates, s.kind, 1)) {
        s.model = k->model;
        s.texture = k->texture;
      }
    }
    s.flashTimer--;
  }
}

namespace {
float rnd11() { return ZvRandPN(); }
float rnd01() { return ZvRandP(); }
}  // namespace

// Emits particles according to kind. Offsets and speeds are scaled by pixelSize (gx, gy), so the
// constants count image pixels, and they are rotated by the body's angle, which is taken as 0
// without a body.
void fireStructure(Structure& s) {
  Gameplay& g = *s.game;
  double a = s.body ? cpBodyGetAngle(s.body) : 0;
  double c = std::cos(a), sn = std::sin(a);
  double gx = g.pixelSize.x, gy = g.pixelSize.y;
  double x = s.position.x, y = s.position.y;
  // Returns nullptr when spawnParticle finds no slot, so the follow-up tweaks in each case are
  // skipped.
  auto emit = [&](int kind, int level, cpVect pos, cpVect vel) -> Particle* {
    int slot = spawnParticle(g, kind, level, pos, vel);
    return slot < 0 ? nullptr : g.particles[slot];
  };
  switch (s.kind) {
    case 60: {
      double h = s.height, q = std::sin(3 * g.gameTime);
      // Speed is 70 pixels along (−sn, c) plus a sideways sway of 12·sin(3·gameTime) along (c,
      // sn); the spawn point is 0.6 height along (sn, −c), and auxB varies by up to ±10%.
      cpVect v = cpv(12 * q * gx * c - 70 * gy * sn, 12 * q * gx * sn + 70 * gy * c);
      if (Particle* p = emit(200, s.level, cpv(x + 0.6 * h * sn, y - 0.6 * h * c), v)) p->auxB *= 1 + 0.1f * rnd11();
      break;
    }
    case 70: {
      double w = s.width;
      // The particle starts 0.6 width along the facing (c, sn), moving at 125 pixels along it,
      // with a constant force scaled by gravityFactor.
      if (Particle* p = emit(210, 1, cpv(x + 0.6 * w * c, y + 0.6 * w * sn), cpvmult(cpv(c, sn), 125 * gx)))
        liquid::setParticleForce(*p, cpv(0, -0.000055 * gy * g.gravityFactor));
      break;
    }
    case 75:
    case 85: {
      double spread = s.kind == 75 ? 6.6 : 10, across = s.kind == 75 ? 3 : 10, speed = s.kind == 75 ? 10 : 8;
      // Random draws go into named locals first: operands in one expression have unspecified
      // evaluation order, so this fixes the sequence in which random numbers are taken. Kind 75
      // uses a tighter spread and higher speed than kind 85, and emits kind 220 instead of 230.
      float r1 = rnd11(), r2 = rnd11(), r3 = rnd11(), r4 = rnd11();
      float r5 = rnd11(), r6 = rnd11(), r7 = rnd11(), r8 = rnd11();
      cpVect pos = cpv(x + spread * r1 * gx * c + across * r2 * gy * sn, y - across * r3 * gy + spread * r4 * gx * sn);
      cpVect v = cpv(speed * r5 * gx * c + speed * r6 * gy * sn, speed * r7 * gx * c + speed * r8 * gy * sn);
      emit(s.kind == 75 ? 220 : 230, 1, pos, v);
      break;
    }
    case 125: {
      float r1 = rnd11(), r2 = rnd11(), r3 = rnd11(), r4 = rnd11();
      // The kind-100 particle starts 4 to 6 pixels off along the local axes, moves at 33 pixels
      // along (sn, −c), and keeps a fifth of its auxB countdown.
      cpVect pos = cpv(x + 2 * r1 * gx * c + (2 * r2 + 4) * gy * sn, y - (2 * r3 + 4) * gy + 2 * r4 * gx * sn);
      if (Particle* p = emit(100, 1, pos, cpv(33 * gy * sn, -33 * gy * c))) {
        liquid::setParticleForce(*p, cpv(0, -0.0082 * gy * g.gravityFactor));
        p->auxB *= 0.2f;
      }
      break;
    }
    case 200:
    case 201:
    case 202: {
      float r0 = rnd11();
      cpVect pos = cpv(x + r0 * gx, y + 3 * gy);
      // A gravityFactor within ±0.001 counts as none; the particle then gets a random speed of up
      // to 40 pixels per axis and a small random constant force, and otherwise it drops from rest.
      bool floating = g.gravityFactor > -0.001f && g.gravityFactor < 0.001f;
      cpVect v = cpvzero;
      float r1 = 0, r2 = 0;
      if (floating) {
        r1 = rnd11();
        r2 = rnd11();
        v = cpv(40 * r1 * gx, 40 * r2 * gy);
      }
      if (Particle* p = emit(s.firedKind, 1, pos, v)) {
        if (floating) {
          float r3 = rnd11(), r4 = rnd11();
          liquid::setParticleForce(*p, cpv(0.0003 * r3 * gy, 0.0003 * r4 * gy));
        }
        p->temperature = static_cast<float>(g.ambientTemperature);
      }
      break;
    }
    case 210:
    case 211:
    case 212: {
      // Two particles appear up to 2 pixels either side in x and 6.5 pixels off in y, at rest and
      // at ambient temperature.
      cpVect p1 = cpv(x - 2 * rnd01() * gx, y + 6.5 * gy);
      cpVect p2 = cpv(x + 2 * rnd01() * gx, y + 6.5 * gy);
      if (Particle* p = emit(s.firedKind, 1, p1, cpvzero)) p->temperature = static_cast<float>(g.ambientTemperature);
      if (Particle* p = emit(s.firedKind, 1, p2, cpvzero)) p->temperature = static_cast<float>(g.ambientTemperature);
      break;
    }
    default: break;
  }
}

void updateParticle(Particle& p, float dt) {
  Gameplay& g = *p.game;
  if (p.launchValue > 0) {
    p.launchValue -= dt;
    // While launchValue is between 0 and 3, the shape's layers are set to 65535 on each update,
    // keeping its group.
    if (p.launchValue < 3.0f && p.shape) {
      unsigned group = static_cast<unsigned>(cpShapeGetFilter(p.shape).group);
      setShapeLayers(p.shape, 65535, group);
    }
  }
  if (p.kind == 100 && p.shape) {
    p.auxB -= dt;
    // For kind 100, auxB is a lifetime, and removal is queued once it goes negative; this runs
    // even while paused.
    if (p.auxB < 0) queueParticleRemoval(g, shapeIndex(p.shape));
    cpVect v = cpBodyGetVelocity(p.body);
    // Vertical velocity is clamped to at most −10 pixel heights per unit time.
    double cap = -10 * g.pixelSize.y;
    if (v.y > cap) cpBodySetVelocity(p.body, cpv(v.x, cap));
  }
  // Kinds 200, 210, 220 and 230 use the same countdown, but only while alive and not paused.
  if (p.alive && (p.kind == 200 || p.kind == 210 || p.kind == 220 || p.kind == 230) && !g.paused && p.shape) {
    p.auxB -= dt;
    if (p.auxB < 0) queueParticleRemoval(g, shapeIndex(p.shape));
  }
}
