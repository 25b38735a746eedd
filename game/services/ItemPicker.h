// The item picker of the makeup and the dress-up: a category's scrolling list of thumbnails (with
// lock badges where items can be locked), the tap rule that tells a choice from a scroll, the
// thumbnail under a finger, and the tint slider on its rotated panel (the paged category bar is
// CategoryBar.h). The scenes keep what a choice does; the picker builds and reads the parts they
// share.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ve {
class ControlSlider;
class Node;
class ScrollView;
class Sprite;
}  // namespace ve

namespace picker {

// A release nearer its press than this is a tap; farther, a scroll.
inline constexpr float kTapDistance = 10;
inline bool isTap(const ve::Vec2& pressed, const ve::Vec2& released) {
    return released.distance(pressed) < kTapDistance;
}

// --- The thumbnail list ---

inline constexpr const char* kLockBadgeImage = "video_Btn.png";
inline constexpr ve::Vec2 kLockBadgeAt{17, 76};  // on its thumbnail
inline constexpr float kLockBadgeScale = 0.7f;
inline constexpr ve::Color3B kLockedGrey{150, 150, 150};
inline constexpr float kThumbX = 50;  // thumbnails' centres, in the list's content

struct ThumbList {
    ve::Size view;      // what the list shows, in its own units
    ve::Vec2 position;  // in its panel
    float scale = 1;    // the list's
    int first = 1;      // entries first..last, the first lowest
    int last = 1;
    float gap = 0;  // between two entries
    ve::Vec2 entryScale{1, 1};
    int widthEntry = 1;  // the entry whose width (times widthFactor) is the content's
    float widthFactor = 1;
    std::function<std::string(int)> image;  // of entry j
    // Set: every entry carries a lock badge, shown (and the entry greyed) when j is not free.
    std::function<bool(int)> isFree;
};

// A vertical list in `panel`, scrolled to its top end, its entries stacked from `first` up.
// `made` hears each entry made, with its badge (null without locks or when the badge's image
// is missing). Null when the list cannot be made; an entry whose image is missing is skipped.
ve::ScrollView* buildThumbList(ve::Node* panel, const ThumbList& spec,
                               const std::function<void(int, ve::Sprite*, ve::Sprite*)>& made);
// The list's content offset at its top end.
ve::Vec2 topEnd(const ve::ScrollView* list);
// A world point in the list's content (where its entries' bounding boxes are).
ve::Vec2 contentPoint(const ve::ScrollView* list, const ve::Vec2& world);

// --- The tint slider ---

inline constexpr const char* kTintPanelImage = "Color_Changes_Panle_img_bg.png";
inline constexpr const char* kTintTrack = "Color_Changes_Panle_img.png";
inline constexpr const char* kTintFill = "Color_Changes_Panle1_img.png";
inline constexpr const char* kTintKnob = "Color_Changes_Buttons_img.png";

struct TintSlider {
    ve::Sprite* panel = nullptr;  // rotated upright, at scale 0 until a choice shows it
    ve::ControlSlider* slider = nullptr;
};
// The panel added to `parent` at `z` and `at`, the slider 0..1 in its middle calling `changed`.
TintSlider buildTintSlider(ve::Node* parent, int z, ve::Vec2 at,
                           const std::function<void(ve::ControlSlider*)>& changed);

}  // namespace picker
