// The scene-graph node: transform (position, anchor, size, scale, clockwise rotation), colour
// and opacity with cascading, tag / name / z-orders, children, enter / exit, coordinate
// conversion, and the node's actions and scheduled jobs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Flags handed down by visit(): this node's (or an ancestor's) transform or content size
    // changed since the last visit.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1u << 0;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 1u << 1;

    VE_CREATE_FUNC(Node)
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // --- Transform ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor in fractions of the content size; the point that sits at the position and that
    // scale and rotation turn around.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the bottom-left corner instead of the anchor (the anchor
    // still pivots scale and rotation). Layers and scenes set it.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // The horizontal scale (equal to the vertical one unless they were set apart).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Content rectangle (0, 0, width, height) -> parent space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Through every ancestor, up to the root (the scene, whose own transform is included).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The content rectangle through the node-to-parent transform, in the parent's space.
    Rect getBoundingBox() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The touch's design (GL) location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- Look ---
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    // Own opacity times the displayed opacity of a parent that cascades it (/255).
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    // When enabled, this node's displayed opacity is passed down to its children.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }

    // --- Identity and order ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Order among siblings: lower first; equal values keep the order of arrival.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Drawing order across the whole tree (the renderer sorts by it first).
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- Children ---
    // A child that already has a parent is refused (logged). The parent retains the child;
    // adding to a running node enters the child.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Cleanup stops the child's actions and jobs (and its subtree's); then it is released.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    // Sorted by local z, then order of arrival (the drawing order of siblings).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // First direct child with this tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // --- Life cycle ---
    bool isRunning() const { return running_; }
    // Entering the running scene: resumes the node's jobs and actions, then the children's.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Leaving: pauses jobs and actions.
    virtual void onExit();
    // Stops actions and unschedules jobs, recursively.
    virtual void cleanup();

    // --- Drawing ---
    // Skips everything when `renderer` is null or the node is invisible; otherwise visits the
    // children with local z < 0, draws itself, then visits the rest.
    // Subclasses that wrap their children (clipping, effects) override this and call the base
    // between their own renderer calls.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld,
                       uint32_t parentFlags);
    // Draws this node where it is on screen (through its ancestors) with the director's
    // renderer: how a node is drawn into a RenderTexture between its begin() and end().
    // Nothing when drawing is off.
    void visit();
    // Submits this node's own quads; Node draws nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags);

    // --- Actions ---
    // Runs the action on this node and returns it (null for a null action). A node that is
    // not running holds its actions paused until it enters.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Jobs (see Scheduler::schedule for the timing) ---
    // Every frame.
    void schedule(std::function<void(float)> callback, const std::string& key);
    // Every `interval` seconds, for ever.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Every `interval` seconds, repeat + 1 runs, the first after `delay`.
    void schedule(std::function<void(float)> callback, float interval, uint32_t repeat, float delay,
                  const std::string& key);
    // Once, `delay` seconds from now (next frame for 0).
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame under the key "update".
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pauses / resumes this node's jobs and actions (onExit / onEnter do it).
    void pause();
    void resume();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

protected:
    // Called when the displayed colour or opacity changes (subclasses refresh their quads).
    virtual void updateColor() {}
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    void markTransformDirty() { transformDirty_ = transformUpdated_ = true; }

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchorPointForPosition_ = false;
    bool running_ = false;
    bool cascadeOpacityEnabled_ = false;
    bool cascadeColorEnabled_ = false;
    bool contentSizeDirty_ = true;
    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE;
    Color3B displayedColor_ = Color3B::WHITE;
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;

private:
    void insertChild(Node* child);
    void detachChild(size_t index, bool cleanup);
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool transformUpdated_ = true;  // since the last visit
};

}  // namespace ve
