// Instant actions: run-once guard and each action's effect.
#include "engine/actions/ActionInstant.h"

#include "engine/core/Node.h"

namespace ve {

// Gives each instant action one effect per start. Both step and update end in update, which sets
// the done flag and calls the subclass's execute; starting again clears the flag, so a repeated
// action acts once in each round. The create functions only store what execute will need later.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1.0f);
}

void ActionInstant::update(float) {
    if (done_)
        return;
    // Set before the effect runs, so a callback that leads back into this update cannot run it
    // twice. Without a target the action still counts as done.
    done_ = true;
    if (target_)
        execute();
}

Show* Show::create() {
    return makeAutoreleased<Show>([](Show&) { return true; });
}
void Show::execute() {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>([](Hide&) { return true; });
}
void Hide::execute() {
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return makeAutoreleased<ToggleVisibility>([](ToggleVisibility&) { return true; });
}
void ToggleVisibility::execute() {
    // Reads the visibility when it runs, not when it is created, so two runs in a row restore the
    // first state.
    target_->setVisible(!target_->isVisible());
}

CallFunc* CallFunc::create(std::function<void()> func) {
    return makeAutoreleased<CallFunc>([&](CallFunc& a) {
        a.func_ = std::move(func);
        return true;
    });
}
void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without a callable does nothing.
    if (func_)
        func_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    return makeAutoreleased<CallFuncN>([&](CallFuncN& a) {
        a.func_ = std::move(func);
        return true;
    });
}
void CallFuncN::execute() {
    if (func_)
        func_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeAutoreleased<RemoveSelf>([&](RemoveSelf& a) {
        a.cleanup_ = cleanup;
        return true;
    });
}
void RemoveSelf::execute() {
    target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    return makeAutoreleased<Place>([&](Place& a) {
        a.position_ = position;
        return true;
    });
}
void Place::execute() {
    target_->setPosition(position_);
}

}  // namespace ve
