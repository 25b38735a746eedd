// Node: transform cache, child ordering, opacity / colour cascading, life cycle, and the
// forwarding of actions, jobs and listener clean-up to the director's managers.
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace ve {

namespace {
// Maintains a tree in which transform setters only mark a cached matrix stale and the getter
// rebuilds it on demand, while opacity and colour are pushed down to the children at once. A
// parent retains its children and keeps them sorted, which visit() relies on to draw negative z
// children first. Adding to a running node enters the child; removal exits it if running,
// optionally cleans it up, then releases it. Actions and jobs go to managers fetched once in the
// constructor, with this node as target, and start paused while it is not running.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
// Shared by scheduleUpdate() and unscheduleUpdate(), so a job scheduled by hand under this key is
// also what unscheduleUpdate() addresses.
const std::string kUpdateKey = "update";
}  // namespace

// The managers are kept as plain pointers without a retain, and the destructor still calls them,
// so they must outlive the node.
Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()),
      eventDispatcher_(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
    for (Node* child : children_) {
        // A child retained elsewhere survives the release, so its link to this dying parent has to
        // go first.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Whatever is still registered with this node as target must go before its address becomes
    // invalid.
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAll(this);
    eventDispatcher_->removeEventListenersForTarget(this);
}

// --- Transform ---

void Node::setPosition(const Vec2& position) {
    if (position_ == position)
        return;
    position_ = position;
    // Raises two flags with separate readers: the transform getter clears one when it rebuilds the
    // matrix, visit() clears the other once it has reported the change.
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ == anchor)
        return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 200x100 node gives (100, 50).
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorPointForPosition_ == ignore)
        return;
    ignoreAnchorPointForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    contentSizeDirty_ = true;
    // The anchor in points scales with the size, so a new size also moves the matrix translation.
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY)
        return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (rotation_ == degrees)
        return;
    rotation_ = degrees;
    markTransformDirty();
}

// Returns a reference to the cache, so a later rebuild changes what the holder sees; copy it to
// keep a value.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        // p' = position + R(clockwise) * S * (p - anchor); with the anchor ignored for
        // position, the bottom-left corner (unscaled) sits at the position.
        Vec2 anchor = getAnchorPointInPoints();
        // With position (10, 20) and anchor point (100, 50), the ignored case pivots at (110, 70).
        // At scale 1 the corner is at (10, 20); at scale 2 it moves to (-90, -30).
        Vec2 origin = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
        float radians = degreesToRadians(rotation_);
        float c = 1, s = 0;
        if (rotation_ != 0) {
            c = std::cos(radians);
            s = std::sin(radians);
        }
        AffineTransform t;
        // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1,
        // (1, 0) turns to (0, -1): clockwise with y pointing up.
        t.a = c * scaleX_;
        t.b = -s * scaleX_;
        t.c = s * scaleY_;
        t.d = c * scaleY_;
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent matrix goes on the left because it applies after the child's. No world matrix is
    // cached, so every call walks to the root.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, contentSize_));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor is in node units, so it is added before the transform, mirroring the subtraction
    // after it in convertToNodeSpaceAR().
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// --- Opacity and colour ---

uint8_t Node::parentDisplayedOpacity() const {
    // 255 is the neutral factor: without a cascading parent, the displayed opacity equals the
    // node's own.
    return parent_ && parent_->cascadeOpacityEnabled_ ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentDisplayedColor() const {
    return parent_ && parent_->cascadeColorEnabled_ ? parent_->displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot wrap; the division rounds down: 128 under a
    // parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    updateColor();
    // The push down stops at the first node that does not cascade, since its descendants do not
    // depend on it.
    if (cascadeOpacityEnabled_)
        for (Node* child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacityEnabled_ == enabled)
        return;
    cascadeOpacityEnabled_ = enabled;
    // Switching off hands the children the neutral 255, which restores their own opacity; this
    // node's displayed value does not change.
    uint8_t passed = enabled ? displayedOpacity_ : 255;
    for (Node* child : children_)
        child->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(static_cast<uint8_t>(realColor_.r * parentColor.r / 255),
                              static_cast<uint8_t>(realColor_.g * parentColor.g / 255),
                              static_cast<uint8_t>(realColor_.b * parentColor.b / 255));
    updateColor();
    if (cascadeColorEnabled_)
        for (Node* child : children_)
            child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColorEnabled_ == enabled)
        return;
    cascadeColorEnabled_ = enabled;
    Color3B passed = enabled ? displayedColor_ : Color3B::WHITE;
    for (Node* child : children_)
        child->updateDisplayedColor(passed);
}

