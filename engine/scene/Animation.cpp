// Animation: the frame list.
#include "engine/scene/Animation.h"

#include "engine/base/Log.h"

namespace ve {

// Holds the frames, delay and loop count that an animation action plays. Frames given as a list,
// singly or by file all pass through addSpriteFrame, which skips null ones, so the stored list has
// no null entries.
Animation* Animation::create() {
    return makeAutoreleased<Animation>([](Animation&) { return true; });
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerFrame, unsigned loops) {
    return makeAutoreleased<Animation>([&](Animation& a) {
        for (SpriteFrame* frame : frames)
            a.addSpriteFrame(frame);
        a.delay_ = delayPerFrame;
        a.loops_ = loops;
        return true;
    });
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        VE_LOGW("actions", "null frame not added to the animation");
        return;
    }
    frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    addSpriteFrame(SpriteFrame::createWithFile(fileName));
}

float Animation::getDuration() const {
    // 8 frames at 0.1 seconds with 2 loops last 1.6 seconds; no frames or zero loops give 0.
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

}  // namespace ve
