// The rate popup: layout, star choice, the bottom buttons and close, all through the bridge.
#include "game/menus/RatePopup.h"

#include <utility>

#include "engine/actions/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/Controls.h"
#include "game/app/DesignSpace.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/helper_class.h"

namespace {
constexpr float kJellyStep = 0.2f;
constexpr uint8_t kBackdropOpacity = 150;
// The stars stand in a row across the panel: the first at x 93, then every 99 points.
constexpr float kFirstStarX = 93;
// Measured from the first star's tag: a tag two higher gives 93 + 2 * 99 = 291. The tags must
// therefore follow each other without gaps.
constexpr float kStarSpacing = 99;

float starX(int tag) {
    return kFirstStarX + kStarSpacing * static_cast<float>(tag - RatePopup::kTagFirstStar);
}
}  // namespace

bool RatePopup::init() {
    // The order matters: addPanel reads backdrop_, and the stars and bottom buttons read panel_.
    // The chain stops at the first failure, so no step meets a null parent.
    if (!Layer::init() || !addBackdrop() || !addPanel())
        return false;
    addStars();
    addBottomButtons();
    controls::TouchHandlers handlers;
    handlers.began = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
        onTouchesBegan(t, e);
    };
    touchListener_ = controls::addTouchListener(this, std::move(handlers));
    // Set last, once everything is built. A popup that fails to build leaves the flag alone, and
    // the screens that check it keep their input.
    isReviewRunning = 1;
    return true;
}

bool RatePopup::addBackdrop() {
    // A disabled menu item (it reacts to nothing) over the whole screen.
    const DesignFactors f = designFactors();
    backdrop_ = ve::MenuItemImage::create("RP_BG.png", "RP_BG.png");
    ve::Menu* menu = ve::Menu::create();
    if (!backdrop_ || !menu)
        return false;
    // Each state gets a sprite of its own because a node can have only one parent. If a dim copy
    // cannot be made, the item keeps the image it was created with.
    for (bool selected : {false, true}) {
        ve::Sprite* dim = ve::Sprite::create("RP_BG.png");
        if (!dim)
            continue;
        dim->setOpacity(kBackdropOpacity);
        if (selected) {
            backdrop_->setSelectedImage(dim);
        } else {
            backdrop_->setNormalImage(dim);
        }
    }
    backdrop_->setEnabled(false);
    backdrop_->setScale(f.sx, f.sy);
    // The middle of the design area, 640 by 1136 in portrait and the two sides swapped in
    // landscape.
    backdrop_->setPosition(f.portrait ? ve::Vec2(320, 568) : ve::Vec2(568, 320));
    // With the menu at the origin, the backdrop's position counts from the corner of the popup.
    menu->setPosition(ve::Vec2::ZERO);
    menu->addChild(backdrop_);
    addChild(menu);
    return true;
}

bool RatePopup::addPanel() {
    // The panel in the middle of the backdrop, with the title and the close button.
    const DesignFactors f = designFactors();
    panel_ = ve::Sprite::create("RP_Back_Panel.png");
    if (!panel_)
        return false;
    panel_->setScale(f.sx, f.sy);
    // The panel is a child of the backdrop, so its centre is worked out from the backdrop's own
    // content size and not from the screen.
    const ve::Size backdropSize = backdrop_->getContentSize();
    panel_->setPosition(backdropSize.width / 2, backdropSize.height / 2);
    backdrop_->addChild(panel_);
    const ve::Size p = panel_->getContentSize();
    if (ve::Sprite* title = ve::Sprite::create("RP_Rate_Us.png")) {
        title->setPosition(p.width / 2, 0.83f * p.height);
        panel_->addChild(title);
    }
    close_ = ve::Sprite::create("Rate_Close_Button.png");
    if (close_) {
        // A point in the panel's own coordinates, so the button keeps its place on the panel
        // however the panel is scaled.
        close_->setPosition(537, 368);
        panel_->addChild(close_);
    }
    return true;
}

