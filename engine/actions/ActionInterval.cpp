// Interval actions and the containers that drive their children by time.
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace ve {

// --- ActionInterval ---

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration becomes 0, and such an action is done at its first check.
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Each start begins again at zero, which lets Repeat and RepeatForever run the same object
    // many times.
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    // The total time is passed on, not the frame's share, so the containers can work out from it
    // which child is due.
    elapsed_ += dt;
    updateTime(elapsed_);
}

bool ActionInterval::isDone() const {
    // The tolerance absorbs rounding in the sum of frame times, which could otherwise cost one
    // more frame.
    return elapsed_ + kTimeEpsilon >= duration_;
}

DelayTime* DelayTime::create(float duration) {
    return makeAutoreleased<DelayTime>([&](DelayTime& a) { return a.initWithDuration(duration); });
}

// --- Moves ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>([&](MoveBy& a) {
        a.delta_ = delta;
        return a.initWithDuration(duration);
    });
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here and not in create, so a move inside a Sequence begins where the
    // action before it left the node.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float progress) {
    // Whatever else moved the node since the last step shifts the path along with it.
    Vec2 current = target_->getPosition();
    // With a start at 0 and a delta of 100, progress 0.5 puts the node at 50. If something else
    // then moves it to 60, the start becomes 10 and progress 0.75 gives 85. Two MoveBy actions on
    // one node therefore add up.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * progress;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>([&](MoveTo& a) {
        a.end_ = position;
        return a.initWithDuration(duration);
    });
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float progress) {
    // The end is set directly because the interpolated sum could miss it by a rounding error.
    // Unlike MoveBy, this overwrites any other movement of the node.
    target_->setPosition(progress == 1.0f ? end_ : start_ + (end_ - start_) * progress);
}

// --- Scales ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleTo>([&](ScaleTo& a) {
        a.endX_ = scaleX;
        a.endY_ = scaleY;
        return a.initWithDuration(duration);
    });
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    // Sets the exact end scale, free of interpolation rounding.
    if (progress == 1.0f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * progress,
                          startY_ + (endY_ - startY_) * progress);
    }
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleBy>([&](ScaleBy& a) {
        a.byX_ = scaleX;
        a.byY_ = scaleY;
        return a.initWithDuration(duration);
    });
}

// The base call must come first, as it reads the start scale that the ends are computed from. A
// node at 0.5 scaled by 2 ends at 1; run again, it starts from 1 and ends at 2.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- Rotations ---

RotateTo* RotateTo::create(float duration, float angle) {
    return makeAutoreleased<RotateTo>([&](RotateTo& a) {
        a.end_ = angle;
        return a.initWithDuration(duration);
    });
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. The remainder lies between -360 and 360, and the two
    // corrections bring it to -180 to 180: from 350 to 10 it is -340, which becomes 20.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
    diff_ = diff;
}

void RotateTo::update(float progress) {
    // The last step stores the requested angle. In the turn from 350 to 10 the value climbs
    // towards 370 and then becomes 10, which looks the same.
    target_->setRotation(progress == 1.0f ? end_ : start_ + diff_ * progress);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return makeAutoreleased<RotateBy>([&](RotateBy& a) {
        a.delta_ = deltaAngle;
        return a.initWithDuration(duration);
    });
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float progress) {
    // The delta is used in full, so 720 makes two complete turns where RotateTo would shorten the
    // way.
    target_->setRotation(start_ + delta_ * progress);
}

// --- Fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>([&](FadeTo& a) {
        a.to_ = opacity;
        return a.initWithDuration(duration);
    });
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    float value = from_ + (static_cast<float>(to_) - from_) * progress;
    // An easing curve can push progress outside 0 to 1. Fading from 255 to 0 at progress -0.2
    // gives 306, which would wrap to 50 in eight bits without the clamp.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    return makeAutoreleased<FadeIn>([&](FadeIn& a) {
        a.to_ = 255;
        return a.initWithDuration(duration);
    });
}

FadeOut* FadeOut::create(float duration) {
    return makeAutoreleased<FadeOut>([&](FadeOut& a) {
        a.to_ = 0;
        return a.initWithDuration(duration);
    });
}

// --- Sequence ---

namespace {

// Keeps the non-null actions (retained); logs the null ones.
std::vector<FiniteTimeAction*> retainActions(const std::vector<FiniteTimeAction*>& actions,
                                             const char* owner) {
    // Each kept action carries one reference that the calling container has to release in its
    // destructor.
    std::vector<FiniteTimeAction*> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            VE_LOGW("actions", "%s: null action skipped", owner);
            continue;
        }
        action->retain();
        kept.push_back(action);
    }
    return kept;
}

