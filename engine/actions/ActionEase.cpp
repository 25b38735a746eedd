// Easing wrappers and their curves.
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace ve {

namespace {

// The usual overshoot of the back curves (about 10 %).
constexpr float kBackOvershoot = 1.70158f;

// Each create function calls this and returns null before it makes a wrapper, because
// initWithAction uses the action without a check.
void logNullAction() {
    VE_LOGW("actions", "easing of a null action");
}
}  // namespace

// The action must not be null. It is retained until the destructor, and the wrapper takes over its
// duration, since a curve changes the pace but not the length.
bool ActionEase::initWithAction(ActionInterval* action) {
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_)
        inner_->release();
}

// The inner action is started as well, so that it can record the node's state before the first
// update.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    // The ends are exact whatever the curve's rounding.
    float t = progress <= 0.0f ? 0.0f : progress >= 1.0f ? 1.0f : ease(progress);
    // Progress goes straight to the inner action, whose own step is not used. For the back curves
    // it can lie outside 0 to 1.
    inner_->update(t);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseIn>([&](EaseIn& e) {
        e.rate_ = rate;
        return e.initWithAction(action);
    });
}
float EaseIn::ease(float t) const {
    // With rate 2, half the time gives 0.25 of the way.
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseOut>([&](EaseOut& e) {
        e.rate_ = rate;
        return e.initWithAction(action);
    });
}
float EaseOut::ease(float t) const {
    // The inverse of the EaseIn curve: with rate 2, a quarter of the time gives 0.5.
    return std::pow(t, 1.0f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseInOut>([&](EaseInOut& e) {
        e.rate_ = rate;
        return e.initWithAction(action);
    });
}
float EaseInOut::ease(float t) const {
    // Doubling splits the time into two halves that meet at 0.5. With rate 2, 0.25 gives 0.125 and
    // 0.75 gives 0.875.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseBackIn>([&](EaseBackIn& e) { return e.initWithAction(action); });
}
float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // Negative until t reaches s / (s + 1), about 0.63; at 0.5 it is about -0.088.
    return t * t * ((s + 1) * t - s);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseBackOut>([&](EaseBackOut& e) { return e.initWithAction(action); });
}
float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    // Shifts the time to -1 to 0, which mirrors the back-in curve: 0.5 gives about 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    if (!action) {
        logNullAction();
        return nullptr;
    }
    return makeAutoreleased<EaseBackInOut>(
        [&](EaseBackInOut& e) { return e.initWithAction(action); });
}
float EaseBackInOut::ease(float t) const {
    // Each half covers only half the distance, so the overshoot is enlarged: 0.25 gives about -0.1
    // and 0.75 about 1.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1)
        return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

}  // namespace ve
