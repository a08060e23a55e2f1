// Keeping the space's contact records, and the bounding-box tree's nodes and records of
// overlapping boxes, in the order the step walks them.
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
// again) and come from a pool that also hands back the last freed first. compactTreeNodes moves
// the tree's nodes into the order of the walk over the whole tree, which keeps its shape; its set
// of leaves, which the step also walks, keeps its order. The bins of the space's and the tree's hash
// sets are moved into the order they are used in as well (compactBins). The structures of the tree
// and the hash sets are private to Chipmunk: cptree.h gives their 7.0.3 layout.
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

using cptree::HashSet;
using cptree::SetBin;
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

// Moves a hash set's bins (Chipmunk's records of one element each, chained per slot of the table)
// so that they lie in memory in the order of their elements' addresses (byElement) or in the
// order the set is walked. The chains keep their order: only where the bins lie changes.
void compactBins(cpHashSet* hashSet, bool byElement, BinScratch& s) {
  auto* set = reinterpret_cast<HashSet*>(hashSet);
  s.bins.clear();
  for (unsigned int i = 0; i < set->size; ++i)
    for (SetBin* bin = set->table[i]; bin; bin = bin->next) {
      if (s.bins.size() >= set->entries) return;
      s.bins.push_back(bin);
    }
  if (s.bins.size() != set->entries) return;
  s.order = s.bins;
  if (byElement) std::sort(s.order.begin(), s.order.end(), [](const SetBin* x, const SetBin* y) { return x->elt < y->elt; });
  s.slots = s.bins;
  std::sort(s.slots.begin(), s.slots.end());
  // The k-th bin in the new order takes the k-th lowest address; once every bin is copied aside,
  // each old bin holds the address it moves to in its link.
  s.copies.resize(s.order.size());
  for (size_t k = 0; k < s.order.size(); ++k) s.copies[k] = *s.order[k];
  for (size_t k = 0; k < s.order.size(); ++k) s.order[k]->next = s.slots[k];
  auto moved = [](SetBin* bin) { return bin ? bin->next : nullptr; };
  for (SetBin& c : s.copies) c.next = moved(c.next);
  for (unsigned int i = 0; i < set->size; ++i) set->table[i] = moved(set->table[i]);
  for (size_t k = 0; k < s.copies.size(); ++k) *s.slots[k] = s.copies[k];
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
  // A new touching pair is looked up in the table as the step finds it, which is about the order
  // of the records now: their bins follow it.
  compactBins(cached, true, scratch.bins);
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
  // Every pair as the leaves' lists give it: at its first sighting it is copied aside and marked
  // in its thread a's back link, which the walk does not follow. Each pair must turn up exactly
  // twice, once in the list of each of its leaves, or everything is left as it was.
  static char mark;
  TreePair* const marked = reinterpret_cast<TreePair*>(&mark);
  std::vector<TreePair*>& order = scratch.seen;
  std::vector<TreePair>& copies = scratch.copies;
  order.clear();
  copies.clear();
  size_t sightings = 0;
  bool intact = true;
  for (TreeNode* leaf : leaves) {
    for (TreePair* pair = leaf->leaf.pairs; pair && intact;) {
      TreePair* next = nullptr;
      if (pair->a.leaf == leaf) next = pair->a.next;
      else if (pair->b.leaf == leaf) next = pair->b.next;
      else intact = false;
      if (++sightings > 64 * (leaves.size() + 1024)) intact = false;
      if (intact && pair->a.prev != marked) {
        order.push_back(pair);
        copies.push_back(*pair);
        pair->a.prev = marked;
      }
      pair = next;
    }
    if (!intact) break;
  }
  if (!intact || sightings != 2 * order.size()) {
    for (size_t k = 0; k < order.size(); ++k) order[k]->a.prev = copies[k].a.prev;
    return 0;
  }
  // The pairs keep the same set of addresses (so the pool of free pairs is untouched), handed out
  // in the order they are walked; each old record holds the address it moves to in the same link.
  std::vector<TreePair*>& slots = scratch.slots;
  slots = order;
  std::sort(slots.begin(), slots.end());
  for (size_t k = 0; k < order.size(); ++k) order[k]->a.prev = slots[k];
  auto moved = [](TreePair* p) { return p ? p->a.prev : nullptr; };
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

int compactTreeNodes(cpSpace* space, TreeScratch& scratch) {
  if (space->locked) return 0;
  Tree* tree = treeOf(space->dynamicShapes);
  if (!tree || !tree->root || tree->root->parent) return 0;
  auto* leafSet = reinterpret_cast<HashSet*>(tree->leaves);
  const size_t leafCount = static_cast<size_t>(cpHashSetCount(tree->leaves));
  // Every node, first child first, copied aside; each inner node's children must point back to it.
  std::vector<TreeNode*>& nodes = scratch.nodes;
  std::vector<TreeNode>& copies = scratch.nodeCopies;
  std::vector<TreeNode*>& stack = scratch.stack;
  nodes.clear();
  copies.clear();
  stack.assign(1, tree->root);
  size_t leaves = 0;
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (nodes.size() >= 2 * leafCount) return 0;
    nodes.push_back(node);
    copies.push_back(*node);
    if (node->obj) {
      ++leaves;
      continue;
    }
    TreeNode *a = node->children.a, *b = node->children.b;
    if (!a || !b || a->parent != node || b->parent != node) return 0;
    stack.push_back(b);
    stack.push_back(a);
  }
  if (leaves != leafCount) return 0;
  std::vector<TreeNode*>& slots = scratch.nodeSlots;
  slots = nodes;
  std::sort(slots.begin(), slots.end());
  if (std::adjacent_find(slots.begin(), slots.end()) != slots.end()) return 0;
  // The k-th node of the walk takes the k-th lowest address. Each old node now holds a mark in its
  // shape field (one for leaves, one for inner nodes) and the address it moves to in its parent
  // field; its copy keeps both.
  static char leafMark, innerMark;
  for (size_t k = 0; k < nodes.size(); ++k) {
    nodes[k]->obj = copies[k].obj ? &leafMark : &innerMark;
    nodes[k]->parent = slots[k];
  }
  auto restore = [&] {
    for (size_t k = 0; k < nodes.size(); ++k) nodes[k]->obj = copies[k].obj, nodes[k]->parent = copies[k].parent;
    return 0;
  };
  // The hash set's bins of the leaves must each name one of them.
  std::vector<SetBin*>& bins = scratch.bins;
  bins.clear();
  for (unsigned int i = 0; i < leafSet->size; ++i)
    for (SetBin* bin = leafSet->table[i]; bin; bin = bin->next) {
      const auto* leaf = static_cast<const TreeNode*>(bin->elt);
      if (bins.size() >= leafCount || !leaf || leaf->obj != &leafMark) return restore();
      bins.push_back(bin);
    }
  if (bins.size() != leafCount) return restore();
  // The links of the pairs to the moving leaves: each thread is in the list of its own leaf.
  std::vector<TreeNode**>& links = scratch.links;
  links.clear();
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (!copies[k].obj) continue;
    TreeNode* leaf = nodes[k];
    for (TreePair* pair = copies[k].leaf.pairs; pair;) {
      if (links.size() > 64 * (leafCount + 1024)) return restore();
      if (pair->a.leaf == leaf) {
        links.push_back(&pair->a.leaf);
        pair = pair->a.next;
      } else if (pair->b.leaf == leaf) {
        links.push_back(&pair->b.leaf);
        pair = pair->b.next;
      } else {
        return restore();
      }
    }
  }
  auto moved = [](TreeNode* n) { return n ? n->parent : nullptr; };
  for (TreeNode& c : copies) {
    c.parent = moved(c.parent);
    if (!c.obj) {
      c.children.a = moved(c.children.a);
      c.children.b = moved(c.children.b);
    }
  }
  for (TreeNode** link : links) *link = moved(*link);
  for (SetBin* bin : bins) bin->elt = moved(static_cast<TreeNode*>(bin->elt));
  tree->root = moved(tree->root);
  for (size_t k = 0; k < copies.size(); ++k) *slots[k] = copies[k];
  // Every sub-step walks the set of leaves in its own order, and its bins now lie in that order.
  compactBins(tree->leaves, false, scratch.setBins);
  return static_cast<int>(copies.size());
}

}  // namespace liquid
