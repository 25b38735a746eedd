// The action manager: the running actions of every node, in per-target lists stepped once per
// frame. Safe against adding, stopping and removing actions (and nodes) from inside a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ve {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains `action` and starts it on `target` (start values are read now). It is first
    // stepped in the next update that begins after this call, so an action added during an
    // update waits for the next frame. `paused` is the target's state when it has no actions
    // yet. An action already running is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    // Removing never calls Action::stop; the action simply stops being stepped.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the start of a frame (the scheduler calls it before its jobs), so actions added by
    // jobs of this frame are not stepped in it.
    void beginFrame();
    // Steps every action of every unpaused target; finished actions are stopped and released.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        size_t holes = 0;
        bool paused = false;
        bool dead = false;
    };

    Element* elementFor(const Node* target) const;
    void releaseSlot(Element* element, size_t index);
    void dropElement(Element* element);
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    uint64_t frame_ = 0;
    size_t deadElements_ = 0;
    bool inFrame_ = false;
    bool updating_ = false;
    bool bulkRemoval_ = false;
    bool needsCompaction_ = false;
};

}  // namespace ve
