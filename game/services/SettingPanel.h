// The fold-out settings panel of the phase and contest scenes: the menu button that unfolds the
// map, sound and share buttons, their taps with the busy rule, the share capture, and the back key
// of the scene that carries the panel.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/core/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "game/services/ShareCapture.h"

namespace ve {
class Event;
class EventListenerKeyboard;
class Menu;
class MenuItemImage;
class Node;
}  // namespace ve

class SettingPanel : public ve::Layer {
public:
    VE_CREATE_FUNC(SettingPanel)
    bool init() override;
    // A panel added to `parent` at z-order `z` and placed at a design point (the scenes put theirs
    // at (-320, 570)); null when it cannot be made.
    static SettingPanel* addTo(ve::Node* parent, int z, ve::Vec2 designPoint);

    // Button indices, tags and images.
    enum Button { kMenuButton = 0, kMapButton = 1, kSoundButton = 2, kShareButton = 3 };
    static constexpr int kTagMenu = 101;
    static constexpr int kTagMap = 102;
    static constexpr int kTagSound = 103;
    static constexpr int kTagShare = 104;
    static constexpr const char* kSoundOnImage = "setting_3.png";
    static constexpr const char* kSoundOffImage = "Setting_3_off.png";
    static constexpr const char* kShareFile = share::kShareFile;
    // Which way the three extra buttons slide out from the menu button.
    enum UnfoldDirection { kUnfoldDown = 1, kUnfoldRight = 2 };
    // Tag of the map button's endless pulse.
    static constexpr int kPulseActionTag = 0x5e77;

    // Unfolds the panel from code and starts the map button's pulse (a finished phase).
    void penal_open();
    // The one tap handler of the four buttons, told apart by tag.
    void settingAction(ve::Ref* sender);
    // The squash of a tapped button.
    void jellyEffect(ve::Node* button);
    // The map button's endless pulse.
    void level_btn_effect();
    // Fades to the phase map.
    void navigationLevel();
    // The screen capture's completion.
    void afterCaptured(bool succeeded, const std::string& path);
    // Buttons 1 to 3.
    void enablePanel();
    void disablePanel();
    // All four buttons.
    void enableAll();
    void disableAll();
    void showPanel();
    void hidePanel();

    void setUnfoldDirection(UnfoldDirection direction) { direction_ = direction; }
    UnfoldDirection getUnfoldDirection() const { return direction_; }
    bool isOpen() const { return open_; }
    ve::MenuItemImage* getButton(int index) const;
    ve::Menu* getMenu() const { return menu_; }
    ve::EventListenerKeyboard* getKeyboardListener() const { return keyboardListener_; }

private:
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event);
    // settingAction's four buttons, once the busy rule and the popup lock let the tap through.
    void onMenuTapped(ve::MenuItemImage* button);
    void onMapTapped(ve::MenuItemImage* button);
    void onSoundTapped(ve::MenuItemImage* button);
    void onShareTapped(ve::MenuItemImage* button);
    void unfold();
    void fold();
    // Re-enables the extra buttons `delay` seconds from now, replacing a pending re-enable.
    void scheduleEnablePanel(float delay);
    void setSoundImage(bool on);

    ve::EventListenerKeyboard* keyboardListener_ = nullptr;
    ve::MenuItemImage* buttons_[4] = {};
    ve::Menu* menu_ = nullptr;
    bool open_ = false;
    UnfoldDirection direction_ = kUnfoldRight;
};
