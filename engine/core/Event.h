// The event base: its type, the node whose listener is receiving it, and stopPropagation.
// Events live on the dispatcher's stack for one dispatch.
#pragma once

namespace ve {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    virtual ~Event() = default;
    Type getType() const { return type_; }
    // No listener after the current one receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for a fixed-priority listener).
    Node* getCurrentTarget() const { return currentTarget_; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace ve
