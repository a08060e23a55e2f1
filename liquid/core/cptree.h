// The records of Chipmunk 7.0.3's bounding-box tree and hash set, which cpBBTree.c and cpHashSet.c
// keep to themselves: the layout of Debian's build (nodes of 64 bytes, pairs of 56, the tree's
// stamp at byte 80; a set of 48 bytes and bins of 24), checked below and by the liquid core's
// tests.
#pragma once

#include <cstddef>

#include <chipmunk/chipmunk_structs.h>

namespace liquid::cptree {

struct TreePair;
struct TreeNode {
  void* obj;  // the shape of a leaf; null for an inner node
  cpBB bb;
  TreeNode* parent;
  union {
    struct {
      TreeNode *a, *b;
    } children;
    struct {
      cpTimestamp stamp;
      TreePair* pairs;
    } leaf;
  };
};
// A pair is in the lists of both of its leaves: thread a in a's list, thread b in b's.
struct TreeThread {
  TreePair* prev;
  TreeNode* leaf;
  TreePair* next;
};
struct TreePair {
  TreeThread a, b;
  cpCollisionID id;
};
struct Tree {
  cpSpatialIndex index;
  void* velocityFunc;
  cpHashSet* leaves;
  TreeNode* root;
  TreeNode* pooledNodes;
  TreePair* pooledPairs;
  cpArray* allocatedBuffers;
  cpTimestamp stamp;
};
// The tree's leaves are also kept in a hash set by shape: a chain of bins per slot of its table.
struct SetBin {
  void* elt;
  cpHashValue hash;
  SetBin* next;
};
struct HashSet {
  unsigned int entries, size;
  void* eql;
  void* defaultValue;
  SetBin** table;
  SetBin* pooledBins;
  cpArray* allocatedBuffers;
};
static_assert(sizeof(SetBin) == 24 && sizeof(HashSet) == 48);
static_assert(sizeof(TreeNode) == 64 && sizeof(TreePair) == 56 && offsetof(Tree, stamp) == 80);

}  // namespace liquid::cptree
