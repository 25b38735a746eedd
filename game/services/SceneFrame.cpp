// The common scene frame: listeners and the input gate, the guards, the hit test, and leaving.
#include "game/services/SceneFrame.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/Controls.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/helper_class.h"

namespace {
// Gives a screen its touch and key listeners, the gate that turns them on and off, the input
// guards, the hit test and the ways to change scene. The listeners call the virtual handlers,
// which do nothing here, so a screen reacts by overriding them. The job names let a delayed
// re-enable be found again and replaced.
constexpr const char* kSetToucheJob = "setTouche";
constexpr const char* kEnableKeypadJob = "enableKeypad";
}  // namespace

void SceneFrame::enableKeypad() {
    if (keyboardListener_)
        keyboardListener_->setEnabled(true);
}

void SceneFrame::setTouche(float dt) {
    // The elapsed time doubles as the switch: 0 disables, while a scheduled run's positive time
    // enables.
    if (touchListener_)
        touchListener_->setEnabled(dt != 0);
}

void SceneFrame::setToucheOff(float d) {
    if (touchListener_)
        touchListener_->setEnabled(false);
    // Without this an older job could reopen input early. After setToucheOff(2) and, one second
    // later, setToucheOff(3), touches return 4 seconds after the first call, not 2.
    unschedule(kSetToucheJob);
    scheduleOnce([this](float dt) { setTouche(dt); }, d, kSetToucheJob);
}

bool SceneFrame::isTouchEnabled() const {
    return touchListener_ && touchListener_->isEnabled();
}

bool SceneFrame::isKeypadEnabled() const {
    return keyboardListener_ && keyboardListener_->isEnabled();
}

void SceneFrame::onTouchesBegan(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onTouchesMoved(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onTouchesEnded(const std::vector<ve::Touch*>&, ve::Event*) {}
void SceneFrame::onKeyReleased(ve::EventKeyboard::KeyCode, ve::Event*) {}

helper_class* SceneFrame::addEffectsHelper(int localZOrder) {
    helper_ = helper_class::create();
    if (!helper_)
        return nullptr;
    addChild(helper_, localZOrder);
    helper_->Hint_main();
    return helper_;
}

void SceneFrame::registerTouchListener() {
    touchListener_ = controls::addTouchListener(
        this, {[this](const std::vector<ve::Touch*>& t, ve::Event* e) { onTouchesBegan(t, e); },
               [this](const std::vector<ve::Touch*>& t, ve::Event* e) { onTouchesMoved(t, e); },
               [this](const std::vector<ve::Touch*>& t, ve::Event* e) { onTouchesEnded(t, e); }});
}

void SceneFrame::scheduleEnableKeypad() {
    scheduleOnce([this](float) { enableKeypad(); }, kKeypadDelay, kEnableKeypadJob);
}

void SceneFrame::registerKeyboardListener() {
    keyboardListener_ = controls::addKeyReleasedListener(
        this, [this](ve::EventKeyboard::KeyCode code, ve::Event* e) { onKeyReleased(code, e); });
}

void SceneFrame::initFrameSteps(bool withHelper, bool withKeyboard) {
    if (withHelper)
        addEffectsHelper();
    registerTouchListener();
    if (withKeyboard) {
        // The job may be scheduled before the listener exists, since enableKeypad looks at
        // keyboardListener_ only when it runs a second later.
        scheduleEnableKeypad();
        registerKeyboardListener();
    }
}

ve::Vec2 SceneFrame::touchPoint(const std::vector<ve::Touch*>& touches) const {
    // With no touch the point lies far outside any screen, so hit tests fail without a special
    // case in the caller.
    if (touches.empty() || !touches.front())
        return ve::Vec2(-1e9f, -1e9f);
    return convertToNodeSpace(touches.front()->getLocation());
}

bool SceneFrame::isPopupLayerOpen() const {
    return getChildByTag(kTagPopupLayer) != nullptr;
}

bool SceneFrame::isInputGuarded() const {
    return isReviewRunning || isPopupLayerOpen();
}

bool SceneFrame::hits(const ve::Node* control, const ve::Vec2& layerPoint) const {
    // Undoes the conversion made by touchPoint, so both must use this same layer.
    return controls::hits(control, convertToWorldSpace(layerPoint));
}

bool SceneFrame::isActiveControl(const ve::Node* control) {
    // The test is exact: a control still fading in at 254 does not count.
    return control && control->getOpacity() == 255;
}

void SceneFrame::replaceWithFade(ve::Scene* target) {
    if (!target)
        return;
    // If the fade cannot be made, the scene is still replaced, just without it.
    if (auto* fade = ve::TransitionFade::create(kFadeSeconds, target)) {
        ve::Director::getInstance()->replaceScene(fade);
    } else {
        ve::Director::getInstance()->replaceScene(target);
    }
}

bool SceneFrame::applyBackKeyRule(const SceneFactory& backTarget) {
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return true;
    }
    // False means only that no popup was removed; with an empty factory, or one returning null,
    // the scene stays.
    if (backTarget)
        replaceWithFade(backTarget());
    return false;
}

ve::Vec2 SceneFrame::parkingPoint() {
    float x = static_cast<float>(ve::Random::intIn(9000, 9999));
    float y = static_cast<float>(ve::Random::intIn(9000, 9999));
    return {x, y};
}

void SceneFrame::leaveAfterPulse(SceneFactory target) {
    // Must come before runAction, or it would stop the new sequence too. A second call within the
    // half second restarts the wait with its own target, and the factory runs only when the wait
    // is over.
    stopAllActions();
    runAction(ve::Sequence::create(ve::DelayTime::create(kFadeSeconds),
                                   ve::CallFunc::create([target = std::move(target)] {
                                       if (target)
                                           replaceWithFade(target());
                                   })));
}
