// The scroll view: a view rectangle (its position is the rectangle's bottom-left corner; scale
// and rotation turn around its centre) over a container of content, moved by the content offset
// (the container's position). A finger that
// goes down inside the view and moves further than a few units drags the content along the
// allowed axes; on release it glides on, slows down, and springs back inside the limits. The
// children are clipped to the view rectangle when drawn.
//
// The view claims touches only to follow them and never swallows one: every touch still
// reaches the scene's own listeners, so a scene can tell a tap on an entry (a release near the
// press) from a scroll and hit-test the entries itself.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace ve {

class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Layer {
public:
    enum class Direction { NONE, HORIZONTAL, VERTICAL, BOTH };

    // Drag distance (design units) below which a touch is not a scroll.
    static constexpr float kDragThreshold = 7.0f;
    // Length of the spring back inside the limits, and of an animated setContentOffset.
    static constexpr float kBounceDuration = 0.15f;

    // A new empty container when `container` is null. The container's anchor is set to its
    // bottom-left corner, so the content offset is the content's bottom-left corner in the
    // view; the content size starts as the given container's size (zero for a new one).
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool initWithViewSize(Size viewSize, Node* container);

    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }

    // Replaces the container (the old one and everything in it is removed).
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }

    // The content's size, which is the container's (what the limits are computed from). Called
    // through a Node pointer, getContentSize() gives the view's size, as the node's own.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    // Children added to a scroll view go into its container (only when called on a ScrollView
    // pointer: Node's own addChild is not virtual).
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // Places the content at once (stopping any glide) or, animated, over kBounceDuration. The
    // offset is taken as given, even outside the limits.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves the content to `offset` at an even pace over `seconds` (at once for 0 or less).
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;

    // The limits of the offset. With content taller than the view, y runs from
    // viewHeight - contentHeight (the content's top at the view's top) to 0 (its bottom at the
    // view's bottom); shorter content rests with its top at the view's top. With content wider
    // than the view, x runs from viewWidth - contentWidth to 0; narrower content rests at the
    // left. Sizes are the container's scaled content size.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // When bounceable (the default), a drag may pull the content past the limits and it
    // springs back on release; otherwise it stops at them.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    // While off, touches are not followed.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // A finger is dragging the content.
    bool isDragging() const { return dragging_; }
    // The content is gliding, springing back or animating to an offset.
    bool isScrolling() const;

    void visit(Renderer* renderer, const AffineTransform& parentToWorld,
               uint32_t parentFlags) override;
    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    // A finger delta in the view's space, filtered by the direction.
    Vec2 allowed(Vec2 delta) const;
    void moveBy(Vec2 delta);
    Vec2 clampOffset(Vec2 offset) const;
    void stopScrolling();
    void startDeceleration();
    void decelerate(float dt);
    void springBack();
    void stopTracking();

    Size viewSize_;
    Node* container_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    Direction direction_ = Direction::BOTH;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;

    const Touch* touch_ = nullptr;
    bool dragging_ = false;
    // Finger speed (view units per second), measured per frame while tracking.
    Vec2 velocity_;
    Vec2 pendingDelta_;
    float sinceSample_ = 0;

    // The even-paced move of setContentOffsetInDuration.
    Vec2 animFrom_, animTo_;
    double animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace ve
