// Action and FiniteTimeAction: target binding and time-to-progress mapping.
#include "engine/core/Action.h"

#include "engine/base/FrameTime.h"

namespace ve {

// Binds actions to a target and turns elapsed time into progress; after stop the original target
// is still known.
void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

void FiniteTimeAction::updateTime(double time) {
    if (duration_ <= 0) {
        // A zero-length action jumps to its end, but not for times before its start.
        if (time + kTimeEpsilon >= 0)
            update(1.0f);
        return;
    }
    if (time + kTimeEpsilon >= duration_) {
        update(1.0f);
    } else {
        // For example, 0.5 s into 2 s gives progress 0.25.
        update(static_cast<float>(time / duration_));
    }
}

}  // namespace ve
