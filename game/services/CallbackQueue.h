// The bounded queue of host callbacks for the game thread: work posted from any thread, repeats
// that mean nothing merged as they arrive, a limit with one log line while it drops, and at most
// a frame's worth run per frame (in one store batch, so their saved keys make one commit).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class CallbackQueue {
public:
    // What a post merges with: an entry of the same group still waiting.
    enum class Merge {
        Keep,    // never merged: every post waits in line
        Latest,  // the waiting entry takes the new work in its place (the last one wins)
        First,   // the post is dropped (the waiting one is what the game gets)
    };
    static constexpr int kGroups = 16;
    static constexpr size_t kLimit = 256;
    static constexpr size_t kPerFrame = 32;

    // The process-wide queue, drained through the director's game-thread queue. Made first on
    // the game thread (it registers a reset step with the director).
    static CallbackQueue& instance();

    // Any thread. Queues WORK in GROUP (0..kGroups-1); false when it was merged or dropped.
    bool post(int group, Merge merge, std::function<void()> work);
    // Game thread: runs up to kPerFrame waiting entries, in order; true when some still wait.
    bool runFrame();
    // Everything waiting goes, uncalled (a fresh engine; also done by the director's reset).
    void clear();

    size_t size() const;
    uint64_t merged() const;
    uint64_t dropped() const;

private:
    CallbackQueue();
    void scheduleLocked();

    struct Entry {
        int group;
        std::function<void()> work;  // empty for a Latest group: its work is in latest_
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::array<int, kGroups> waiting_{};
    std::array<std::function<void()>, kGroups> latest_;
    bool scheduled_ = false;
    bool dropLogged_ = false;
    uint64_t merged_ = 0;
    uint64_t dropped_ = 0;
};
