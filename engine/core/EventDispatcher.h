// The event dispatcher: registered listeners, the touches in progress, and delivery of touch
// and key input to the running scene's listeners, front-most node first.
//
// Order of delivery: fixed priorities below 0 (ascending), then scene-graph listeners by their
// node's drawing order, front-most first (global z, then tree order), then fixed priorities of
// 0 and above (ascending); ties keep registration order. Scene-graph listeners receive nothing
// while their node is not running or not in the running scene. A touch goes first to the
// one-by-one listeners (a claimed touch of a swallowing listener is taken out there), then the
// touches left go to the all-at-once listeners. Listeners may be added or removed while
// dispatching: a listener added during a dispatch waits for the next one.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListener.h"
#include "engine/core/EventTouch.h"
#include "engine/core/Touch.h"

namespace ve {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener; it dies with the node (the node's destructor removes it).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }

    // The global switch: while off, nothing is delivered (touches are still tracked).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Input entry points of runners and the harness. Touch points are in view coordinates;
    // a move or end of an unknown id is ignored; a began of a known id restarts it.
    void dispatchTouches(EventTouch::EventCode code, const std::vector<TouchInput>& touches);
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& viewLocation) {
        dispatchTouches(code, {TouchInput{id, viewLocation}});
    }
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);

    const std::vector<Touch*>& getActiveTouches() const { return touches_; }

    // Removes every listener and forgets every touch; the switch is on again.
    void reset();

private:
    // Listeners of one type in delivery order, each retained until the list dies.
    class Snapshot;
    Snapshot ordered(EventListener::Type type) const;
    bool deliverable(const EventListener* listener) const;
    void deliverTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches);
    void unregister(EventListener* listener);
    void dropTouch(Touch* touch);

    std::vector<EventListener*> listeners_;  // registration order, retained
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::vector<Touch*> touches_;  // in progress, retained
    uint64_t registrations_ = 0;
    bool enabled_ = true;
};

}  // namespace ve
