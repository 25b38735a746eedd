// World-to-node conversion with a degenerate-transform check, and the visibility walk.
#include "engine/widgets/NodeHit.h"

#include <cmath>

#include "engine/core/Node.h"

namespace ve {

// Answers the widgets' hit questions by bringing the world point into the node's own space, so a
// plain rectangle test holds under rotation and scale.
std::optional<Vec2> worldToNodeSpace(const Node* node, const Vec2& worldPoint) {
    if (!node)
        return std::nullopt;
    AffineTransform t = node->getNodeToWorldTransform();
    // The determinant is the area scale: a uniform scale of 0.001 gives 1e-6 and still passes.
    float det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
        return std::nullopt;
    return t.inverted().apply(worldPoint);
}

bool hitsNodeRect(const Node* node, const Rect& rect, const Vec2& worldPoint) {
    std::optional<Vec2> local = worldToNodeSpace(node, worldPoint);
    return local && rect.containsPoint(*local);
}

bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    // A null node skips the loop and must not count as visible.
    return node != nullptr;
}

}  // namespace ve