// --- Order and children ---

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Going through the parent keeps the siblings sorted. It also renews the arrival order, so
        // even an unchanged z moves this node behind its equals.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// upper_bound finds the first sibling with a greater z: a child with z 0 joining -1, 0, 0, 3 lands
// at index 3, after its equals. The list must already be sorted.
void Node::insertChild(Node* child) {
    // Siblings stay sorted by (local z, arrival); the newcomer has the latest arrival.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZOrder_,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(at, child);
}

void Node::addChild(Node* child) {
    // A null child gets a dummy z here and is refused by the overload.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        VE_LOGE("node", "addChild of a null node");
        return;
    }
    if (child->parent_) {
        VE_LOGE("node", "addChild of a node that already has a parent");
        return;
    }
    if (child == this) {
        VE_LOGE("node", "addChild of a node to itself");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    insertChild(child);
    // Also makes the next visit report a transform change, since the child now sits under a
    // different parent.
    child->markTransformDirty();
    child->updateDisplayedOpacity(cascadeOpacityEnabled_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColorEnabled_ ? displayedColor_ : Color3B::WHITE);
    // Comes last so that the enter callbacks already see the parent, order, opacity and colour in
    // place.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->name_ = name;
    addChild(child, localZOrder);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Leaves the list before the callbacks run, so a callback that removes this child again finds
    // nothing and cannot release it twice.
    children_.erase(children_.begin() + static_cast<ptrdiff_t>(index));
    // parent_ is still set during exit and cleanup, so these callbacks can reach the parent and
    // the scene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and jobs stay with the managers, and a later onEnter() resumes
    // them.
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
    // Gives up the reference taken in addChild(); the child may be destroyed here, so it must not
    // be used afterwards.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Removes from the back and checks the list again each time, so callbacks may change it in
    // between.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    // Only the place in the list changes: the parent's reference is kept and no exit or enter
    // callbacks run.
    children_.erase(it);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    insertChild(child);
}

Node* Node::getChildByTag(int tag) const {
    // Follows the sorted order, so among children sharing a tag the one with the lowest z wins,
    // then the earliest arrival.
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    // The cast yields null when the topmost ancestor is not a scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Life cycle ---
// Children are walked by index: a callback that removes a sibling shortens the walk instead
// of invalidating it.

void Node::onEnter() {
    running_ = true;
    resume();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // The node pauses before its children exit; once running_ is false, new jobs and actions start
    // paused.
    pause();
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onExit();
}

// Event listeners are not touched here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->cleanup();
}

// --- Drawing ---

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    // Returning before the flags are cleared means a change made while hidden is still reported at
    // the next real visit.
    if (!renderer || !visible_)
        return;
    uint32_t flags = parentFlags;
    if (transformUpdated_)
        flags |= FLAGS_TRANSFORM_DIRTY;
    if (contentSizeDirty_)
        flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // Cleared before drawing, so a change made during this visit is kept for the next one.
    transformUpdated_ = false;
    contentSizeDirty_ = false;
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    size_t i = 0;
    // The sorted list lets one index split the walk: with z values -1, 0 and 2, the first child is
    // drawn before this node and the other two after it.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld, flags);
    draw(renderer, toWorld, flags);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, toWorld, flags);
}

void Node::visit() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer)
        return;
    AffineTransform parentToWorld =
        parent_ ? parent_->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    // Both flags are forced on because changes in the ancestors are not recorded in this node's
    // own flags.
    visit(renderer, parentToWorld, FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        VE_LOGW("node", "runAction of a null action");
        return nullptr;
    }
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    // Passes no target, unlike the tag versions below, so nothing here checks that the action
    // belongs to this node.
    actionManager_->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actionManager_->removeAllActionsByTag(tag, this);
}
void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// --- Jobs ---

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, 0.0f, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, interval, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, uint32_t repeat,
                    float delay, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single run, as the count excludes the first.
    scheduler_->schedule(std::move(callback), this, 0.0f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler_->unscheduleAll(this);
}

void Node::scheduleUpdate() {
    // The lambda holds a plain pointer to this node; the destructor's unscheduleAll() withdraws
    // the job with it. The call is virtual, so subclass overrides run.
    scheduler_->schedule([this](float dt) { update(dt); }, this, 0.0f, !running_, kUpdateKey);
}

void Node::unscheduleUpdate() {
    scheduler_->unschedule(kUpdateKey, this);
}

void Node::update(float) {}

void Node::pause() {
    // Affects this node only; a subtree is paused by onExit() visiting each child.
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

}  // namespace ve
