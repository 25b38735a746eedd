// ActionManager: per-target lists with deferred removal while stepping.
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace ve {

// Keeps each target's running actions in a heap-allocated Element, found through byTarget_ and
// stepped in elements_ order. The manager holds one reference per action from addAction until
// releaseSlot. While update runs, removals only leave null slots and dead elements, so its indices
// stay valid, and compact frees them afterwards. Frame stamps keep a newly added action from being
// stepped too early.
ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        VE_LOGE("actions", "addAction with a null %s", action ? "target" : "action");
        return;
    }
    if (action->scheduled_) {
        VE_LOGE("actions", "action already running; run a clone instead");
        return;
    }
    // The paused argument counts only when a new element is made; an existing one keeps its own
    // state.
    Element* element = elementFor(target);
    if (!element) {
        element = new Element;
        element->target = target;
        element->paused = paused;
        elements_.push_back(element);
        byTarget_.emplace(target, element);
    }
    action->retain();
    action->scheduled_ = true;
    // Added between frames at frame_ 7, the action is stepped by the update that moves to 8. Added
    // after beginFrame has already moved to 8, it is stamped 8 and waits for 9.
    action->stamp_ = frame_;
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::releaseSlot(Element* element, size_t index) {
    Action* action = element->actions[index];
    action->scheduled_ = false;
    // During update the slot is nulled rather than erased, since erasing would shift later actions
    // under the loop index and skip one.
    if (updating_) {
        element->actions[index] = nullptr;
        ++element->holes;
        needsCompaction_ = true;
    } else {
        element->actions.erase(element->actions.begin() + static_cast<ptrdiff_t>(index));
    }
    // Released last because this may delete the action.
    action->release();
}

void ActionManager::dropElement(Element* element) {
    // Marked now, freed by compact(): removing many targets stays linear.
    byTarget_.erase(element->target);
    // With the map entry gone, an action added to the same target later in this update gets a
    // fresh element.
    element->dead = true;
    ++deadElements_;
    needsCompaction_ = true;
    // Compacting only when over 64 elements are dead and they outnumber the live ones spreads its
    // cost: 65 dead of 129 triggers it, 65 of 130 does not.
    if (!updating_ && !bulkRemoval_ && deadElements_ > 64 && deadElements_ * 2 > elements_.size())
        compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->scheduled_)
        return;
    // Looked up by the original target, which stop() leaves set while it clears the current one.
    Element* element = elementFor(action->getOriginalTarget());
    if (!element)
        return;
    auto& list = element->actions;
    auto it = std::find(list.begin(), list.end(), action);
    if (it == list.end())
        return;
    releaseSlot(element, static_cast<size_t>(it - list.begin()));
    if (!updating_ && list.empty())
        dropElement(element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = elementFor(target);
    if (!element)
        return;
    // Only the first match in the order of adding is removed.
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            releaseSlot(element, i);
            break;
        }
    }
    if (!updating_ && element->actions.empty())
        dropElement(element);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = elementFor(target);
    if (!element)
        return;
    // Walking backwards is needed because, outside update, releaseSlot erases the slot and shifts
    // down only entries already visited.
    for (size_t i = element->actions.size(); i-- > 0;) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag)
            releaseSlot(element, i);
    }
    if (!updating_ && element->actions.empty())
        dropElement(element);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = elementFor(target);
    if (!element)
        return;
    for (size_t i = element->actions.size(); i-- > 0;)
        if (element->actions[i])
            releaseSlot(element, i);
    dropElement(element);
}

void ActionManager::removeAllActions() {
    // Holds off the compaction in dropElement, which would move elements_ under this index loop.
    bulkRemoval_ = true;
    for (size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i]->dead)
            removeAllActionsFromTarget(elements_[i]->target);
    bulkRemoval_ = false;
    if (!updating_)
        compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = elementFor(target);
    if (!element)
        return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag)
            return action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = elementFor(target);
    // Holes are slots already removed: three slots with one hole count as two actions.
    return element ? element->actions.size() - element->holes : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Element* element : elements_)
        if (!element->dead)
            n += element->actions.size() - element->holes;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // A target without an element has nowhere to store the pause, so this does nothing for it.
    if (Element* element = elementFor(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = elementFor(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = elementFor(target);
    return element && element->paused;
}

void ActionManager::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void ActionManager::update(float dt) {
    // beginFrame has already advanced the counter when it was called; advancing it again would let
    // actions added since then be stepped in this frame.
    if (!inFrame_)
        ++frame_;
    updating_ = true;
    // Indexed, with the size read anew each time, because a step may add elements or actions and
    // reallocate either vector.
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* element = elements_[i];
        if (element->dead || element->paused)
            continue;
        // The target outlives its own actions' callbacks (a RemoveSelf, a removal by a sibling).
        Node* target = element->target;
        target->retain();
        for (size_t j = 0; j < element->actions.size(); ++j) {
            Action* action = element->actions[j];
            if (!action || action->stamp_ == frame_)
                continue;
            // Keeps the action alive if its own step removes it, which drops the manager's
            // reference.
            action->retain();
            action->step(dt);
            // The slot is null if the step removed the action; then neither isDone nor stop is
            // called. It is checked again below because stop() may remove it too.
            if (element->actions[j] == action && action->isDone()) {
                action->stop();
                if (element->actions[j] == action)
                    releaseSlot(element, j);
            }
            action->release();
            // A step that pauses its target or removes all its actions also ends this frame's
            // stepping of the rest of the list.
            if (element->dead || element->paused)
                break;
        }
        target->release();
    }
    updating_ = false;
    inFrame_ = false;
    if (needsCompaction_)
        compact();
}

void ActionManager::compact() {
    needsCompaction_ = false;
    deadElements_ = 0;
    std::erase_if(elements_, [this](Element* element) {
        if (!element->dead && element->holes) {
            std::erase(element->actions, nullptr);
            element->holes = 0;
        }
        // Elements emptied during update still have their map entry, so it is erased here. Those
        // already dead are left out, as their target may by now map to a newer element.
        if (!element->dead && element->actions.empty()) {
            byTarget_.erase(element->target);
            element->dead = true;
        }
        if (!element->dead)
            return false;
        delete element;
        return true;
    });
}

}  // namespace ve
