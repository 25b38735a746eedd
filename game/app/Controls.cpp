// The shared control helpers: hit test, jelly squash, touch- and key-listener set-up.
#include "game/app/Controls.h"

#include "engine/actions/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Node.h"
#include "engine/widgets/NodeHit.h"
#include "game/app/DesignSpace.h"

namespace controls {

// Screens pass a node in and get back a yes or no, a running animation or a registered listener.
// The two listener helpers share one pattern: a null owner returns early, the callbacks are set
// before the listener is registered, and the owner supplies both the dispatcher and the place in
// the scene graph that sets the priority. Touch callbacks go through skipEmpty first, while the
// key callback is moved in as it is.
bool hits(const ve::Node* control, const ve::Vec2& worldPoint) {
    if (!control)
        return false;
    return ve::hitsNodeRect(control, ve::Rect(ve::Vec2::ZERO, control->getContentSize()),
                            worldPoint);
}

void jellyEffect(ve::Node* button, float stepSeconds) {
    if (!button)
        return;
    const DesignFactors f = designFactors();
    // With sx and sy both 1 the scale runs (0.9, 1), (1, 0.9), (1, 1), so the whole squash lasts 3
    // * stepSeconds.
    button->runAction(ve::Sequence::create(ve::ScaleTo::create(stepSeconds, 0.9f * f.sx, f.sy),
                                           ve::ScaleTo::create(stepSeconds, f.sx, 0.9f * f.sy),
                                           ve::ScaleTo::create(stepSeconds, f.s)));
}

namespace {

// The handler wrapped so that an empty touch set never reaches it.
TouchHandlers::Handler skipEmpty(TouchHandlers::Handler handler) {
    // An empty handler has to stay empty: wrapped in the lambda it would look bound and throw
    // std::bad_function_call on the first touch.
    if (!handler)
        return {};
    return [handler = std::move(handler)](const std::vector<ve::Touch*>& touches, ve::Event* e) {
        if (!touches.empty())
            handler(touches, e);
    };
}

}  // namespace

ve::EventListenerTouchAllAtOnce* addTouchListener(ve::Node* owner, TouchHandlers handlers) {
    if (!owner)
        return nullptr;
    auto* listener = ve::EventListenerTouchAllAtOnce::create();
    if (!listener)
        return nullptr;
    listener->onTouchesBegan = skipEmpty(std::move(handlers.began));
    listener->onTouchesMoved = skipEmpty(std::move(handlers.moved));
    listener->onTouchesEnded = skipEmpty(std::move(handlers.ended));
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

ve::EventListenerKeyboard* addKeyReleasedListener(
    ve::Node* owner, std::function<void(ve::EventKeyboard::KeyCode, ve::Event*)> onReleased) {
    if (!owner)
        return nullptr;
    auto* listener = ve::EventListenerKeyboard::create();
    if (!listener)
        return nullptr;
    listener->onKeyReleased = std::move(onReleased);
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

}  // namespace controls
