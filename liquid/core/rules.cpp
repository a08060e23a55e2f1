// Collision rules of the liquid world: heat exchange, freezing, boiling, bursting, and what
// structures do to the particles that touch them. The rules run inside the physics step:
// world changes (new particles, links, removals) are queued and carried out after it.
#include <cstdio>
#include <cstring>

#include <chipmunk/chipmunk_structs.h>

#include "liquid/core/LiquidCore.h"
#include "liquid/core/detail.h"
#include "math/ZvScalar.h"

namespace {

using liquid::kParticleKinds;

// Arbiter user data: ask the post-solve pass to record this contact.
void* const kRecord = reinterpret_cast<void*>(1);

Particle* particleOf(Gameplay& g, cpShape* shape) {
  int i = shapeIndex(shape);
  if (i < 0 || i >= kParticleSlots) return nullptr;
  Particle* p = g.particles[i];
  return p->alive ? p : nullptr;
}

Structure* structureOf(Gameplay& g, cpShape* shape) {
  int i = shapeIndex(shape);
  if (i < 0 || i >= kStructureSlots) return nullptr;
  Structure* s = g.structures[i];
  return s->active ? s : nullptr;
}

int slotOf(cpShape* shape) { return shapeIndex(shape); }

void queueBolt(Gameplay& g, Particle& p, cpShape* shape) {
  if (p.kind == 210) queueParticleRemoval(g, slotOf(shape));
}

void recordContact(cpArbiter* arb, Particle& p) {
  if (p.kind != 210) cpArbiterSetUserData(arb, kRecord);
}

void pushParticle(Gameplay& g, int kind, int level, cpVect pos, cpVect vel, cpVect force = cpvzero,
                  float auxBScale = 1) {
  liquid::PendingParticle pp;
  pp.kind = kind;
  pp.level = level;
  pp.position = pos;
  pp.velocity = vel;
  pp.force = force;
  pp.auxBScale = auxBScale;
  liquid::queueParticle(g, pp);
}

float checkBoil(Gameplay& g, Particle& p, cpShape* shape) {
  float limit = p.boilPoint + p.boilMargin;
  if (p.temperature > limit && !p.vanished) {
    queueParticleRemoval(g, slotOf(shape));
    p.vanished = true;
    awardParticle(g, p.kind);
    pushParticle(g, 100, 1, cpBodyGetPosition(p.body), cpvzero,
                 cpv(0, -0.0023 * g.pixelSize.y * g.gravityFactor));
  }
  if (p.kind == 200 || p.kind == 210) queueParticleRemoval(g, slotOf(shape));
  return p.temperature - limit > 0 ? p.temperature - limit : 0;
}

float checkBurst(Gameplay& g, Particle& p, cpShape* shape) {
  if (p.temperature > p.burstPoint && !p.vanished) {
    queueParticleRemoval(g, slotOf(shape));
    p.vanished = true;
    awardParticle(g, p.kind);
    int pieces = 0, level = 1;
    if (p.kind == 10) pieces = 3 + (ZvRandP() < 0.5f ? 0 : 1), level = 2;
    else if (p.kind == 20) pieces = 2;
    cpVect at = cpBodyGetPosition(p.body);
    double gx = g.pixelSize.x, gy = g.pixelSize.y;
    for (int i = 0; i < pieces; ++i) {
      float r1 = ZvRandPN(), r2 = ZvRandP(), r3 = ZvRandPN(), r4 = ZvRandPN();
      cpVect pos = cpv(at.x + r1 * 5 * gx, at.y - (r2 * 5 - 0.8) * gy);
      cpVect vel = cpv(r3 * 10 * gx, (r4 * 10 + 1) * gy);
      pushParticle(g, 200, level, pos, vel, cpvzero, 2.5f);
    }
  }
  if (p.kind == 200 || p.kind == 210) queueParticleRemoval(g, slotOf(shape));
  float limit = p.boilPoint + p.boilMargin;
  return p.temperature - limit > 0 ? p.temperature - limit : 0;
}

bool bondedTo(const Particle& p, int other) {
  for (int j = 0; j < 4; ++j)
    if (p.bonded[j] && p.bondPartner[j] == other) return true;
  return false;
}

#define RULE(name) cpBool name(cpArbiter* arb, [[maybe_unused]] cpSpace* space, cpDataPointer data)
#define SETUP                                  \
  Gameplay& g = *static_cast<Gameplay*>(data); \
  cpArbiterSetUserData(arb, nullptr);          \
  CP_ARBITER_GET_SHAPES(arb, a, b);

// Heat exchange between two touching particles; freezing ones bond. p is the first kind of the
// pair as the table of rules lists it.
void mixParticles(Gameplay& g, cpShape* a, cpShape* b) {
  Particle* p = particleOf(g, a);
  Particle* q = particleOf(g, b);
  if (!p || !q) return;
  bool hot = q->kind == 200 || q->kind == 210;
  // Drops at one temperature, neither boiling nor both freezing, have nothing to exchange
  // (the usual case in a settled pool).
  if (!hot && p->temperature == q->temperature && p->temperature <= p->boilPoint + p->boilMargin &&
      q->temperature <= q->boilPoint + q->boilMargin &&
      !(p->freezePoint > p->temperature && q->freezePoint > q->temperature))
    return;
  float rate = 0.072f;
  if (hot) {
    q->temperature *= 0.82f;
    rate = 0.65f;
  }
  float m = (p->mass * p->temperature + q->temperature * q->mass) / (p->mass + q->mass) * rate;
  p->temperature = p->temperature * (1 - rate) + m;
  q->temperature = q->temperature * (1 - rate) + m;
  checkBoil(g, *p, a);
  checkBoil(g, *q, b);
  if (hot) return;
  int ps = slotOf(a), qs = slotOf(b);
  if (p->freezePoint > p->temperature && q->freezePoint > q->temperature && !bondedTo(*p, qs) && !bondedTo(*q, ps)) {
    int i = -1, j = -1;
    for (int k = 0; k < 4 && i < 0; ++k)
      if (!p->bonded[k]) i = k;
    for (int k = 0; k < 4 && j < 0; ++k)
      if (!q->bonded[k]) j = k;
    if (i < 0 || j < 0) return;
    p->bonded[i] = q->bonded[j] = true;
    p->bondPartner[i] = qs;
    p->bondSlot[i] = j;
    q->bondPartner[j] = ps;
    q->bondSlot[j] = i;
    liquid::queueBond(g, {ps, qs, i, j});
  }
}

// A hot particle against a cold one: both may burst.
void quenchParticles(Gameplay& g, cpShape* a, cpShape* b) {
  Particle* p = particleOf(g, a);
  Particle* q = particleOf(g, b);
  if (!p || !q) return;
  float f = p->kind == 20 ? 0.7f : p->kind == 10 ? 0.95f : 1.0f, rate = 0.6f;
  float m = (p->mass * p->temperature + f * q->temperature * q->mass) / (p->mass + q->mass) * rate;
  p->temperature = p->temperature * (1 - rate) + m;
  q->temperature = q->temperature * (1 - rate) + m;
  float ep = checkBurst(g, *p, a), eq = checkBurst(g, *q, b);
  p->temperature += eq;
  q->temperature += ep;
}

bool charged(const Structure& s) { return s.energy > s.energyPerUse && s.energyPerUse > 0.01f; }

RULE(heatParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  if (charged(*s)) {
    if (!(s->kind == 55 && p->temperature > 90)) {
      s->used = true;
      p->temperature += (p->kind == 0 ? 1.2f : 1.0f) * s->heatPerContact;
      checkBoil(g, *p, a);
    }
    if (p->kind == 30 && p->temperature > 550) p->temperature = 550;
  }
  recordContact(arb, *p);
  queueBolt(g, *p, a);
  return cpTrue;
}

RULE(chillParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  if (charged(*s)) {
    s->used = true;
    p->temperature += s->heatPerContact;
    checkBoil(g, *p, a);
    cpBodySetVelocity(p->body, cpvzero);
  }
  recordContact(arb, *p);
  queueBolt(g, *p, a);
  return cpTrue;
}

RULE(shootParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  if (g.paused || s->buildCountdown != 0 || !(charged(*s) && !s->used)) return cpTrue;
  if (p->bonded[0] || p->bonded[1] || p->bonded[2] || p->bonded[3]) {
    recordContact(arb, *p);
    queueBolt(g, *p, a);
    return cpTrue;
  }
  s->energy -= s->energyPerUse;
  s->used = true;
  double th = cpBodyGetAngle(s->body), d = ZvRandPN() * 5 + 15, gy = g.pixelSize.y;
  p->position = cpv(s->position.x + gy * d * std::sin(th), s->position.y - gy * d * std::cos(th));
  p->velocity = cpv(gy * 65 * std::sin(th), -gy * 65 * std::cos(th));
  cpBodySetPosition(p->body, p->position);
  cpBodySetVelocity(p->body, p->velocity);
  p->launchValue = 3.09f;
  setShapeLayers(a, 0, static_cast<unsigned>(cpShapeGetFilter(a).group));
  return cpTrue;
}

RULE(absorbParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  if (g.paused || s->buildCountdown != 0) return cpTrue;
  if (charged(*s) && !s->used) {
    s->energy -= s->energyPerUse;
    s->used = true;
    queueParticleRemoval(g, slotOf(a));
  }
  recordContact(arb, *p);
  queueBolt(g, *p, a);
  return cpTrue;
}

RULE(exitParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  // A particle is charged once, however many sub-steps it keeps touching the exit.
  if (!queueParticleRemoval(g, slotOf(a))) return cpTrue;
  liquid::chargeLife(g);
  playSound(g, 11);
  if (Structure* look = findStructureKind(*g.objectTemplates, s->kind, 2)) {
    s->model = look->modelLarge;
    s->texture = look->texture;
  }
  s->flashTimer = 60;
  return cpTrue;
}

RULE(kickParticle) {
  SETUP
  Particle* p = particleOf(g, a);
  Structure* s = structureOf(g, b);
  if (!p || !s) return cpTrue;
  if (g.paused || s->buildCountdown != 0) return cpTrue;
  float r1 = ZvRandPN(), r2 = ZvRandP();
  p->velocity = cpv(r1 * 18 * g.pixelSize.x, r2 * -27 * g.pixelSize.y);
  cpBodySetVelocity(p->body, p->velocity);
  recordContact(arb, *p);
  queueBolt(g, *p, a);
  return cpTrue;
}

RULE(touchStructure) {
  SETUP
  Particle* p = particleOf(g, a);
  if (!p || !structureOf(g, b)) return cpTrue;
  recordContact(arb, *p);
  queueBolt(g, *p, a);
  return cpTrue;
}

RULE(touchTerrain) {
  SETUP
  (void)b;
  if (Particle* p = particleOf(g, a)) queueBolt(g, *p, a);
  return cpTrue;
}

cpBool defaultRuleOn(Gameplay& g, cpShape* a, cpShape* b) {
  int ra = shapeRole(a), rb = shapeRole(b);
  int ia = shapeIndex(a), ib = shapeIndex(b);
  int sel = static_cast<int>(g.selectedStructure);
  bool concerns = (ra == kRoleStructure && rb == kRoleStructure && (ia == sel || ib == sel)) ||
                  (ra == kRoleStructure && ia == sel && rb == kRoleTerrain) ||
                  (rb == kRoleStructure && ib == sel && ra == kRoleTerrain);
  if (!concerns || sel <= 0 || sel >= kStructureSlots) return cpTrue;
  Structure& s = *g.structures[sel];
  if (!s.active) return cpTrue;
  if (g.menuRestorePending) {
    g.menuRestorePending = 0;
    if (queueStructureRemoval(g, sel)) {
      g.money += s.price;
      g.buildMenu.mode = g.savedMenuMode;
      g.buildMenu.selection = g.savedMenuSelection;
      playSound(g, 20);
    }
  }
  if (g.rotationChanged) {
    g.rotationChanged = 0;
    double turn = 2 * M_PI;
    double angle = std::fmod(static_cast<double>(g.rotationAngle), turn);
    cpBodySetAngle(s.body, angle);
    playSound(g, 21);
  }
  return cpTrue;
}

// The pre-solve of every contact: the rule for the pair of collision types, from the tables.
RULE(defaultRule) {
  Gameplay& g = *static_cast<Gameplay*>(data);
  CP_ARBITER_GET_SHAPES(arb, a, b);
  const cpCollisionType ta = a->type, tb = b->type;
  const int ia = liquid::typeSlot(ta), ib = liquid::typeSlot(tb);
  if (ia >= 0 && ib >= 0) {
    if (const std::uint8_t r = g.internals->ruleByTypes[ia * liquid::kTypeSlots + ib]) {
      const liquid::ContactRule& rule = g.internals->contactRules[r];
      // The shapes in the order the rule names their types, as Chipmunk orders them for a handler
      // of the pair (CP_ARBITER_GET_SHAPES, and the signs of the normal and the impulse).
      arb->swapped = ta != rule.typeA;
      return rule.rule(arb, space, data);
    }
  }
  if (ta < kParticleKinds && tb < kParticleKinds) {
    switch (g.internals->pairRules[ta * kParticleKinds + tb]) {
      case liquid::PairRule::None: break;
      case liquid::PairRule::Mix: mixParticles(g, a, b); break;
      case liquid::PairRule::MixReversed: mixParticles(g, b, a); break;
      case liquid::PairRule::Quench: quenchParticles(g, a, b); break;
      case liquid::PairRule::QuenchReversed: quenchParticles(g, b, a); break;
    }
    return cpTrue;
  }
  cpArbiterSetUserData(arb, nullptr);
  return defaultRuleOn(g, a, b);
}

RULE(batterStructure) {
  SETUP
  Structure* s = structureOf(g, a);
  if (s) {
    s->hits += 1;
    if (s->hits >= 61 && queueStructureRemoval(g, slotOf(a))) {
      playSound(g, 12);
      int n = s->rocks;
      s->rocks = 0;
      if (g.started && !g.paused && g.entry().mode != 2 && n > 0) {
        cpVect at = cpBodyGetPosition(s->body);
        double gx = g.pixelSize.x, gy = g.pixelSize.y;
        for (int i = 0; i < n; ++i) {
          std::printf("rocks = %d\n", n);
          float r1 = ZvRandPN(), r2 = ZvRandPN(), r3 = ZvRandPN(), r4 = ZvRandPN();
          pushParticle(g, 30, 1, cpv(at.x + r1 * 7 * gx, at.y - (r2 * 7 + 3) * gy),
                       cpv(r3 * 7 * gx, (r4 * 7 + 4) * gy));
        }
      }
    }
  }
  return defaultRuleOn(g, a, b);
}

void recordPost(cpArbiter* arb, cpSpace*, cpDataPointer data) {
  if (cpArbiterGetUserData(arb) != kRecord) return;
  Gameplay& g = *static_cast<Gameplay*>(data);
  if (!g.lastSubstep || g.impactCount >= kStructureSlots) return;
  CP_ARBITER_GET_SHAPES(arb, a, b);
  (void)a;
  int s = shapeIndex(b);
  if (s < 0 || s >= kStructureSlots) return;
  cpVect n = cpArbiterGetNormal(arb);
  g.impactContacts[g.impactCount].normal = n;
  g.impactContacts[g.impactCount].impulse = cpvdot(cpArbiterTotalImpulse(arb), n);
  g.impactStructures[g.impactCount] = s;
  g.impactCount++;
}

// A rule for the pair of collision types (a, b), a's shape first. A rule that records asks
// recordPost (the post-solve of every contact) for its contact by the arbiter's user data.
void add(Gameplay* g, cpSpace*, int a, int b, cpCollisionPreSolveFunc rule, bool = false) {
  CoreInternals& in = *g->internals;
  const int ia = liquid::typeSlot(static_cast<cpCollisionType>(a)), ib = liquid::typeSlot(static_cast<cpCollisionType>(b));
  if (ia < 0 || ib < 0) return;
  std::uint8_t& entry = in.ruleByTypes[ia * liquid::kTypeSlots + ib];
  if (entry == 0) {
    if (in.contactRules.size() >= 255) return;  // the table holds at most 255 rules
    in.contactRules.push_back({static_cast<cpCollisionType>(a), rule});
    entry = static_cast<std::uint8_t>(in.contactRules.size() - 1);
    in.ruleByTypes[ib * liquid::kTypeSlots + ia] = entry;
  } else {
    in.contactRules[entry].rule = rule;  // a pair given twice keeps its first order and its last rule
  }
}

void addPairRule(Gameplay& g, int a, int b, liquid::PairRule rule, liquid::PairRule reversed) {
  g.internals->pairRules[a * kParticleKinds + b] = rule;
  if (a != b) g.internals->pairRules[b * kParticleKinds + a] = reversed;
}

}  // namespace

