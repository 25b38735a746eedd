// Scheduler: job bookkeeping, re-timing under a pending key, and the per-frame run.
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"

namespace ve {

// Runs timed callbacks once per frame. jobs_ owns the jobs and gives the run order, while targets_
// groups the live ones by target for lookup and pausing. schedule() adds or re-times a job, and
// update() advances and runs it. Removal takes two steps: kill() marks a job dead and takes it out
// of its target, and compact() deletes it later, since a callback may remove jobs, its own
// included, while update() is walking the list.
Scheduler::~Scheduler() {
    for (Job* job : jobs_)
        delete job;
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float interval,
                         uint32_t repeat, float delay, bool paused, const std::string& key) {
    if (!callback) {
        VE_LOGW("scheduler", "empty callback for job \"%s\" ignored", key.c_str());
        return;
    }
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, TargetJobs{}).first;
        it->second.paused = paused;
    }
    // Pointers to unordered_map elements survive rehashing, so a job can keep its owner for as
    // long as the target's entry exists.
    TargetJobs* owner = &it->second;
    Job* job = find(target, key);
    if (job) {
        // Re-timed: a job re-scheduling itself keeps its running callback alive until it returns.
        if (job->running) {
            job->replacement = std::move(callback);
            job->hasReplacement = true;
        } else {
            job->callback = std::move(callback);
        }
    } else {
        job = new Job;
        job->callback = std::move(callback);
        job->target = target;
        job->owner = owner;
        job->key = key;
        owner->jobs.push_back(job);
        jobs_.push_back(job);
        ++liveJobs_;
    }
    job->interval = std::max(0.0f, interval);
    job->delay = std::max(0.0f, delay);
    job->repeat = repeat;
    job->runs = 0;
    job->elapsed = 0;
    job->useDelay = delay > 0;
    // For a job scheduled between updates, update() has moved frame_ on before it compares, so the
    // job counts at once; inside an update the two are equal and the job is skipped.
    job->stamp = frame_;
    ++job->generation;
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

Scheduler::Job* Scheduler::find(const void* target, const std::string& key) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return nullptr;
    for (Job* job : it->second.jobs)
        if (job->key == key)
            return job;
    return nullptr;
}

// Needs a live job, since a dead one's owner may be gone. A running callback is kept, because
// destroying a std::function during its own call is undefined; update() drops it on return.
void Scheduler::kill(Job* job) {
    job->dead = true;
    std::erase(job->owner->jobs, job);
    if (!job->running)
        job->callback = nullptr;
    job->replacement = nullptr;
    job->hasReplacement = false;
    --liveJobs_;
    ++deadJobs_;
    removeEmptyTarget(job->target);
}

void Scheduler::removeEmptyTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.jobs.empty())
        targets_.erase(it);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Job* job = find(target, key))
        kill(job);
    // Compaction waits until dead jobs are both many and over half of the list: 70 dead of 130 are
    // deleted, 70 dead of 200 stay.
    if (!updating_ && deadJobs_ > 64 && deadJobs_ * 2 > jobs_.size())
        compact();
}

void Scheduler::unscheduleAll(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    // Copied, because kill() erases from the original vector and may erase the map entry that
    // holds it.
    std::vector<Job*> doomed = it->second.jobs;
    for (Job* job : doomed)
        kill(job);
    if (!updating_ && deadJobs_ > 64 && deadJobs_ * 2 > jobs_.size())
        compact();
}

void Scheduler::unscheduleAll() {
    for (Job* job : jobs_)
        if (!job->dead)
            kill(job);
    targets_.clear();
    if (!updating_)
        compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
    ++frame_;
    updating_ = true;
    if (actionManager_)
        actionManager_->beginFrame();
    // Jobs appended during the loop carry this frame's stamp and wait for the next update.
    for (size_t i = 0; i < jobs_.size(); ++i) {
        // Fetched by index, as a callback that schedules a job may make jobs_ reallocate.
        Job* job = jobs_[i];
        // The dead test must come first: a dead job's owner may already be erased.
        if (job->dead || job->owner->paused || job->stamp == frame_)
            continue;
        job->elapsed += dt;
        double due = job->useDelay ? job->delay : job->interval;
        if (job->elapsed + kTimeEpsilon < due)
            continue;
        float passed = static_cast<float>(job->elapsed);
        // Reset to zero with no catch-up: at interval 0.1 a frame of 0.25 s gives one run, which
        // is passed 0.25.
        job->elapsed = 0;
        job->useDelay = false;
        // Worked out before the call, because re-timing resets runs. With repeat = 2 the runs
        // start with the count at 0, 1 and 2, and the third is the last.
        bool last = job->repeat != REPEAT_FOREVER && job->runs >= job->repeat;
        if (job->repeat != REPEAT_FOREVER)
            ++job->runs;
        // If the number changes during the call, the callback has re-timed its own job, which must
        // then outlive its old last run.
        uint32_t generation = job->generation;
        job->running = true;
        job->callback(passed);
        job->running = false;
        if (job->hasReplacement) {
            job->callback = std::move(job->replacement);
            job->replacement = nullptr;
            job->hasReplacement = false;
        }
        if (job->dead) {
            job->callback = nullptr;
        } else if (last && job->generation == generation) {
            kill(job);
        }
    }
    if (actionManager_)
        actionManager_->update(dt);
    updating_ = false;
    if (deadJobs_)
        compact();
}

void Scheduler::compact() {
    std::erase_if(jobs_, [](Job* job) {
        if (!job->dead)
            return false;
        delete job;
        return true;
    });
    deadJobs_ = 0;
}

}  // namespace ve
