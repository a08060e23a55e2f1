// Keeping the space's contact records, and the index's records of overlapping boxes, in the order
// the step walks them.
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
//
// compactTreePairs does the same for the bounding-box tree's records of overlapping leaves. Every
// sub-step walks each leaf's list of them, leaf after leaf in the tree's order; they churn like
// the contact records (a leaf that moves out of its box drops all of its pairs and finds them
// again) and come from a pool that also hands back the last freed first.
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

using cptree::Tree;
using cptree::TreeNode;
using cptree::TreePair;

// The tree's class, to tell a tree from the other indexes.
const cpSpatialIndexClass* treeClass() {
  static const cpSpatialIndexClass* klass = [] {
    cpSpatialIndex* probe = cpBBTreeNew(nullptr, nullptr);
    const cpSpatialIndexClass* k = probe->klass;
    cpSpatialIndexFree(probe);
    return k;
  }();
  return klass;
}

Tree* treeOf(cpSpatialIndex* index) {
  return index && index->klass == treeClass() ? reinterpret_cast<Tree*>(index) : nullptr;
}

// The leaves of a tree, first child first (the order in which the step visits them).
void collectLeaves(const Tree* tree, std::vector<TreeNode*>& stack, std::vector<TreeNode*>& leaves) {
  if (!tree || !tree->root) return;
  stack.assign(1, tree->root);
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (node->obj) {
      leaves.push_back(node);
    } else {
      stack.push_back(node->children.b);
      stack.push_back(node->children.a);
    }
  }
}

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

int compactTreePairs(cpSpace* space, TreeScratch& scratch) {
  if (space->locked) return 0;
  Tree* tree = treeOf(space->dynamicShapes);
  if (!tree || !tree->root) return 0;
  // Pairs of a moving shape and a static one are also listed by the static tree's leaf.
  std::vector<TreeNode*>& leaves = scratch.leaves;
  leaves.clear();
  collectLeaves(tree, scratch.stack, leaves);
  collectLeaves(treeOf(space->staticShapes), scratch.stack, leaves);
  // Every pair as the moving leaves' lists give it (each pair at its first sighting), then any
  // listed by static leaves only. Each pair must turn up exactly twice, once in the list of each
  // of its leaves, or everything is left as it is.
  std::vector<TreePair*>& seen = scratch.seen;
  seen.clear();
  for (TreeNode* leaf : leaves)
    for (TreePair* pair = leaf->leaf.pairs; pair;) {
      seen.push_back(pair);
      if (pair->a.leaf == leaf) pair = pair->a.next;
      else if (pair->b.leaf == leaf) pair = pair->b.next;
      else return 0;
      if (seen.size() > 64 * (leaves.size() + 1024)) return 0;
    }
  std::vector<TreePair*>& slots = scratch.slots;
  slots = seen;
  std::sort(slots.begin(), slots.end());
  for (size_t k = 0; k < slots.size(); k += 2)
    if (k + 1 >= slots.size() || slots[k] != slots[k + 1] || (k + 2 < slots.size() && slots[k + 2] == slots[k])) return 0;
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  auto rank = [&slots](const TreePair* p) {
    return static_cast<size_t>(std::lower_bound(slots.begin(), slots.end(), p) - slots.begin());
  };
  // The new place of each pair, by the rank of its present address: the pairs keep the same set of
  // addresses (so the pool of free pairs is untouched), handed out in the order they are walked.
  std::vector<TreePair*>& to = scratch.to;
  to.assign(slots.size(), nullptr);
  std::vector<TreePair>& copies = scratch.copies;
  copies.clear();
  size_t next = 0;
  for (TreePair* pair : seen) {
    TreePair*& place = to[rank(pair)];
    if (place) continue;
    place = slots[next++];
    copies.push_back(*pair);
  }
  auto moved = [&](TreePair* p) { return p ? to[rank(p)] : nullptr; };
  for (TreePair& c : copies) {
    c.a.prev = moved(c.a.prev);
    c.a.next = moved(c.a.next);
    c.b.prev = moved(c.b.prev);
    c.b.next = moved(c.b.next);
  }
  for (TreeNode* leaf : leaves) leaf->leaf.pairs = moved(leaf->leaf.pairs);
  for (size_t k = 0; k < copies.size(); ++k) *slots[k] = copies[k];
  return static_cast<int>(copies.size());
}

}  // namespace liquid