void initWorld(Gameplay* g, cpSpace* space) {
  static const int mixPairs[][2] = {{0, 0},     {0, 10},    {10, 10},   {20, 20},   {20, 0},    {20, 10},
                                    {30, 0},    {30, 10},   {30, 20},   {30, 30},   {230, 0},   {230, 10},
                                    {230, 20},  {230, 30},  {230, 230}, {220, 0},   {0, 200},   {0, 210},
                                    {30, 200},  {30, 210},  {230, 200}, {230, 210}};
  // Particle against particle are the most frequent contacts by far (every drop of a pool touches
  // several others on every sub-step): their rules have a table and a path of their own.
  using liquid::PairRule;
  for (auto& p : mixPairs) addPairRule(*g, p[0], p[1], PairRule::Mix, PairRule::MixReversed);
  for (auto& p : {std::pair{20, 200}, {20, 210}, {10, 200}, {10, 210}})
    addPairRule(*g, p.first, p.second, PairRule::Quench, PairRule::QuenchReversed);
  const int heaters[] = {1050, 1051, 1080, 1055, 1056};
  for (int p : {0, 10, 20, 30})
    for (int t : heaters) add(g, space, p, t, heatParticle, true);
  for (int t : {1050, 1051, 1055, 1056}) add(g, space, 230, t, heatParticle, true);
  for (int p : {0, 10, 20, 30}) add(g, space, p, 1090, chillParticle, true);
  for (int p : {0, 10, 20}) add(g, space, p, 1100, shootParticle, true);
  for (int p : {0, 10, 20}) add(g, space, p, 1105, absorbParticle, true);
  for (int p : {0, 10, 20, 30}) add(g, space, p, 1000, exitParticle);
  for (int p : {10, 20}) add(g, space, p, 1120, kickParticle, true);
  for (int t : {1050, 1051, 1080, 1055, 1056, 1090, 1100, 1105, 1000, 1120}) add(g, space, 210, t, touchStructure, true);
  const int touched[] = {1010, 1020, 1011, 1025, 1030, 1070, 1075, 1085, 1125, 1060, 1200, 1201, 1202, 1210, 1211, 1212};
  for (int p : {0, 10, 20, 30, 210})
    for (int t : touched) add(g, space, p, t, touchStructure, true);
  for (int t : {1010, 1011, 1020, 1025, 1030, 1050, 1051, 1055, 1056, 1060, 1070, 1075, 1080, 1085, 1090, 1100, 1105,
                1120, 1125})
    add(g, space, t, 1025, batterStructure);
  add(g, space, 210, 2000, touchTerrain);
  // Every contact goes to the space's own default handler, which takes the rule from the tables
  // above. The space has no collision handlers and no wildcard handlers: for a pair with a handler
  // of its own Chipmunk looks up three handlers on every contact of every sub-step, and with
  // cpSpaceAddDefaultCollisionHandler (which switches wildcards on) it does so for every pair;
  // handlers of pairs of one type also all share the hash bin that every lookup of a
  // drop-against-drop contact walks. Begin and separate stay Chipmunk's do-nothing callbacks, which
  // is what its defaults came to with no wildcard handlers.
  space->defaultHandler.preSolveFunc = defaultRule;
  space->defaultHandler.postSolveFunc = recordPost;
  space->defaultHandler.userData = g;
}

