// EventDispatcher: registration, ordering by drawing order, and touch / key delivery.
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace ve {

// Turns touch and key input into calls on listeners in a settled order. Registration puts a
// listener in listeners_ and, when it belongs to a node, in byNode_ too; unregister() undoes both,
// and every removal goes through it. For a dispatch, ordered() builds a Snapshot that holds a
// reference to each listener in it, so a handler may remove listeners while the walk goes on.
// deliverable() is asked again before each call, which skips a listener removed or disabled
// midway. A touch stays in touches_ from began to ended or cancelled, and one-by-one listeners
// remember the touches they claimed.
class EventDispatcher::Snapshot {
public:
    Snapshot() = default;
    // Moving empties the source list, so its destructor releases nothing. Copying is deleted
    // because two lists would release the same references twice.
    Snapshot(Snapshot&& o) noexcept : list(std::move(o.list)) {}
    Snapshot(const Snapshot&) = delete;
    ~Snapshot() {
        for (EventListener* l : list)
            l->release();
    }
    void add(EventListener* l) {
        l->retain();
        list.push_back(l);
    }
    std::vector<EventListener*> list;
};

EventDispatcher::~EventDispatcher() {
    reset();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        VE_LOGE("events", "listener registration with a null %s", listener ? "node" : "listener");
        return;
    }
    // One registration at a time: a second would put the listener in listeners_ twice. It can be
    // added again once unregister() has cleared the flag.
    if (listener->registered_) {
        VE_LOGE("events", "listener registered twice");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registration_ = ++registrations_;
    listeners_.push_back(listener);
    byNode_[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        VE_LOGE("events", "listener registration with a null listener");
        return;
    }
    if (listener->registered_) {
        VE_LOGE("events", "listener registered twice");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    // A null node is what marks a listener as fixed-priority: ordered() sorts it by number, and
    // deliverable() asks for no running node.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registration_ = ++registrations_;
    listeners_.push_back(listener);
}

// The release comes last because it may destroy the listener. Clearing registered_ makes a
// dispatch already under way skip it, even though its snapshot still holds it.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    if (listener->node_) {
        auto it = byNode_.find(listener->node_);
        if (it != byNode_.end()) {
            std::erase(it->second, listener);
            if (it->second.empty())
                byNode_.erase(it);
        }
        listener->node_ = nullptr;
    }
    // Claims are plain pointers without a reference, so they are dropped here; dropTouch()
    // searches only registered listeners and could not clear them later.
    if (listener->type_ == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    std::erase(listeners_, listener);
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_)
        unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target)
        return;
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        // A copy, because unregister() erases from this very vector and removes the map entry once
        // it is empty.
        std::vector<EventListener*> doomed = it->second;
        for (EventListener* l : doomed)
            unregister(l);
    }
    if (recursive)
        for (Node* child : target->getChildren())
            removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->type_ == type)
            doomed.push_back(l);
    for (EventListener* l : doomed)
        unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed = listeners_;
    for (EventListener* l : doomed)
        unregister(l);
}

// Listeners go first, taking their claims with them, so no claim points at a touch released below.
void EventDispatcher::reset() {
    removeAllEventListeners();
    for (Touch* t : touches_)
        t->release();
    touches_.clear();
    enabled_ = true;
}

// Asked just before each call, not once per dispatch: a handler may switch the dispatcher off,
// remove a later listener or stop its node, and the rest of the walk must respect that.
bool EventDispatcher::deliverable(const EventListener* l) const {
    return enabled_ && l->registered_ && l->enabled_ && (!l->node_ || l->node_->isRunning());
}

EventDispatcher::Snapshot EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<EventListener*> before, after;
    for (EventListener* l : listeners_) {
        if (l->type_ != type || l->node_)
            continue;
        (l->fixedPriority_ < 0 ? before : after).push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    // Scene-graph listeners: walk the running scene in drawing order.
    struct Entry {
        float globalZ;
        uint64_t order;
        EventListener* listener;
    };
    std::vector<Entry> graph;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene && !byNode_.empty()) {
        uint64_t counter = 0;
        // Numbers the nodes in drawing order: children with a negative local z, the node itself,
        // then the other children. With children at z -1 and 0, the first gets 1, the parent 2 and
        // the second 3, so at equal global z delivery runs 3, 2, 1. The split relies on the
        // children being sorted by local z, as the first loop stops at the first one that is not
        // negative.
        auto walk = [&](auto&& self, const Node* node) -> void {
            const auto& children = node->getChildren();
            size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                self(self, children[i]);
            ++counter;
            auto it = byNode_.find(node);
            if (it != byNode_.end())
                for (EventListener* l : it->second)
                    if (l->type_ == type)
                        graph.push_back({node->getGlobalZOrder(), counter, l});
            for (; i < children.size(); ++i)
                self(self, children[i]);
        };
        walk(walk, scene);
        // Front-most first: the highest global z, then the latest drawn; a node's own
        // listeners keep their registration order.
        std::stable_sort(graph.begin(), graph.end(), [](const Entry& a, const Entry& b) {
            if (a.globalZ != b.globalZ)
                return a.globalZ > b.globalZ;
            return a.order > b.order;
        });
    }

    Snapshot out;
    out.list.reserve(before.size() + graph.size() + after.size());
    for (EventListener* l : before)
        out.add(l);
    for (const Entry& e : graph)
        out.add(e.listener);
    for (EventListener* l : after)
        out.add(l);
    return out;
}

