// ScrollView: touch following, limits, inertia, spring back, timed offsets and clipping.
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/NodeHit.h"

namespace ve {
namespace {

// Moves a container node behind a view rectangle, by finger or by code. onTouchBegan claims a
// touch and starts a per-frame speed sampler, onTouchMoved shifts the container once the drag
// threshold is passed, and onTouchEnded hands the measured speed to decelerate or goes straight to
// springBack. The container's position is the only record of the offset. The glide and the timed
// move are named scheduled jobs that both write it, so stopScrolling ends both before either one
// starts.
const std::string kTrackJob = "ve.scroll.track";
const std::string kDecelerateJob = "ve.scroll.decelerate";
const std::string kAnimateJob = "ve.scroll.animate";

// Per 1/60 s: the glide keeps this share of its speed, more is lost past the limits.
constexpr float kKeptPerFrame = 0.95f;
constexpr float kKeptPerFrameOutside = 0.6f;
// A glide slower than this (view units per second) ends.
constexpr float kStopSpeed = 60.0f;
// A finger resting this long before the release leaves no glide.
constexpr float kRestTime = 0.1f;

// Raising the share to the number of 1/60 s frames in dt makes the loss independent of frame rate:
// two such frames keep 0.95 * 0.95 = 0.9025, and so does a single step of 1/30 s.
float keptOver(float perFrame, float dt) {
    return std::pow(perFrame, dt * kFramesPerSecond);
}

}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return makeAutoreleased<ScrollView>(
        [&](ScrollView& s) { return s.initWithViewSize(viewSize, container); });
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init())
        return false;
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    // setContainer refuses a node that already has a parent, which leaves container_ null and
    // makes the initialisation fail.
    if (!container_)
        return false;

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// Goes to Node's setContentSize by name, because the override in this class would resize the
// container instead. The current offset is not brought inside the new limits.
void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    // The node's own size is the view: it is what scale and rotation turn around.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_)
        return;
    if (container->getParent()) {
        VE_LOGE("scroll", "scroll view container already has a parent; not used");
        return;
    }
    // A job still running would carry the new container along with the old one's speed or target.
    stopScrolling();
    if (container_)
        Node::removeChild(container_, true);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The start is offset zero whatever the limits are: for 800 units of content in a view 300
    // high that shows the bottom, while the top is at -500.
    container_->setPosition(Vec2::ZERO);
    Node::addChild(container_);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_)
        container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Size::ZERO;
}

void ScrollView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (container_ && child != container_) {
        container_->addChild(child, localZOrder);
    } else {
        Node::addChild(child, localZOrder);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->setTag(tag);
    addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->setName(name);
    addChild(child, localZOrder);
}

// Chosen by the child's actual parent, so a node attached to the view itself through a Node
// pointer can still be removed here.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (container_ && child && child->getParent() == container_) {
        container_->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

// --- Offsets ---

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2::ZERO;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    if (container_)
        container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    // Written as a negated test so that NaN also lands here. The call back to setContentOffset
    // takes its unanimated branch, so the two methods do not call each other endlessly.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        setContentOffset(offset, false);
        return;
    }
    // Stops first and then starts from the present position, so a move that interrupts another
    // goes on from where the content is, without a jump.
    stopScrolling();
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animDuration_ = seconds;
    animElapsed_ = 0;
    schedule(
        [this](float dt) {
            animElapsed_ += dt;
            // The frame that reaches the duration (within the actions' tolerance) lands on the
            // target exactly.
            if (animElapsed_ + kTimeEpsilon >= animDuration_) {
                container_->setPosition(animTo_);
                unschedule(kAnimateJob);
                return;
            }
            float t = static_cast<float>(animElapsed_ / animDuration_);
            // Linear: going from 0 to -300 over 0.15 s, 0.05 s elapsed gives t = 1/3 and an offset
            // of -100.
            container_->setPosition(animFrom_ + (animTo_ - animFrom_) * t);
        },
        kAnimateJob);
}

