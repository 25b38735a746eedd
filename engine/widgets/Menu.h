// The menu: a full-window layer holding menu items that takes touches one at a time. A touch
// that begins on an enabled, visible item is claimed and swallowed (no listener after the menu
// sees it); any other touch passes on untouched. The item under the finger shows as selected;
// releasing over it activates it, as a button does; sliding off and releasing elsewhere does
// nothing.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace ve {

class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    // The menu's bottom-left corner starts at the window's centre, so an item at (0, 0) shows
    // in the middle of the screen; place the menu at (0, 0) to use window coordinates.
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu takes no touches (a touch being tracked is let go without activation).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    // The item under the finger while a touch is tracked, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // The front-most enabled, visible item whose rectangle holds the world point, or null.
    MenuItem* getItemForLocation(const Vec2& worldPoint) const;

    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void select(MenuItem* item);

    EventListenerTouchOneByOne* listener_ = nullptr;
    RefPtr<MenuItem> selectedItem_;
    const Touch* trackedTouch_ = nullptr;
    State state_ = State::WAITING;
    bool enabled_ = true;
};

}  // namespace ve
