// The rate-us popup the bridge puts on the running scene: a dimmed backdrop, a panel with five
// stars, and the button they call up (four or five stars: rate in the store; one to three: a review
// mail), plus the close button. The bridge removes it.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace ve {
class Event;
class EventListenerTouchAllAtOnce;
class MenuItemImage;
class Node;
class Sprite;
class Touch;
}  // namespace ve

class RatePopup : public ve::Layer {
public:
    VE_CREATE_FUNC(RatePopup)
    // Builds the popup and sets isReviewRunning.
    bool init() override;

    static constexpr int kStars = 5;
    static constexpr int kTagFirstStar = 101;
    static constexpr int kTagContact = 201;
    static constexpr int kTagRate = 202;
    // Ratings from this one on offer the store page instead of the mail.
    static constexpr int kStoreRating = 4;

    // The squash of a tapped button.
    void jellyEffect(ve::Node* button);

    int getRating() const { return rating_; }
    ve::MenuItemImage* getBackdrop() const { return backdrop_; }
    ve::Sprite* getPanel() const { return panel_; }
    ve::Sprite* getCloseButton() const { return close_; }
    ve::MenuItemImage* getStar(int n) const {
        return n >= 1 && n <= kStars ? stars_[n - 1] : nullptr;
    }
    ve::Sprite* getLitStar(int n) const { return n >= 1 && n <= kStars ? lit_[n - 1] : nullptr; }
    ve::MenuItemImage* getContactButton() const { return contact_; }
    ve::MenuItemImage* getRateButton() const { return rate_; }

private:
    // The steps of init: the dimmed backdrop, the panel with title and close button, the five
    // stars, the two bottom buttons. The first two fail the popup when they cannot be made.
    bool addBackdrop();
    bool addPanel();
    void addStars();
    void addBottomButtons();
    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event);
    // The button is hit at the world point and is not squashing.
    bool answers(const ve::Node* button, const ve::Vec2& worldPoint) const;
    void chooseRating(int n);

    ve::MenuItemImage* backdrop_ = nullptr;
    ve::Sprite* panel_ = nullptr;
    ve::Sprite* close_ = nullptr;
    ve::MenuItemImage* stars_[kStars] = {};
    ve::Sprite* lit_[kStars] = {};
    ve::MenuItemImage* contact_ = nullptr;
    ve::MenuItemImage* rate_ = nullptr;
    ve::EventListenerTouchAllAtOnce* touchListener_ = nullptr;
    int rating_ = 0;
};