namespace liquid {

void queueParticle(Gameplay& g, const PendingParticle& p) {
  if (g.internals->particles.size() < static_cast<size_t>(kParticleSlots)) g.internals->particles.push_back(p);
}

void queueBond(Gameplay& g, const PendingBond& b) { g.internals->bonds.push_back(b); }

void clearDeferred(Gameplay& g) {
  g.internals->particles.clear();
  g.internals->bonds.clear();
}

}  // namespace liquid

void flushDeferred(Gameplay& g) {
  CoreInternals& in = *g.internals;
  for (const liquid::PendingBond& b : in.bonds) {
    if (b.a <= 0 || b.b <= 0 || b.a >= kParticleSlots || b.b >= kParticleSlots) continue;
    Particle& p = *g.particles[b.a];
    Particle& q = *g.particles[b.b];
    if (!p.alive || !q.alive || !p.body || !q.body) continue;
    if (!p.bonded[b.slotA] || p.bondPartner[b.slotA] != b.b || !q.bonded[b.slotB] || q.bondPartner[b.slotB] != b.a)
      continue;
    if (p.joint[b.slotA]) continue;
    cpConstraint* j = cpPinJointNew(p.body, q.body, cpvzero, cpvzero);
    cpConstraintSetErrorBias(j, std::pow(1.0 - 0.4, 1.0 / ((1.0 / 60) / g.substeps)));
    cpSpaceAddConstraint(g.space, j);
    p.joint[b.slotA] = j;
    q.joint[b.slotB] = j;
  }
  in.bonds.clear();
  // New particles may queue nothing further here, so a plain pass is enough.
  std::vector<liquid::PendingParticle> pending;
  pending.swap(in.particles);
  for (const liquid::PendingParticle& pp : pending) {
    int slot = spawnParticle(g, pp.kind, pp.level, pp.position, pp.velocity);
    if (slot < 0) continue;
    Particle& p = *g.particles[slot];
    p.auxB *= pp.auxBScale;
    if (pp.force.x != 0 || pp.force.y != 0) liquid::setParticleForce(p, pp.force);
  }
}