// The axes differ for content smaller than the view. In a 300 by 300 view, content of 200 by 200
// gets x from 0 to 0 but y from 100 to 100, which holds its top at the view's top.
Vec2 ScrollView::minContainerOffset() const {
    Size content = getContentSize();
    float cw = container_ ? content.width * container_->getScaleX() : 0;
    float ch = container_ ? content.height * container_->getScaleY() : 0;
    return {std::min(0.0f, viewSize_.width - cw), viewSize_.height - ch};
}

Vec2 ScrollView::maxContainerOffset() const {
    Size content = getContentSize();
    float ch = container_ ? content.height * container_->getScaleY() : 0;
    return {0.0f, std::max(0.0f, viewSize_.height - ch)};
}

// std::clamp needs lo <= hi, so the two limit methods must keep that order on both axes when
// changed.
Vec2 ScrollView::clampOffset(Vec2 offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::isScrolling() const {
    return isScheduled(kDecelerateJob) || isScheduled(kAnimateJob);
}

// Leaves the tracking job alone, because onTouchMoved calls this in the middle of a touch and the
// speed must still be sampled.
void ScrollView::stopScrolling() {
    unschedule(kDecelerateJob);
    unschedule(kAnimateJob);
}

// --- Touches ---

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Drops the touch without the release handling, so neither a glide nor a spring back starts.
    if (!enabled && touch_)
        stopTracking();
}

Vec2 ScrollView::allowed(Vec2 delta) const {
    switch (direction_) {
        case Direction::NONE:
            return Vec2::ZERO;
        case Direction::HORIZONTAL:
            return {delta.x, 0};
        case Direction::VERTICAL:
            return {0, delta.y};
        case Direction::BOTH:
            break;
    }
    return delta;
}

void ScrollView::moveBy(Vec2 delta) {
    if (!container_)
        return;
    Vec2 next = container_->getPosition() + allowed(delta);
    container_->setPosition(bounceable_ ? next : clampOffset(next));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: while touch_ is set, further touches are refused.
    if (touch_ || !touchEnabled_ || !isVisibleInTree(this))
        return false;
    if (!hitsNodeRect(this, Rect(Vec2::ZERO, viewSize_), touch->getLocation()))
        return false;
    touch_ = touch;
    dragging_ = false;
    // velocity_ is shared with the glide, so clearing it makes a running decelerate end at its
    // next step, with a spring back if needed. A timed move goes on until a drag begins.
    velocity_ = pendingDelta_ = Vec2::ZERO;
    sinceSample_ = 0;
    // The finger's speed, sampled once a frame from what it moved since the last sample.
    schedule(
        [this](float dt) {
            sinceSample_ += dt;
            if (pendingDelta_ != Vec2::ZERO) {
                // Moves within a frame are summed and divided by all the time since the last
                // sample, idle frames included: 12 units after two 1/60 s frames give 360 units
                // per second.
                velocity_ = pendingDelta_ / sinceSample_;
                pendingDelta_ = Vec2::ZERO;
                sinceSample_ = 0;
            } else if (sinceSample_ > kRestTime) {
                velocity_ = Vec2::ZERO;
            }
        },
        kTrackJob);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != touch_)
        return;
    // Points are compared in the view's own space, so the content follows the finger when the view
    // is scaled or rotated; a point that cannot be converted is skipped.
    std::optional<Vec2> now = worldToNodeSpace(this, touch->getLocation());
    if (!dragging_) {
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold)
            return;
        std::optional<Vec2> start = worldToNodeSpace(this, touch->getStartLocation());
        if (!now || !start)
            return;
        // From here the content stays under the finger, from where it was taken.
        dragging_ = true;
        // A glide or timed move left running would keep writing the container's position against
        // the finger.
        stopScrolling();
        moveBy(*now - *start);
        // Records the finger's movement, not the container's, so the sampled speed is the same
        // when a limit holds the content back.
        pendingDelta_ += allowed(*now - *start);
        return;
    }
    std::optional<Vec2> before = worldToNodeSpace(this, touch->getPreviousLocation());
    if (!now || !before)
        return;
    moveBy(*now - *before);
    pendingDelta_ += allowed(*now - *before);
}

