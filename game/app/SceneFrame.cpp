// The common scene frame: listeners and the input gate, the guards, the hit test, and leaving.
#include "game/app/SceneFrame.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/helper_class.h"

namespace {
constexpr const char* kSetToucheJob = "setTouche";
constexpr const char* kEnableKeypadJob = "enableKeypad";
}  // namespace

void SceneFrame::enableKeypad() {
    if (keyboardListener_)
        keyboardListener_->setEnabled(true);
}

// The argument is a switch as well as a time: nonzero enables the touches and 0 disables them. The
// job of setToucheOff passes its elapsed time straight through, which is what opens the gate
// again.
void SceneFrame::setTouche(float dt) {
    if (touchListener_)
        touchListener_->setEnabled(dt != 0);
}

// Blocks touches for `d` seconds. A second call restarts the wait: with d = 2 at time 0 and again
// at time 1, touches return at time 3.
void SceneFrame::setToucheOff(float d) {
    if (touchListener_)
        touchListener_->setEnabled(false);
    // Drops the pending job, so that an earlier lock running out cannot open the gate during a
    // later one.
    unschedule(kSetToucheJob);
    scheduleOnce([this](float dt) { setTouche(dt); }, d, kSetToucheJob);
}

bool SceneFrame::isTouchEnabled() const {
    return touchListener_ && touchListener_->isEnabled();
}

bool SceneFrame::isKeypadEnabled() const {
    return keyboardListener_ && keyboardListener_->isEnabled();
}

// Empty defaults for scenes that do not need the event; the listeners registered below call these
// handlers.
void SceneFrame::onTouchesBegan(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onTouchesMoved(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onTouchesEnded(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onKeyReleased(ve::EventKeyboard::KeyCode, ve::Event*) {}

// Returns null when the helper cannot be made, and helper_ is then null too. The helper joins the
// layer before its Hint_main is called.
helper_class* SceneFrame::addEffectsHelper(int localZOrder) {
    helper_ = helper_class::create();
    if (!helper_)
        return nullptr;
    addChild(helper_, localZOrder);
    helper_->Hint_main();
    return helper_;
}

void SceneFrame::registerTouchListener() {
    auto* listener = ve::EventListenerTouchAllAtOnce::create();
    if (!listener)
        return;
    // Empty touch lists are dropped here, so a handler may take the first touch without checking
    // the size.
    listener->onTouchesBegan = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
        if (!t.empty())
            onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
        if (!t.empty())
            onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
        if (!t.empty())
            onTouchesEnded(t, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // Stays unset when no listener could be created; the gate methods then do nothing and
    // isTouchEnabled reports false.
    touchListener_ = listener;
}

void SceneFrame::scheduleEnableKeypad() {
    scheduleOnce([this](float) { enableKeypad(); }, kKeypadDelay, kEnableKeypadJob);
}

void SceneFrame::registerKeyboardListener() {
    auto* listener = ve::EventListenerKeyboard::create();
    if (!listener)
        return;
    listener->onKeyReleased = [this](ve::EventKeyboard::KeyCode code, ve::Event* e) {
        onKeyReleased(code, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    keyboardListener_ = listener;
}

void SceneFrame::initFrameSteps(bool withHelper, bool withKeyboard) {
    if (withHelper)
        addEffectsHelper();
    registerTouchListener();
    if (withKeyboard) {
        // The job may be scheduled before the listener exists, because enableKeypad looks at
        // keyboardListener_ only when it runs.
        scheduleEnableKeypad();
        registerKeyboardListener();
    }
}

// Only the first touch counts. With none, the result lies so far outside the layer that no
// control's box contains it, and callers can hit-test without a special case.
ve::Vec2 SceneFrame::touchPoint(const std::vector<ve::Touch*>& touches) const {
    if (touches.empty() || !touches.front())
        return ve::Vec2(-1e9f, -1e9f);
    return convertToNodeSpace(touches.front()->getLocation());
}

bool SceneFrame::isPopupLayerOpen() const {
    return getChildByTag(kTagPopupLayer) != nullptr;
}

// The review flag is global and holds across scenes, while the popup is looked up among this
// layer's own children.
bool SceneFrame::isInputGuarded() const {
    return isReviewRunning || isPopupLayerOpen();
}

// Tests geometry only; opacity is the business of isActiveControl. A null control is never hit.
bool SceneFrame::hits(const ve::Node* control, const ve::Vec2& layerPoint) const {
    if (!control)
        return false;
    ve::Rect box = control->getBoundingBox();
    // A control deeper in the tree: take its box through its ancestors up to this layer.
    ve::AffineTransform toLayer = ve::AffineTransform::IDENTITY;
    const ve::Node* parent = control->getParent();
    while (parent && parent != this) {
        // The box is in the parent's coordinates, so each outer transform is applied after the
        // inner ones. A box at (10, 10) inside an unscaled node at (100, 50) ends up at (110, 60).
        // For a direct child the loop does not run and the box is used as it is.
        toLayer = parent->getNodeToParentTransform() * toLayer;
        parent = parent->getParent();
    }
    // The walk ended at the root without meeting this layer.
    if (parent != this) {
        // Not in this layer: compare in world space.
        ve::Vec2 world = convertToWorldSpace(layerPoint);
        ve::Node* owner = control->getParent();
        // A control without a parent has no space to convert into, so its box is compared with the
        // layer point directly.
        if (!owner)
            return box.containsPoint(layerPoint);
        return box.containsPoint(owner->convertToNodeSpace(world));
    }
    return toLayer.applyToRect(box).containsPoint(layerPoint);
}

// Only full opacity counts, so a control that is dimmed or still fading takes no taps.
bool SceneFrame::isActiveControl(const ve::Node* control) {
    return control && control->getOpacity() == 255;
}

void SceneFrame::replaceWithFade(ve::Scene* target) {
    if (!target)
        return;
    if (auto* fade = ve::TransitionFade::create(kFadeSeconds, target)) {
        ve::Director::getInstance()->replaceScene(fade);
    } else {
        // Without a fade object the scene is still replaced, only abruptly.
        ve::Director::getInstance()->replaceScene(target);
    }
}

// True means the key was spent on closing the review popup and the scene stays. False is returned
// in the other case, even when a fade to the back target has begun. The factory is called only
// then, so no scene is built for nothing.
bool SceneFrame::applyBackKeyRule(const SceneFactory& backTarget) {
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return true;
    }
    if (backTarget)
        replaceWithFade(backTarget());
    return false;
}

// Both coordinates are in the 9000s, far outside the 640 by 1136 design area, so a node placed
// there is out of sight.
ve::Vec2 SceneFrame::parkingPoint() {
    float x = static_cast<float>(ve::Random::intIn(9000, 9999));
    float y = static_cast<float>(ve::Random::intIn(9000, 9999));
    return {x, y};
}

void SceneFrame::leaveAfterPulse(SceneFactory target) {
    // A repeated tap cancels the earlier wait, so at most one departure is pending. It also ends
    // every other action running on this layer itself.
    stopAllActions();
    runAction(ve::Sequence::create(ve::DelayTime::create(kFadeSeconds),
                                   ve::CallFunc::create([target = std::move(target)] {
                                       // The next scene is built only now, after the wait, and not
                                       // when the control was tapped.
                                       if (target)
                                           replaceWithFade(target());
                                   })));
}
