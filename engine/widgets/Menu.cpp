// Menu: hit tests through each item's own transform, selection tracking and activation.
#include "engine/widgets/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/widgets/NodeHit.h"

namespace ve {

// Turns one finger at a time into a selection and, on release, an activation. onTouchBegan takes
// the state from WAITING to TRACKING_TOUCH and remembers the touch; onTouchMoved tests the items
// again and hands the result to select, which makes the selected and unselected calls. The end of
// the touch, a cancel, disabling and onExit all clear the selection, the state and the touch
// together, so the next touch starts from a clean WAITING.
Menu* Menu::create() {
    return makeAutoreleased<Menu>([](Menu& m) { return m.init(); });
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>([&](Menu& m) { return m.initWithArray(items); });
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items)
        addChild(item);
    enabled_ = true;
    state_ = State::WAITING;

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The handlers hold a bare `this`, so they must not run once the menu is gone; the listener is
    // registered with this menu as its node.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // With the state back at WAITING, later moves and the end of the same finger fail the tests in
    // their handlers, which is what prevents an activation.
    if (!enabled && state_ == State::TRACKING_TOUCH) {
        select(nullptr);
        state_ = State::WAITING;
        trackedTouch_ = nullptr;
    }
}

MenuItem* Menu::getItemForLocation(const Vec2& worldPoint) const {
    // Front-most first: the reverse of the drawing order.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A skipped child does not block the search: an enabled item behind a disabled or hidden
        // one can still be hit.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (hitsNodeRect(item, Rect(Vec2::ZERO, item->getContentSize()), worldPoint))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within one item stop here, so its selected hook runs once per entry and not on each
    // move.
    if (selectedItem_.get() == item)
        return;
    // Keeps the old item alive for its unselected call, as the assignment below may drop the last
    // reference to it.
    RefPtr<MenuItem> previous = selectedItem_;
    selectedItem_ = item;
    if (previous)
        previous->unselected();
    if (item)
        item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused here while the first is tracked.
    if (state_ != State::WAITING || !enabled_ || !isVisibleInTree(this))
        return false;
    MenuItem* item = getItemForLocation(touch->getLocation());
    if (!item)
        return false;
    state_ = State::TRACKING_TOUCH;
    trackedTouch_ = touch;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (state_ != State::TRACKING_TOUCH || touch != trackedTouch_)
        return;
    // The result may be null or another item: sliding from A to B deselects A and selects B, and a
    // release there activates B.
    select(getItemForLocation(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (state_ != State::TRACKING_TOUCH || touch != trackedTouch_)
        return;
    // The callback may remove the menu or the item.
    RefPtr<Menu> keep(this);
    // Must be read before select(nullptr) empties the field. The state is reset before activate
    // too, so a callback finds the menu idle.
    RefPtr<MenuItem> item = selectedItem_;
    select(nullptr);
    state_ = State::WAITING;
    trackedTouch_ = nullptr;
    // Released over the item it was on: the item fires (activate checks it is still enabled).
    if (item && getItemForLocation(touch->getLocation()) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (state_ != State::TRACKING_TOUCH || touch != trackedTouch_)
        return;
    select(nullptr);
    state_ = State::WAITING;
    trackedTouch_ = nullptr;
}

void Menu::onExit() {
    // Without this reset a menu removed in mid-touch would come back still tracking and refuse
    // each new touch.
    if (state_ == State::TRACKING_TOUCH) {
        select(nullptr);
        state_ = State::WAITING;
        trackedTouch_ = nullptr;
    }
    Layer::onExit();
}

}  // namespace ve
