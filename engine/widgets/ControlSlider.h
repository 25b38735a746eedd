// The slider control: a track, a progress bar filled up to the value and a thumb on it, over a
// range of values (minimum..maximum) of which only the allowed part (minimum allowed..maximum
// allowed) can be taken. setValue clamps and always reports the value; a finger on the track
// or the thumb sets the value from its place along the track and reports only real changes.
// Touches are taken in the slider's own space, so it works under any rotation or scale of
// itself or its parents; a touch that begins on the slider is swallowed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace ve {

class EventListenerTouchOneByOne;
class Sprite;
class Touch;

class ControlSlider : public Node {
public:
    using ValueChangedCallback = std::function<void(ControlSlider* sender)>;

    // A finger changes the value only by more than this share of the range.
    static constexpr float kTouchTolerance = 1e-5f;

    // Sprites from image files (a missing one is reported once and shows the placeholder).
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    // Null when any sprite is null or already has a parent.
    static ControlSlider* createWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    // The range (0..1 by default). Changing it keeps the value inside and reports it only when
    // it moved.
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    float getMinimumValue() const { return minimum_; }
    float getMaximumValue() const { return maximum_; }
    // The part of the range the value may take (the whole range by default).
    void setMinimumAllowedValue(float value);
    void setMaximumAllowedValue(float value);
    float getMinimumAllowedValue() const { return minimumAllowed_; }
    float getMaximumAllowedValue() const { return maximumAllowed_; }

    // Clamps into the allowed range, moves the thumb and fires the callback, every time, even
    // with the value the slider already has. NaN is ignored.
    void setValue(float value);
    float getValue() const { return value_; }

    void setValueChangedCallback(ValueChangedCallback callback) { callback_ = std::move(callback); }

    // A disabled slider takes no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A finger is on the slider.
    bool isTracking() const { return touch_ != nullptr; }

    Sprite* getTrackSprite() const { return track_; }
    Sprite* getProgressSprite() const { return progress_; }
    Sprite* getThumbSprite() const { return thumb_; }

    // The value at a point of the slider's own space (along its track, clamped).
    float valueForLocation(const Vec2& local) const;

    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    // From a finger: fires only on a change.
    void setValueFromTouch(const Touch* touch);
    float clampValue(float value) const;
    void applyValue(float value);
    void layout();
    void fire();

    Sprite* track_ = nullptr;
    Sprite* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    Size progressFullSize_;
    EventListenerTouchOneByOne* listener_ = nullptr;
    ValueChangedCallback callback_;
    const Touch* touch_ = nullptr;
    float minimum_ = 0, maximum_ = 1;
    float minimumAllowed_ = 0, maximumAllowed_ = 1;
    float value_ = 0;
    bool enabled_ = true;
};

}  // namespace ve
