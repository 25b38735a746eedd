// Animate: frame index from the elapsed time.
#include "engine/scene/Animate.h"

#include <cmath>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace ve {

// Shows an animation's frames on a sprite by turning elapsed time into a frame index. The duration
// is taken once at creation, while frames, delay and loops are read again at each update.
// startWithTarget finds the sprite and may save its frame, updateTime changes frames, and stop
// restores the saved one.
Animate* Animate::create(Animation* animation) {
    if (!animation) {
        VE_LOGW("actions", "Animate of a null animation");
        return nullptr;
    }
    return makeAutoreleased<Animate>([&](Animate& a) {
        a.animation_ = animation;
        return a.initWithDuration(animation->getDuration());
    });
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_)
        VE_LOGW("actions", "Animate on a node that is not a sprite");
    // Left null unless the animation asks for restoring, in which case stop puts it back.
    originalFrame_ =
        sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
    shown_ = -1;
}

void Animate::stop() {
    if (sprite_ && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float progress) {
    updateTime(static_cast<double>(progress) * duration_);
}

void Animate::updateTime(double time) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty())
        return;
    const long count = static_cast<long>(frames.size());
    const long total = count * static_cast<long>(std::max(1u, animation_->getLoops()));
    const double delay = animation_->getDelayPerUnit();
    // With 4 frames, 2 loops and a delay of 0.1, time 0.55 gives index 5, shown as frame 5 % 4 =
    // 1. The epsilon absorbs rounding just below a frame boundary, and a zero delay jumps to the
    // last frame.
    long index =
        delay > 0 ? static_cast<long>(std::floor((time + kTimeEpsilon) / delay)) : total - 1;
    index = std::clamp(index, 0L, total - 1);
    if (index == shown_)
        return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index % count)].get());
}

}  // namespace ve
