// The action base classes: Action (stepped by the action manager on one target) and
// FiniteTimeAction (an action with a duration, driven by time inside sequences and repeats).
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

namespace ve {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy (an action runs on one target at a time).
    virtual Action* clone() const = 0;

    // Binds the action to `target` and reads its start values; also restarts a finished action.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes (or its container stops it); unbinds the target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the state at `progress` (0 = start, 1 = end; easing may overshoot both).
    virtual void update(float progress);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    uint64_t stamp_ = 0;  // manager frame in which it was added
    bool scheduled_ = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    // Applies the state `time` seconds after the start: progress time / duration, exactly 1
    // once time is within kTimeEpsilon of the duration (at once for a duration of 0).
    virtual void updateTime(double time);

    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;
    float duration_ = 0;
};

}  // namespace ve