void ScrollView::onTouchEnded(Touch* touch, bool cancelled) {
    if (touch != touch_)
        return;
    // Read before stopTracking clears it; a touch that never became a drag must not move the
    // content on release.
    bool wasDragging = dragging_;
    if (pendingDelta_ != Vec2::ZERO) {
        float interval = Director::getInstance()->getAnimationInterval();
        // Movement since the last sample may have almost no time behind it, so at least one frame
        // is assumed: 5 units at a 1/60 s interval count as 300 units per second.
        velocity_ = pendingDelta_ / std::max(sinceSample_, interval);
    }
    stopTracking();
    if (!wasDragging)
        return;
    if (cancelled || velocity_.length() < kStopSpeed) {
        springBack();
    } else {
        startDeceleration();
    }
}

// Leaves velocity_ untouched, since onTouchEnded reads it after this call to choose between glide
// and spring back.
void ScrollView::stopTracking() {
    unschedule(kTrackJob);
    touch_ = nullptr;
    dragging_ = false;
    pendingDelta_ = Vec2::ZERO;
}

// --- Glide and spring back ---

void ScrollView::startDeceleration() {
    stopScrolling();
    schedule([this](float dt) { decelerate(dt); }, kDecelerateJob);
}

void ScrollView::decelerate(float dt) {
    if (!container_ || !(dt > 0))
        return;
    moveBy(velocity_ * dt);
    Vec2 offset = getContentOffset();
    Vec2 inside = clampOffset(offset);
    bool outside = offset != inside;
    velocity_ *= keptOver(outside ? kKeptPerFrameOutside : kKeptPerFrame, dt);
    if (!bounceable_) {
        // Stopped at a limit: no speed left along that axis.
        Vec2 at = getContentOffset();
        // Exact comparison works because clampOffset returns the limit itself when it cuts an
        // offset.
        if (at.x == minContainerOffset().x || at.x == maxContainerOffset().x)
            velocity_.x = 0;
        if (at.y == minContainerOffset().y || at.y == maxContainerOffset().y)
            velocity_.y = 0;
    }
    // Inside the limits, a release at 600 units per second falls below the stop speed after 45
    // frames of 1/60 s, about 0.75 s.
    if (allowed(velocity_).length() < kStopSpeed) {
        unschedule(kDecelerateJob);
        springBack();
    }
}

void ScrollView::springBack() {
    Vec2 offset = getContentOffset();
    Vec2 inside = clampOffset(offset);
    // Only the scrolling axes are brought back: an offset set by code on another axis stays.
    Vec2 target = offset + allowed(inside - offset);
    // Content already inside the limits starts no timed move, so isScrolling() turns false as soon
    // as the glide ends.
    if (target != offset)
        setContentOffsetInDuration(target, kBounceDuration);
}

// --- Node ---

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                       uint32_t parentFlags) {
    if (!renderer || !isVisible())
        return;
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld, parentFlags);
        return;
    }
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    Rect clip = toWorld.applyToRect(Rect(Vec2::ZERO, viewSize_));
    // A view whose clip meets the pass in no area shows nothing (a catalogue's pages parked
    // beside the screen): its content is not visited at all.
    if (!renderer->couldShow(clip))
        return;
    // Push and pop must stay paired around the visit, or the clip would remain in force for what
    // is drawn afterwards.
    renderer->pushScissor(getGlobalZOrder(), clip);
    Layer::visit(renderer, parentToWorld, parentFlags);
    renderer->popScissor(getGlobalZOrder());
}

void ScrollView::onExit() {
    // The end of this touch may not reach a view that has left the scene, and a touch_ left set
    // would make onTouchBegan refuse later fingers.
    if (touch_)
        stopTracking();
    Layer::onExit();
}

}  // namespace ve
