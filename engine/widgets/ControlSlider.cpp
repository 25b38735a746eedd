// ControlSlider: value bounds, layout of the three sprites, and touches along the track.
#include "engine/widgets/ControlSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/NodeHit.h"

namespace ve {

// Turns a value into a thumb position and a progress width, and a touch on the track back into a
// value. Changes pass through clampValue, then layout, then fire; setValue fires even when nothing
// changed, while applyValue, used by the bound setters and touches, fires only on a change. One
// touch is followed at a time, held in touch_ until it ends or is cancelled, or the slider is
// disabled or leaves the stage.
ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return createWithSprites(Sprite::create(trackFile), Sprite::create(progressFile),
                             Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::createWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    return makeAutoreleased<ControlSlider>(
        [&](ControlSlider& s) { return s.initWithSprites(track, progress, thumb); });
}

bool ControlSlider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb) {
        VE_LOGE("slider", "slider without its track, progress or thumb sprite");
        return false;
    }
    if (track->getParent() || progress->getParent() || thumb->getParent()) {
        VE_LOGE("slider", "slider sprite already has a parent");
        return false;
    }
    if (!Node::init())
        return false;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // Kept from before the first layout, which narrows the texture rect; read later, it would give
    // the cropped width.
    progressFullSize_ = progress->getTextureRect().size;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(track->getContentSize());
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    Size size = getContentSize();
    track_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    track_->setPosition(size.width / 2, size.height / 2);
    // Anchored at its left edge, so the bar stays at x = 0 while its width changes.
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    progress_->setPosition(0, size.height / 2);
    thumb_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(track_);
    addChild(progress_);
    addChild(thumb_);
    layout();

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// --- Values ---

float ControlSlider::clampValue(float value) const {
    float lo = std::max(minimum_, minimumAllowed_);
    float hi = std::min(maximum_, maximumAllowed_);
    // std::clamp needs lo <= hi. When the limits conflict the lower one wins: range 0..10 with 8
    // as least and 3 as most allowed gives 8.
    if (hi < lo)
        hi = lo;
    return std::clamp(value, lo, hi);
}

void ControlSlider::applyValue(float value) {
    float clamped = clampValue(value);
    bool changed = clamped != value_;
    value_ = clamped;
    layout();
    if (changed)
        fire();
}

void ControlSlider::setMinimumValue(float value) {
    if (!std::isfinite(value))
        return;
    // Also discards an earlier allowed minimum, so narrower limits must be set after the range. A
    // new minimum of 12 on 0..10 moves the range to 12..13.
    minimum_ = minimumAllowed_ = value;
    if (maximum_ <= minimum_)
        maximum_ = maximumAllowed_ = minimum_ + 1.0f;
    applyValue(value_);
}

void ControlSlider::setMaximumValue(float value) {
    if (!std::isfinite(value))
        return;
    maximum_ = maximumAllowed_ = value;
    if (minimum_ >= maximum_)
        minimum_ = minimumAllowed_ = maximum_ - 1.0f;
    applyValue(value_);
}

void ControlSlider::setMinimumAllowedValue(float value) {
    if (!std::isfinite(value))
        return;
    // May lie outside the range, as clampValue takes the tighter of the two limits.
    minimumAllowed_ = value;
    applyValue(value_);
}

void ControlSlider::setMaximumAllowedValue(float value) {
    if (!std::isfinite(value))
        return;
    maximumAllowed_ = value;
    applyValue(value_);
}

void ControlSlider::setValue(float value) {
    // NaN would pass through the clamp unchanged; infinities are let in and end at a limit.
    if (std::isnan(value))
        return;
    value_ = clampValue(value);
    layout();
    fire();
}

float ControlSlider::valueForLocation(const Vec2& local) const {
    float width = getContentSize().width;
    // A touch at x = 50 on a track 200 wide gives 0.25, so 2.5 in a range of 0..10. Touches past
    // either end count as that end.
    float fraction = width > 0 ? std::clamp(local.x / width, 0.0f, 1.0f) : 0.0f;
    return clampValue(minimum_ + fraction * (maximum_ - minimum_));
}

void ControlSlider::fire() {
    if (!callback_)
        return;
    // The callback may drop the slider or replace itself.
    RefPtr<ControlSlider> keep(this);
    ValueChangedCallback callback = callback_;
    callback(this);
}

void ControlSlider::layout() {
    Size size = getContentSize();
    float range = maximum_ - minimum_;
    // Measured over the full range, not the allowed one: with 0..10 and at most 5 allowed, the
    // thumb stops halfway.
    float fraction = range > 0 ? std::clamp((value_ - minimum_) / range, 0.0f, 1.0f) : 0.0f;
    float x = fraction * size.width;
    thumb_->setPosition(x, size.height / 2);
    Rect rect = progress_->getTextureRect();
    // The bar is cropped, not stretched, and a progress image shorter than the track stops growing
    // at its own full width.
    rect.size = Size(std::min(x, progressFullSize_.width), progressFullSize_.height);
    progress_->setTextureRect(rect);
}

// --- Touches ---

void ControlSlider::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Later moves of the same finger then no longer match touch_ and are ignored, even if the
    // slider is enabled again.
    if (!enabled)
        touch_ = nullptr;
}

bool ControlSlider::onTouchBegan(Touch* touch) {
    if (touch_ || !enabled_ || !isVisibleInTree(this))
        return false;
    // The track, widened by half the thumb at both ends and as tall as the taller of the two.
    Size size = getContentSize();
    Size knob = thumb_->getContentSize();
    float y0 = std::min(0.0f, (size.height - knob.height) / 2);
    // A 200 x 20 track with a 30 x 40 thumb gives an area from (-15, -10), 230 wide and 40 tall.
    Rect area(-knob.width / 2, y0, size.width + knob.width, std::max(size.height, knob.height));
    if (!hitsNodeRect(this, area, touch->getLocation()))
        return false;
    // Set before the value changes, because the callback may disable the slider and so clear
    // touch_; assigning afterwards would undo that.
    touch_ = touch;
    setValueFromTouch(touch);
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch) {
    if (touch == touch_)
        setValueFromTouch(touch);
}

void ControlSlider::onTouchEnded(Touch* touch) {
    if (touch != touch_)
        return;
    touch_ = nullptr;
}

void ControlSlider::setValueFromTouch(const Touch* touch) {
    std::optional<Vec2> local = worldToNodeSpace(this, touch->getLocation());
    // Without a position in the slider's own space the value stays as it is.
    if (!local)
        return;
    float value = valueForLocation(*local);
    // Rounding in the transforms of a turned or scaled slider is not a move of the finger.
    if (std::fabs(value - value_) <= kTouchTolerance * (maximum_ - minimum_))
        return;
    applyValue(value);
}

void ControlSlider::onExit() {
    // A touch left here would make onTouchBegan refuse every new one after the slider returns to
    // the stage.
    touch_ = nullptr;
    Node::onExit();
}

}  // namespace ve
