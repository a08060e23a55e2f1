// Keeping the space's contact records in the order the solver walks them.
//
// Chipmunk takes the record of a new touching pair (its arbiter) from a pool that hands back the
// most recently freed record first. In a pool of liquid, pairs of drops touch and part all the
// time, so after a while the records the solver walks one after the other lie scattered over the
// pool's memory and nearly every one of them is a cache miss; a settled pool of 3,000 drops then
// steps some 10 % slower than the same drops in a new space. compactContacts moves the records so
// that memory follows the solver's order again. It changes where the records are and nothing in
// them, so the simulation goes on exactly as it would have.
//
// This works on Chipmunk's own records (the 7.0.3 layout of chipmunk_structs.h and the hash set
// functions of chipmunk_private.h, as Debian ships them): every pointer to an arbiter lives in the
// space's list of touching pairs, its table of cached pairs, the bodies' lists of their arbiters
// and the arbiters' own links in those lists, and each of them is moved along.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "liquid/core/detail.h"

// Chipmunk's own header of its internals declares them without C linkage (chipmunk.h, already
// included, sets that up for itself).
extern "C" {
#include <chipmunk/chipmunk_private.h>
}

namespace liquid {

namespace {

// While the records are being moved, each old record holds the address it moves to in its user
// data (every record has been copied aside by then).
cpArbiter*& forward(cpArbiter* arb) { return *reinterpret_cast<cpArbiter**>(&arb->data); }

}  // namespace

void compactContacts(cpSpace* space, ContactScratch& scratch) {
  // Sleeping bodies keep arbiters in lists this does not follow; the game never lets bodies sleep.
  if (space->locked || space->sleepTimeThreshold != INFINITY) return;
  cpHashSet* cached = space->cachedArbiters;
  cpArray* touching = space->arbiters;
  std::vector<cpArbiter*>& slots = scratch.slots;
  std::vector<cpArbiter*>& order = scratch.order;
  // Every record in use is in the table of cached pairs; the touching ones are in space->arbiters
  // too. The new order: the touching pairs as the solver takes them, then the others.
  slots.clear();
  cpHashSetEach(
      cached,
      [](void* elt, void* data) { static_cast<std::vector<cpArbiter*>*>(data)->push_back(static_cast<cpArbiter*>(elt)); },
      &slots);
  std::sort(slots.begin(), slots.end());
  // The touching pairs are told apart by a mark in their user data (kept aside meanwhile); each of
  // them must be a cached pair listed once, or everything is left as it is.
  std::vector<cpDataPointer>& userData = scratch.userData;
  userData.resize(static_cast<size_t>(touching->num));
  auto* list = reinterpret_cast<cpArbiter**>(touching->arr);
  for (int i = 0; i < touching->num; ++i) userData[i] = list[i]->data;
  static char touchingMark;
  for (int i = 0; i < touching->num; ++i) list[i]->data = &touchingMark;
  std::vector<cpArbiter*>& others = scratch.others;
  others.clear();
  for (cpArbiter* arb : slots)
    if (arb->data != &touchingMark) others.push_back(arb);
  for (int i = 0; i < touching->num; ++i) list[i]->data = userData[i];
  if (slots.size() - others.size() != static_cast<size_t>(touching->num)) return;
  order.assign(list, list + touching->num);
  order.insert(order.end(), others.begin(), others.end());

  std::vector<cpArbiter>& copies = scratch.copies;
  copies.resize(order.size());
  for (size_t k = 0; k < order.size(); ++k) copies[k] = *order[k];
  for (size_t k = 0; k < order.size(); ++k) forward(order[k]) = slots[k];
  // Only touching pairs are linked into the bodies' lists (Chipmunk links them after each step and
  // unlinks them before the next), so every link leads to a record being moved.
  auto moved = [](cpArbiter* p) { return p ? forward(p) : nullptr; };
  for (cpArbiter& a : copies) {
    a.thread_a.next = moved(a.thread_a.next);
    a.thread_a.prev = moved(a.thread_a.prev);
    a.thread_b.next = moved(a.thread_b.next);
    a.thread_b.prev = moved(a.thread_b.prev);
  }
  for (int i = 0; i < touching->num; ++i) touching->arr[i] = moved(static_cast<cpArbiter*>(touching->arr[i]));
  // Bodies of each type are in one list; the space's own static body may or may not be listed.
  for (cpArray* bodies : {space->dynamicBodies, space->staticBodies})
    for (int i = 0; i < bodies->num; ++i) {
      auto* body = static_cast<cpBody*>(bodies->arr[i]);
      body->arbiterList = moved(body->arbiterList);
    }
  cpBody* own = space->staticBody;
  auto* staticList = reinterpret_cast<cpBody**>(space->staticBodies->arr);
  if (own && std::find(staticList, staticList + space->staticBodies->num, own) == staticList + space->staticBodies->num)
    own->arbiterList = moved(own->arbiterList);
  // The table is filled again with the moved records (its hash of a pair does not depend on where
  // the record is).
  cpHashSetFilter(cached, [](void*, void*) -> cpBool { return cpFalse; }, nullptr);
  for (size_t k = 0; k < copies.size(); ++k) *slots[k] = copies[k];
  for (cpArbiter* arb : slots) {
    const cpShape* pair[] = {arb->a, arb->b};
    cpHashSetInsert(cached, CP_HASH_PAIR(reinterpret_cast<cpHashValue>(arb->a), reinterpret_cast<cpHashValue>(arb->b)),
                    pair, [](const void*, void* data) -> void* { return data; }, arb);
  }
}

}  // namespace liquid
