// The records of Chipmunk 7.0.3's bounding-box tree, which cpBBTree.c keeps to itself: the layout
// of Debian's build (nodes of 64 bytes, pairs of 56, the tree's stamp at byte 80), checked below
// and by the liquid core's tests.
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
static_assert(sizeof(TreeNode) == 64 && sizeof(TreePair) == 56 && offsetof(Tree, stamp) == 80);

}  // namespace liquid::cptree