void RatePopup::addStars() {
    // Each star is an unlit image with its lit one hidden inside.
    const ve::Size p = panel_->getContentSize();
    for (int tag = kTagFirstStar; tag < kTagFirstStar + kStars; ++tag) {
        ve::MenuItemImage* star = ve::MenuItemImage::create("RP_Star_Off.png", "RP_Star_Off.png");
        if (!star)
            continue;
        star->setTag(tag);
        star->setPosition(starX(tag), 0.55f * p.height);
        panel_->addChild(star);
        // Turns the tag into an index from 0, shared by stars_ and lit_. An image that fails to
        // load leaves null in its slot.
        const int i = tag - kTagFirstStar;
        stars_[i] = star;
        if (ve::Sprite* lit = ve::Sprite::create("RP_Star_On.png")) {
            const ve::Size s = star->getContentSize();
            lit->setPosition(s.width / 2, 0.49f * s.height);
            lit->setVisible(false);
            star->addChild(lit);
            lit_[i] = lit;
        }
    }
}

void RatePopup::addBottomButtons() {
    // The two share one place; neither shows before a star is chosen.
    const ve::Size p = panel_->getContentSize();
    contact_ = ve::MenuItemImage::create("RP_Contect.png", "RP_Contect.png");
    rate_ = ve::MenuItemImage::create("RP_Rate.png", "RP_Rate.png");
    for (auto [button, tag] : {std::pair{contact_, kTagContact}, std::pair{rate_, kTagRate}}) {
        if (!button)
            continue;
        button->setTag(tag);
        button->setPosition(p.width / 2, 0.25f * p.height);
        // Scale 0 both hides the button and keeps it from being hit, so no visible flag is needed.
        // chooseRating later sets one of the two to 1.
        button->setScale(0);
        panel_->addChild(button);
    }
}

bool RatePopup::answers(const ve::Node* button, const ve::Vec2& worldPoint) const {
    // A button of scale 0 cannot be hit, not even at its centre.
    return button && button->getNumberOfRunningActions() == 0 && controls::hits(button, worldPoint);
}

void RatePopup::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (!panel_ || !touches.front())
        return;
    // Only the first finger counts; other touches in the same event are ignored.
    const ve::Vec2 point = touches.front()->getLocation();
    CommanBridge* bridge = CommanBridge::getInstance();

    // The bridge may remove this popup from inside the call: keep it until the frame ends.
    auto keepUntilFrameEnd = [this] {
        // retain adds a reference and autorelease gives it back when the pool is drained. If the
        // bridge drops the last other reference during its call, the popup still exists until this
        // handler has returned.
        retain();
        autorelease();
    };
    // Contact and rate stand in the same place, but at most one has a scale above 0, so the order
    // of these two tests does not matter.
    if (answers(contact_, point)) {
        helper_class::Tap_sound();
        jellyEffect(contact_);
        // Must come before the bridge call; afterwards the popup might already be gone.
        keepUntilFrameEnd();
        bridge->contactUs();
        return;
    }
    if (answers(rate_, point)) {
        helper_class::Tap_sound();
        jellyEffect(rate_);
        keepUntilFrameEnd();
        bridge->giveRate();
        return;
    }
    if (answers(close_, point)) {
        helper_class::Tap_sound();
        jellyEffect(close_);
        keepUntilFrameEnd();
        bridge->Remove_ReviewPopUP();
        return;
    }
    for (int n = 1; n <= kStars; ++n) {
        // Stars use the plain hit test: choosing one starts no action on it, and the player may
        // change the rating freely.
        if (controls::hits(stars_[n - 1], point)) {
            chooseRating(n);
            return;
        }
    }
}

void RatePopup::chooseRating(int n) {
    // Tapping the current star again changes nothing, and a rating cannot be taken back to none.
    if (n == rating_)
        return;
    // Lights every star below index n: for n = 3, indices 0, 1 and 2 are lit and the rest go dark,
    // which also covers lowering a rating.
    for (int i = 0; i < kStars; ++i)
        if (lit_[i])
            lit_[i]->setVisible(i < n);
    rating_ = n;
    // From kStoreRating upwards the rate button shows, below it the contact button. Both scales
    // are set each time, so crossing the limit swaps them and they are never visible together.
    const bool store = n >= kStoreRating;
    if (rate_)
        rate_->setScale(store ? 1.0f : 0.0f);
    if (contact_)
        contact_->setScale(store ? 0.0f : 1.0f);
}

void RatePopup::jellyEffect(ve::Node* button) {
    controls::jellyEffect(button, kJellyStep);
}
