// Interval actions (durations in seconds): the ActionInterval base, DelayTime, MoveTo/MoveBy,
// ScaleTo/ScaleBy, RotateTo/RotateBy, FadeTo/FadeIn/FadeOut, and the containers Sequence, Spawn,
// Repeat and RepeatForever. An action of duration d ends in the first step whose accumulated
// time reaches d (within kTimeEpsilon).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace ve {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Accumulates dt and applies updateTime(elapsed).
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return create(duration_); }
};

// Moves by a delta. Moves of the same node add up (two MoveBy in a Spawn move diagonally).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override { return create(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves from the position at start to `position`, which it reaches exactly.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override { return create(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 end_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override { return create(duration_, byX_, byY_); }
    void startWithTarget(Node* target) override;

private:
    float byX_ = 1, byY_ = 1;
};

// Turns to an angle in degrees (clockwise) the shorter way: the difference from the start is
// folded into [-180, 180]. Ends exactly at the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override { return create(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float end_ = 0;
    float start_ = 0;
    float diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy* clone() const override { return create(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float delta_ = 0;
    float start_ = 0;
};

// Fades from the opacity at start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
};

namespace detail {
template <typename T>
concept ActionArgument =
    std::is_same_v<T, std::nullptr_t> || std::is_convertible_v<T, FiniteTimeAction*>;

inline void appendAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
inline void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) {
    list.push_back(action);
}
}  // namespace detail

// Runs its actions one after another. Reaching an action's end finishes it and starts the
// next in the same step, so instants between intervals run in the frame that reaches them.
// create(a, b, c) or create(vector); a trailing nullptr is accepted; a null action is logged
// and skipped.
class Sequence : public ActionInterval {
public:
    template <detail::ActionArgument... Actions>
    static Sequence* create(Actions... actions) {
        std::vector<FiniteTimeAction*> list;
        list.reserve(sizeof...(actions));
        (detail::appendAction(list, actions), ...);
        return create(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    void updateTime(double time) override;
    size_t getActionCount() const { return actions_.size(); }

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> ends_;  // end time of each action from the sequence's start
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <detail::ActionArgument... Actions>
    static Spawn* create(Actions... actions) {
        std::vector<FiniteTimeAction*> list;
        list.reserve(sizeof...(actions));
        (detail::appendAction(list, actions), ...);
        return create(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    void updateTime(double time) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<uint8_t> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    ~Repeat() override;

    Repeat* clone() const override { return create(inner_->clone(), times_); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    void updateTime(double time) override;

private:
    FiniteTimeAction* inner_ = nullptr;
    uint32_t times_ = 1;
    uint32_t completed_ = 0;
};

// Restarts an action every time it ends, for ever (never done; stop it or its node). An action
// of no duration runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override { return create(inner_->clone()); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    double time_ = 0;
};

}  // namespace ve
