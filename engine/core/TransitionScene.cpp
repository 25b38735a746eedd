// TransitionScene: scene hand-over bookkeeping.
#include "engine/core/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace ve {

// Holds a reference to both scenes while one replaces the other. initWithDuration() takes the
// incoming scene, start() takes the outgoing one and launches the effect, and takeOutScene() gives
// the outgoing one back; the destructor releases what is still held.
TransitionScene::~TransitionScene() {
    if (inScene_)
        inScene_->release();
    if (outScene_)
        outScene_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        VE_LOGE("transition", "transition to a null scene");
        return false;
    }
    if (!Scene::init())
        return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = scene;
    inScene_->retain();
    return true;
}

// Needs a successful initWithDuration(), as inScene_ is used untested. The effect starts last,
// when both scenes are in place.
void TransitionScene::start(Scene* outgoing) {
    outScene_ = outgoing;
    if (outScene_) {
        outScene_->retain();
        outScene_->onExitTransitionDidStart();
    }
    eventDispatcher_->setEnabled(false);
    onEnter();
    inScene_->onEnter();
    startEffect();
}

// The reference passes to the caller, who must release it; clearing the member keeps the
// destructor from releasing it again.
Scene* TransitionScene::takeOutScene() {
    Scene* out = outScene_;
    outScene_ = nullptr;
    return out;
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                            uint32_t parentFlags) {
    if (!renderer || !visible_)
        return;
    // Drawn outgoing first, so the incoming scene and then the effect come later in the order.
    if (outScene_ && showOut_)
        outScene_->visit(renderer, parentToWorld, parentFlags);
    if (showIn_)
        inScene_->visit(renderer, parentToWorld, parentFlags);
    Scene::visit(renderer, parentToWorld, parentFlags);
}

}  // namespace ve
