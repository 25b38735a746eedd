// The paged category bar of the makeup and the dress-up: a container of pages that slides
// sideways, each page holding a few category buttons, and the two arrows that turn the pages.
// What differs between the scenes (images, places, scales, counts, drawing orders, the way in)
// is the layout's data; what a category button does stays the scene's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace ve {
class Layer;
class Node;
class Sprite;
}  // namespace ve

namespace picker {

inline constexpr const char* kPageTurnSound = "tap button.mp3";
// A button of the page on screen answers taps (255); the others are inactive (254); an arrow at
// its last page is dimmed (150).
inline constexpr unsigned char kBarActive = 255;
inline constexpr unsigned char kBarInactive = 254;
inline constexpr unsigned char kBarDimmed = 150;
inline constexpr float kArrowPulse = 0.2f;  // each step of an arrow's squash
inline constexpr float kPageSlide = 0.5f;

struct CategoryBarLayout {
    int categories = 1;                     // buttons 1..categories
    int perPage = 1;                        // the page of c is (c - 1) / perPage
    const char* buttonPattern = "";         // its %d is the category
    std::function<ve::Vec2(int)> buttonAt;  // category c's place in its page
    ve::Vec2 buttonScale{1, 1};

    std::function<ve::Vec2(int)> pageAt;  // page k's place in the container
    ve::Vec2 pageScale{1, 1};
    float pageGlobalZ = 0;
    int z = 0;  // the container's, in its parent
    // The container's way in: from enterFrom to the origin in enterSeconds; 0 s: it starts at
    // the origin.
    ve::Vec2 enterFrom;
    float enterSeconds = 0;
    float slideStep = 640;     // the container's move per page, in design units
    bool slideScaled = false;  // the move times the screen's sx at the tap

    const char* arrowImage = "";
    ve::Vec2 nextAt, previousAt;  // in the parent
    bool flipNext = false;        // else the previous arrow is the flipped one
    ve::Vec2 arrowScale{1, 1};
    int arrowZ = 0;
    float arrowGlobalZ = 0;
    // Runs when a page slide ends (empty: nothing runs).
    std::function<void()> arrived;
};

class CategoryBar {
public:
    // The container with its pages and buttons added to `parent`, page 0 on screen (its buttons
    // active). A page or button that cannot be made is left out.
    void build(ve::Node* parent, const CategoryBarLayout& layout);
    // The two arrows added to `parent`: next active, previous dimmed.
    void buildArrows(ve::Node* parent);

    // A tap at a world point on an arrow that answers (active, the bar still): the tap sound,
    // the arrow's squash (back to the uniform design scale), the slide to the next or previous
    // page, the other arrow active, this one dimmed at the last page. +1 or -1 for the page turned,
    // 0 when no arrow took it.
    int tapArrow(const ve::Vec2& world);
    // The buttons of the page on screen active, the others inactive.
    void showPage();
    bool isSliding() const;

    int pageOf(int category) const { return (category - 1) / layout_.perPage; }
    int pages() const { return pages_; }
    int page() const { return page_; }
    ve::Layer* container() const { return container_; }
    // Null outside 1..categories or when the button could not be made.
    ve::Sprite* button(int category) const;
    ve::Sprite* nextArrow() const { return nextArrow_; }
    ve::Sprite* previousArrow() const { return previousArrow_; }

private:
    CategoryBarLayout layout_;
    int pages_ = 0;
    int page_ = 0;
    ve::Layer* container_ = nullptr;
    std::vector<ve::Sprite*> buttons_;  // index = category
    ve::Sprite* nextArrow_ = nullptr;
    ve::Sprite* previousArrow_ = nullptr;
};

}  // namespace picker