// Removes the touch from every listener's claims before giving up the reference touches_ held. A
// touch no longer in touches_ is left alone, so a call after a reset() made by a handler does not
// release it twice.
void EventDispatcher::dropTouch(Touch* touch) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    if (it == touches_.end())
        return;
    touches_.erase(it);
    for (EventListener* l : listeners_)
        if (l->type_ == EventListener::Type::TOUCH_ONE_BY_ONE)
            std::erase(static_cast<EventListenerTouchOneByOne*>(l)->claimed_, touch);
    touch->release();
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code,
                                      const std::vector<TouchInput>& inputs) {
    using Code = EventTouch::EventCode;
    std::vector<Touch*> touches;
    for (const TouchInput& in : inputs) {
        auto found = std::find_if(touches_.begin(), touches_.end(),
                                  [&](const Touch* t) { return t->getId() == in.id; });
        Touch* touch = found == touches_.end() ? nullptr : *found;
        if (code == Code::BEGAN) {
            // The old touch is dropped without an ended or cancelled call, and its claims go with
            // it, so the new one has to be claimed afresh.
            if (touch)
                dropTouch(touch);
            touch = new Touch(in.id, in.viewLocation);
            touches_.push_back(touch);
        } else {
            if (!touch)
                continue;
            touch->moveTo(in.viewLocation);
        }
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    // The touches outlive the delivery even if a listener resets the dispatcher.
    for (Touch* t : touches)
        t->retain();
    // With the switch off only delivery is left out: positions were updated above, and ended
    // touches are still dropped below.
    if (enabled_)
        deliverTouches(code, touches);
    if (code == Code::ENDED || code == Code::CANCELLED)
        for (Touch* t : touches)
            dropTouch(t);
    for (Touch* t : touches)
        t->release();
}

void EventDispatcher::deliverTouches(EventTouch::EventCode code,
                                     const std::vector<Touch*>& touches) {
    using Code = EventTouch::EventCode;
    // Both lists are built before any handler runs, so a listener added by a one-by-one handler
    // does not get this input in the all-at-once pass either.
    Snapshot oneByOne = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    Snapshot allAtOnce = ordered(EventListener::Type::TOUCH_ALL_AT_ONCE);
    std::vector<Touch*> remaining = touches;

    for (Touch* touch : touches) {
        // Each touch has its own event, so stopPropagation() ends the one-by-one walk for that
        // touch alone. It does not take the touch out of remaining; only a swallowing claim does.
        EventTouch event(code, {touch});
        for (EventListener* base : oneByOne.list) {
            if (!deliverable(base))
                continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            event.currentTarget_ = l->node_;
            bool claimed = false;
            if (code == Code::BEGAN) {
                auto began = l->onTouchBegan;
                // The handler may have removed its own listener, whose claims are then already
                // cleared; claiming now would leave a pointer that dropTouch() never finds.
                if (began && began(touch, &event) && l->registered_) {
                    claimed = true;
                    l->claimed_.push_back(touch);
                }
            } else {
                auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
                if (it != l->claimed_.end()) {
                    claimed = true;
                    // Erased before the handler runs, since the handler may change claimed_ and
                    // make the iterator invalid.
                    if (code != Code::MOVED)
                        l->claimed_.erase(it);
                    // A copy: the handler may replace itself while it runs.
                    auto handler = code == Code::MOVED   ? l->onTouchMoved
                                   : code == Code::ENDED ? l->onTouchEnded
                                                         : l->onTouchCancelled;
                    if (handler)
                        handler(touch, &event);
                }
            }
            // Applies to moves and ends as well as began, so a swallowed touch stays hidden from
            // the all-at-once listeners for its whole life. Without swallowing, later listeners
            // can claim the same touch too.
            if (claimed && l->swallow_) {
                std::erase(remaining, touch);
                break;
            }
            if (event.isStopped())
                break;
        }
    }

    if (remaining.empty())
        return;
    // A single event carries all the touches left, for example two of three when one was
    // swallowed.
    EventTouch event(code, remaining);
    for (EventListener* base : allAtOnce.list) {
        if (!deliverable(base))
            continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
        event.currentTarget_ = l->node_;
        auto handler = code == Code::BEGAN   ? l->onTouchesBegan
                       : code == Code::MOVED ? l->onTouchesMoved
                       : code == Code::ENDED ? l->onTouchesEnded
                                             : l->onTouchesCancelled;
        if (handler)
            handler(event.getTouches(), &event);
        if (event.isStopped())
            break;
    }
}

// Keys have no tracking or claims: a release goes to the current listeners, whoever received the
// press.
void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    if (!enabled_)
        return;
    Snapshot keyboard = ordered(EventListener::Type::KEYBOARD);
    EventKeyboard event(code, pressed);
    for (EventListener* base : keyboard.list) {
        if (!deliverable(base))
            continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.currentTarget_ = l->node_;
        auto handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler)
            handler(code, &event);
        if (event.isStopped())
            break;
    }
}

}  // namespace ve
