// The listener base: its kind, its enabled flag, and how it is registered (with a node's
// scene-graph priority or a fixed priority). The dispatcher retains registered listeners.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

namespace ve {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };

    Type getType() const { return type_; }
    // A disabled listener receives nothing (new listeners are enabled).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // The node it is registered with (scene-graph priority), or null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t registration_ = 0;
};

}  // namespace ve
