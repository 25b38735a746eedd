// What every screen does with its controls, written once for the menus and the phase scenes:
// the one hit test, the jelly squash of a tapped button, and the set-up of the touch and key
// listeners bound to a node's handlers.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/EventKeyboard.h"

namespace ve {
class Event;
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Node;
class Touch;
}  // namespace ve

namespace controls {

// True when the world point lies on `control`'s content rectangle, taken exactly through the
// control's transform and every ancestor's. A control squashed to nothing anywhere up its
// tree (scale 0) is hit nowhere, not even at its centre; null is never hit.
bool hits(const ve::Node* control, const ve::Vec2& worldPoint);

// The squash of a tapped button, each step `stepSeconds` long: x to 90 % of the design factor,
// then y to 90 %, then back to the uniform design scale (designFactors()). Null does nothing.
void jellyEffect(ve::Node* button, float stepSeconds);

// The touch handlers of a screen; an empty one is not bound. Empty touch sets never reach
// them.
struct TouchHandlers {
    using Handler = std::function<void(const std::vector<ve::Touch*>&, ve::Event*)>;
    Handler began;
    Handler moved;
    Handler ended;
};

// Makes an all-at-once touch listener bound to `handlers` and adds it with `owner`'s scene-graph
// priority (front-most node first). Null, with nothing added, when it cannot be made.
ve::EventListenerTouchAllAtOnce* addTouchListener(ve::Node* owner, TouchHandlers handlers);

// Likewise a keyboard listener whose key releases go to `onReleased`.
ve::EventListenerKeyboard* addKeyReleasedListener(
    ve::Node* owner, std::function<void(ve::EventKeyboard::KeyCode, ve::Event*)> onReleased);

}  // namespace controls
