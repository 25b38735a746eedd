// The decode workers: a queue of file jobs under one lock, each job's result under its own.
#include "engine/render/DecodePool.h"

#include <sched.h>

#include <algorithm>
#include <optional>

namespace ve {

int DecodePool::usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // On failure the answer is 1, which the constructor's default turns into no workers at all.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(CPU_COUNT(&set), 1);
}

DecodePool::DecodePool(int threads) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 0;  // no threads in this build: every image decoded when first drawn
#endif
    if (threads < 0) {
        const int cores = usableCores();
        // With 8 usable cores this gives 7 workers; with 1 it gives 0, and submit then returns
        // null.
        threads = cores > 1 ? cores - 1 : 0;
    }
    threads_ = threads;
}

DecodePool::~DecodePool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a worker between testing its condition and sleeping cannot
        // miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

std::shared_ptr<DecodePool::Job> DecodePool::submit(const std::string& fullPath) {
    if (threads_ == 0)
        return nullptr;
    auto job = std::make_shared<Job>(fullPath);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under mutex_, so concurrent first submits start only one set of workers.
        if (workers_.empty()) {
            for (int i = 0; i < threads_; ++i)
                workers_.emplace_back([this] { run(); });
        }
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void DecodePool::wait(Job& job) {
    // exchange returns the old value, so just one caller sees false and decodes. Never wait on a
    // cancelled job: it is claimed, but nobody will set done.
    if (!job.claimed.exchange(true)) {
        decode(job);
        return;
    }
    std::unique_lock<std::mutex> lock(job.mutex);
    job.finished.wait(lock, [&job] { return job.done; });
}

void DecodePool::run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue is read, so jobs still queued at shutdown are left
            // undecoded.
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!job->claimed.exchange(true))
            decode(*job);
    }
}

void DecodePool::decode(Job& job) {
    Image image;
    bool decoded = false;
    if (std::optional<std::vector<uint8_t>> bytes = Image::readFileBytes(job.path))
        decoded = Image::decodeFastInto(bytes->data(), bytes->size(), image);
    {
        // The slow read and decode ran without the lock; image and decoded are filled in before a
        // waiter can see done.
        std::lock_guard<std::mutex> lock(job.mutex);
        job.image = std::move(image);
        job.decoded = decoded;
        job.done = true;
    }
    job.finished.notify_all();
}

}  // namespace ve
