// The frame every screen follows: creating its scene, the touch and key plumbing with the
// input gate (setTouche / setToucheOff / enableKeypad), the first-touch point, the guards, the
// hit test, and the ways of leaving (fade replacement, home-button delay, the back-key rule).
// Each screen derives from SceneFrame and builds its content between the init steps.
#pragma once

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "game/app/DesignSpace.h"

namespace ve {
class Event;
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace ve

class helper_class;

class SceneFrame : public ve::Layer {
public:
    // Z-orders and tags of the frame.
    static constexpr int kZButtons = 10;
    static constexpr int kZSettingPanel = 100;
    static constexpr int kZPopupLayer = 100;
    static constexpr int kZEffectsHelper = 1001;
    // (The rate popup's z-order is the bridge's: CommanBridge::kRatePopupZ.)
    static constexpr int kTagPopupLayer = 6470;  // a child with this tag = a popup is open
    static constexpr float kFadeSeconds = 0.5f;  // every scene change but splash -> title
    static constexpr float kKeypadDelay = 1.0f;  // the "enableKeypad" job

    using SceneFactory = std::function<ve::Scene*()>;

    // A scene holding one layer of class L (non-throwing allocation, then init()); when the
    // allocation or the init fails the layer is discarded and the scene is returned empty.
    // Null only when the scene itself cannot be made.
    template <class L>
    static ve::Scene* createSceneWith() {
        ve::Scene* scene = ve::Scene::create();
        if (!scene)
            return nullptr;
        L* layer = new (std::nothrow) L();
        if (layer && layer->init()) {
            layer->autorelease();
            scene->addChild(layer);
        } else {
            delete layer;
        }
        return scene;
    }

    // --- The input gate ---
    // Enables the keyboard listener.
    void enableKeypad();
    // Touch listener enabled when dt != 0, disabled when dt == 0 (the scheduler passes the
    // elapsed time, so a scheduled run re-enables input).
    void setTouche(float dt);
    // Disables the touch listener and re-enables it `d` seconds from now; a pending re-enable
    // is replaced, so the latest call decides.
    void setToucheOff(float d);

    bool isTouchEnabled() const;
    bool isKeypadEnabled() const;
    ve::EventListenerTouchAllAtOnce* getTouchListener() const { return touchListener_; }
    ve::EventListenerKeyboard* getKeyboardListener() const { return keyboardListener_; }
    helper_class* getEffectsHelper() const { return helper_; }

    // --- Handlers (bound by the registration steps; default: nothing) ---
    virtual void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event);
    virtual void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event);
    virtual void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event);
    virtual void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event);

    // --- Leaving ---
    // Replaces the running scene with `target` wrapped in a 0.5 s fade (null is ignored).
    static void replaceWithFade(ve::Scene* target);
    // The back-key common rule: while the rate popup shows, remove it and stay; otherwise fade
    // to the scene `backTarget` makes. Returns true when the popup was removed.
    static bool applyBackKeyRule(const SceneFactory& backTarget);
    static bool isBackKey(ve::EventKeyboard::KeyCode code) {
        return code == ve::EventKeyboard::KeyCode::KEY_BACK;
    }

    // A point whose coordinates each lie in [9000, 9999]: a node parked there is neither seen
    // nor hit.
    static ve::Vec2 parkingPoint();

protected:
    // --- Common init steps, in this order (a scene builds its content between them) ---
    // 1. Base layer init: Layer::init().
    // 2. The effects helper at z 1001 with its hint started; null when it cannot be made.
    helper_class* addEffectsHelper(int localZOrder = kZEffectsHelper);
    // 3. The all-at-once touch listener bound to the three handlers, for this layer.
    void registerTouchListener();
    // 4. "enableKeypad" once after 1.0 s.
    void scheduleEnableKeypad();
    // 5. The keyboard listener bound to onKeyReleased, for this layer.
    void registerKeyboardListener();
    // Steps 2 to 5 in order, for scenes with nothing between them.
    void initFrameSteps(bool withHelper = true, bool withKeyboard = true);

    // The first touch of the set in this layer's node space.
    ve::Vec2 touchPoint(const std::vector<ve::Touch*>& touches) const;
    // A child with tag 6470 exists.
    bool isPopupLayerOpen() const;
    // The common guards: the rate popup shows, or a popup layer is open.
    bool isInputGuarded() const;
    // The control's bounding box, taken into this layer's space, contains the point.
    bool hits(const ve::Node* control, const ve::Vec2& layerPoint) const;
    // A control that answers taps: opacity 255 (254 inactive, 150 dimmed).
    static bool isActiveControl(const ve::Node* control);

    // Home buttons: stop every action of the layer, then after 0.5 s fade to `target`.
    void leaveAfterPulse(SceneFactory target);

    ve::EventListenerTouchAllAtOnce* touchListener_ = nullptr;
    ve::EventListenerKeyboard* keyboardListener_ = nullptr;
    helper_class* helper_ = nullptr;
};
