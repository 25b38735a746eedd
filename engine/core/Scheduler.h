// The scheduler: timed jobs keyed by (target, key) with interval, repeat count and delay, paused
// per target. One update runs the due jobs in scheduling order, then steps the action manager.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ve {

class ActionManager;

using SchedulerFunc = std::function<void(float)>;

class Scheduler {
public:
    // The repeat count that means "for ever".
    static constexpr uint32_t REPEAT_FOREVER = 0xffffffffu;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` for `target` under `key`. The first run comes `delay` seconds from now
    // when delay > 0, else `interval` seconds from now; later runs every `interval` (0 = every
    // frame), at most one run per frame. repeat = n gives n + 1 runs; REPEAT_FOREVER never
    // stops. The callback gets the time since the job's previous run (or since it was
    // scheduled). A job still pending under the same (target, key) is re-timed from now with
    // the new callback, interval, repeat and delay; there is never a second job. `paused` is
    // the target's state when it has no jobs yet; otherwise the target's state holds.
    // A job scheduled during an update is first counted in the next one.
    void schedule(SchedulerFunc callback, const void* target, float interval, uint32_t repeat,
                  float delay, bool paused, const std::string& key);
    // Repeats for ever, no delay.
    void schedule(SchedulerFunc callback, const void* target, float interval, bool paused,
                  const std::string& key);

    void unschedule(const std::string& key, const void* target);
    void unscheduleAll(const void* target);
    // Every job of every target (engine reset).
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    size_t getJobCount() const { return liveJobs_; }

    // A paused target's jobs do not run and their time does not advance.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Stepped after the jobs in every update; not owned.
    void setActionManager(ActionManager* manager) { actionManager_ = manager; }

    // One frame of dt seconds: due jobs, then the action manager.
    void update(float dt);
    bool isUpdating() const { return updating_; }
    // Number of updates so far.
    uint64_t getFrame() const { return frame_; }

private:
    struct Job;
    struct TargetJobs {
        bool paused = false;
        std::vector<Job*> jobs;
    };
    struct Job {
        SchedulerFunc callback;
        SchedulerFunc replacement;  // set while the callback runs and the job is re-timed
        const void* target = nullptr;
        TargetJobs* owner = nullptr;
        std::string key;
        double elapsed = 0;
        float interval = 0;
        float delay = 0;
        uint32_t repeat = 0;
        uint32_t runs = 0;
        uint64_t stamp = 0;       // frame in which it was (re-)timed
        uint32_t generation = 0;  // bumped by every re-timing
        bool useDelay = false;
        bool dead = false;
        bool running = false;
        bool hasReplacement = false;
    };

    Job* find(const void* target, const std::string& key) const;
    void kill(Job* job);
    void removeEmptyTarget(const void* target);
    void compact();

    std::vector<Job*> jobs_;  // scheduling order; dead jobs are removed by compact()
    std::unordered_map<const void*, TargetJobs> targets_;
    ActionManager* actionManager_ = nullptr;
    uint64_t frame_ = 0;
    size_t liveJobs_ = 0;
    size_t deadJobs_ = 0;
    bool updating_ = false;
};

}  // namespace ve