// Children are copied as well, because they hold running state that two containers must not share.
// The list comes from retainActions and so has no nulls.
std::vector<FiniteTimeAction*> cloneActions(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (FiniteTimeAction* action : actions)
        copies.push_back(action->clone());
    return copies;
}

}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>([&](Sequence& s) { return s.initWithActions(actions); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainActions(actions, "Sequence");
    double total = 0;
    ends_.reserve(actions_.size());
    for (FiniteTimeAction* action : actions_) {
        // Stores the time at which each child ends: durations 1, 2 and 0.5 give 1, 3 and 3.5. The
        // sum is kept in double so that long lists gather less rounding error.
        total += action->getDuration();
        ends_.push_back(total);
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_)
        action->release();
}

Sequence* Sequence::clone() const {
    return create(cloneActions(actions_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet; each is started when it is reached, so that it sees the node as the
    // previous one left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the running child needs a stop: earlier ones were stopped when they finished and later
    // ones never started. Clearing the flag makes a second call harmless to the children.
    if (currentStarted_ && current_ < actions_.size())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    // An outer container or easing wrapper hands over a fraction, which is turned back into
    // seconds here.
    updateTime(static_cast<double>(progress) * duration_);
}

void Sequence::updateTime(double time) {
    const size_t n = actions_.size();
    // One call can pass several children, so a long frame skips none. With durations 1, 2 and 0.5,
    // a time of 3.2 finishes the first two and gives the third 0.2. The index only moves forward
    // until the next start, even if the time goes back. An empty sequence does nothing.
    while (current_ < n) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        double local = time - (current_ ? ends_[current_ - 1] : 0.0);
        // The last action stays current until the sequence itself is stopped.
        if (current_ + 1 < n && local + kTimeEpsilon >= action->getDuration()) {
            // The child is taken to its exact end before it is stopped, so the next one starts
            // from the final state and not from that of the last frame.
            action->updateTime(action->getDuration());
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        action->updateTime(local);
        break;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>([&](Spawn& s) { return s.initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainActions(actions, "Spawn");
    finished_.assign(actions_.size(), 0);
    // The longest child sets the length; without children it is 0.
    float longest = 0;
    for (FiniteTimeAction* action : actions_)
        longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_)
        action->release();
}

Spawn* Spawn::clone() const {
    return create(cloneActions(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All children start before any is updated, so they read the same state of the node, apart
    // from what starting itself changes.
    for (size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Finished children were already stopped in updateTime, and the flag keeps each of them to
        // one stop per start.
        if (!finished_[i])
            actions_[i]->stop();
        finished_[i] = 1;
    }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    updateTime(static_cast<double>(progress) * duration_);
}

void Spawn::updateTime(double time) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction* action = actions_[i];
        // Each child ends at its own time: with durations 1 and 3, a time of 1.5 completes and
        // stops the first and gives the second 1.5.
        if (time + kTimeEpsilon >= action->getDuration()) {
            action->updateTime(action->getDuration());
            action->stop();
            finished_[i] = 1;
        } else {
            action->updateTime(time);
        }
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        VE_LOGW("actions", "Repeat of a null action");
        return nullptr;
    }
    return makeAutoreleased<Repeat>([&](Repeat& r) {
        r.inner_ = action;
        action->retain();
        r.times_ = times;
        return r.initWithDuration(
            static_cast<float>(static_cast<double>(action->getDuration()) * times));
    });
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With zero repeats the inner action is never started, and the test in stop then leaves it
    // alone.
    if (times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_)
        inner_->stop();
    // Marks all rounds as over, so a second stop does not reach the inner action.
    completed_ = times_;
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    updateTime(static_cast<double>(progress) * duration_);
}

void Repeat::updateTime(double time) {
    const double d = inner_->getDuration();
    // Catches up on all rounds that have passed: with a length of 0.5 and 4 repeats, a time of 1.3
    // completes two rounds and gives the third 0.3. An inner action of length 0 runs all its
    // rounds in one call, and the count ends the loop.
    while (completed_ < times_) {
        double local = time - completed_ * d;
        if (local + kTimeEpsilon >= d) {
            inner_->updateTime(d);
            inner_->stop();
            ++completed_;
            // After the last round the inner action stays stopped, with the node in its final
            // state.
            if (completed_ < times_)
                inner_->startWithTarget(target_);
            continue;
        }
        inner_->updateTime(local);
        break;
    }
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        VE_LOGW("actions", "RepeatForever of a null action");
        return nullptr;
    }
    return makeAutoreleased<RepeatForever>([&](RepeatForever& r) {
        r.inner_ = action;
        action->retain();
        return true;
    });
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    time_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action is running between steps, since step restarts it after each round, so it
    // can be stopped without a check.
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const double d = inner_->getDuration();
    // Subtracting a length of 0 would never shorten the time and the loop below would not end, so
    // such an action runs one round per step.
    if (d <= kTimeEpsilon) {
        inner_->updateTime(d);
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    time_ += dt;
    // Time left over is carried into the next round, so the rhythm does not drift with the frame
    // rate. With a length of 0.5, a time of 0.4 and a frame of 0.7 make 1.1: two rounds end and
    // 0.1 remains.
    while (time_ + kTimeEpsilon >= d) {
        inner_->updateTime(d);
        inner_->stop();
        inner_->startWithTarget(target_);
        // The tolerance can end a round slightly early, which would leave a small negative time.
        time_ = std::max(0.0, time_ - d);
    }
    inner_->updateTime(time_);
}

}  // namespace ve
