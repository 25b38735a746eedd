// The bounded host-callback queue: merging, the limit, and the per-frame run.
#include "game/services/CallbackQueue.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"

namespace {
// Carries work from host threads to the game thread. A post merges into a waiting entry, is
// dropped at the limit, or joins the line and schedules one run with the director; that run drains
// a batch and schedules another while entries remain. One mutex guards all the state, and
// callbacks run with it released, so they may post again.
constexpr const char* kTag = "CallbackQueue";
}

CallbackQueue& CallbackQueue::instance() {
    static CallbackQueue* queue = new CallbackQueue();  // outlives every host thread
    return *queue;
}

CallbackQueue::CallbackQueue() {
    // A reset engine drops the director's queue, and with it the run that was scheduled.
    ve::Director::getInstance()->addResetStep([this] { clear(); });
}

bool CallbackQueue::post(int group, Merge merge, std::function<void()> work) {
    if (group < 0 || group >= kGroups || !work)
        return false;
    // Declared before the lock, so it is destroyed after the unlock: a destructor of captured
    // state that posts would otherwise block on this mutex.
    std::function<void()> old;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    if (merge != Merge::Keep && waiting_[group] > 0) {
        ++merged_;
        if (merge == Merge::Latest) {
            old = std::move(latest_[group]);
            latest_[group] = std::move(work);
        }
        return false;
    }
    // Checked after merging, so a full queue still accepts a newer Latest work for a group already
    // waiting.
    if (entries_.size() >= kLimit) {
        ++dropped_;
        if (!dropLogged_) {
            dropLogged_ = true;
            VE_LOGW(kTag,
                    "host callbacks arrive faster than the game runs them: %zu waiting, later "
                    "ones dropped until the queue is empty again",
                    kLimit);
        }
        return false;
    }
    ++waiting_[group];
    if (merge == Merge::Latest) {
        latest_[group] = std::move(work);
        entries_.push_back({group, nullptr});
    } else {
        entries_.push_back({group, std::move(work)});
    }
    scheduleLocked();
    return true;
}

void CallbackQueue::scheduleLocked() {
    if (scheduled_)
        return;
    scheduled_ = true;
    ve::Director::getInstance()->runOnGameThread([this] {
        {
            // Cleared before the batch runs, so a post made by a callback can schedule the next
            // run itself; scheduleLocked below then does nothing.
            std::lock_guard lock(mutex_);
            scheduled_ = false;
        }
        if (runFrame()) {
            std::lock_guard lock(mutex_);
            scheduleLocked();  // the rest next frame
        }
    });
}

bool CallbackQueue::runFrame() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // With 40 entries waiting, 32 are taken and 8 stay, so the result is true.
        while (!entries_.empty() && batch.size() < kPerFrame) {
            Entry& e = entries_.front();
            // Counted down before the work runs: a post to the same group from inside it becomes a
            // new entry instead of merging with one already taken.
            --waiting_[e.group];
            batch.push_back(e.work ? std::move(e.work) : std::move(latest_[e.group]));
            entries_.pop_front();
        }
    }
    if (!batch.empty()) {
        // The keys these save become durable in one commit.
        ve::KeyValueStore::Batch saves;
        for (auto& work : batch)
            if (work)
                work();
    }
    std::lock_guard lock(mutex_);
    // Re-arms the warning only once the queue is empty, giving one line per burst.
    if (entries_.empty())
        dropLogged_ = false;
    return !entries_.empty();
}

void CallbackQueue::clear() {
    std::deque<Entry> gone;
    std::array<std::function<void()>, kGroups> goneLatest;
    std::lock_guard lock(mutex_);
    // Swapped into locals declared before the lock, so the dropped callbacks are destroyed after
    // it is released.
    gone.swap(entries_);
    goneLatest.swap(latest_);
    waiting_.fill(0);
    scheduled_ = false;
    dropLogged_ = false;
}

size_t CallbackQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

uint64_t CallbackQueue::merged() const {
    std::lock_guard lock(mutex_);
    return merged_;
}

uint64_t CallbackQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
