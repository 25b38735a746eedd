// Touch geometry shared by the widgets: a world point in a node's own space (refused when the
// node is squashed to nothing somewhere up its tree, e.g. a parent at scale 0), and whether a
// node and all its ancestors are visible.
#pragma once

#include <optional>

#include "engine/base/Geometry.h"

namespace ve {

class Node;

// The world point in `node`'s content space; nullopt when its node-to-world transform cannot
// be inverted (a zero scale on the way makes the node unhittable rather than hit everywhere).
std::optional<Vec2> worldToNodeSpace(const Node* node, const Vec2& worldPoint);

// True when `point` (world) lies in `rect`, given in `node`'s content space.
bool hitsNodeRect(const Node* node, const Rect& rect, const Vec2& worldPoint);

// The node and every ancestor are visible.
bool isVisibleInTree(const Node* node);

}  // namespace ve
