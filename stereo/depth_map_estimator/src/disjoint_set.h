// A partition of the numbers 0..n - 1 into sets that can be merged: a forest with union by rank.
#pragma once

#include <cstdint>
#include <utility>

#include "common/workspace.h"

namespace luvolens {

struct DisjointSet {
  struct Element {
    int32_t rank;
    int32_t parent;  // A root is its own parent.
    int32_t size;    // Of the set; kept at its root only.
  };

  std::span<Element> elements;
  int32_t count = 0;  // Of the sets.
};

// Every element starts as a set of its own. There are no elements when memory runs out.
inline DisjointSet DisjointSet_Create(Workspace& workspace, int count) {
  DisjointSet set = {.elements = workspace.Take<DisjointSet::Element>(count)};
  set.count = static_cast<int32_t>(set.elements.size());
  for (int i = 0; i < set.count; ++i) set.elements[i] = {.rank = 0, .parent = i, .size = 1};
  return set;
}

// Lets go of the elements, which stay in the workspace until its scope ends.
inline void DisjointSet_Destroy(DisjointSet& set) { set = {}; }

// The root of the element's set. The element is pointed straight at it.
inline int DisjointSet_Find(DisjointSet& set, int element) {
  int root = element;
  while (set.elements[root].parent != root) root = set.elements[root].parent;
  set.elements[element].parent = root;
  return root;
}

// `a` and `b` are the roots of different sets. At equal ranks `b` becomes the root of both.
inline void DisjointSet_Join(DisjointSet& set, int a, int b) {
  if (set.elements[a].rank > set.elements[b].rank) std::swap(a, b);
  DisjointSet::Element& child = set.elements[a];
  DisjointSet::Element& root = set.elements[b];
  child.parent = b;
  root.size += child.size;
  if (child.rank == root.rank) ++root.rank;
  --set.count;
}

}  // namespace luvolens
