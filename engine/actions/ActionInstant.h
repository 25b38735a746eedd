// Instant actions: they act once, when first reached (in a Sequence, in the same frame as the
// step that reaches them). Show, Hide, ToggleVisibility, CallFunc, CallFuncN, RemoveSelf, Place.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace ve {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Runs execute() the first time it is called after a start.
    void update(float progress) override;
    ActionInstant* clone() const override = 0;

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }

protected:
    void execute() override;
};

// Calls any callable. The function is held by the action, so whatever it captures lives as
// long as the action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    CallFunc* clone() const override { return create(func_); }

protected:
    void execute() override;

private:
    std::function<void()> func_;
};

// Calls a callable with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    CallFuncN* clone() const override { return create(func_); }

protected:
    void execute() override;

private:
    std::function<void(Node*)> func_;
};

// Removes the target from its parent (with cleanup by default, which stops its actions).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(cleanup_); }

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override { return create(position_); }

protected:
    void execute() override;

private:
    Vec2 position_;
};

}  // namespace ve
