// Worker threads that decode image files ahead of their first draw: as many as the cores the
// process may run on, less the game thread's, started at the first request. A job reads the
// file and decodes it the fast way only (Image::decodeFastInto: no log line, nothing shared);
// whatever that declines the game thread decodes itself when it takes the job, so damaged and
// unusual files are decoded and logged exactly as they always were. Built without threads, or
// with no worker allowed, submit() makes no job and every image is decoded when first drawn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace ve {

class DecodePool {
public:
    struct Job {
        explicit Job(std::string p) : path(std::move(p)) {}
        const std::string path;
        // Taken by whoever decodes it first (a worker, or the owner in wait), or by the owner
        // dropping it (cancel): the others leave it.
        std::atomic<bool> claimed{false};
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;     // guarded by mutex
        bool decoded = false;  // guarded by mutex; false: the owner decodes it itself
        Image image;           // guarded by mutex until done
    };

    // Workers: `threads` (0: none), or when negative the cores sched_getaffinity allows less one
    // (at least one where more than one core is allowed).
    explicit DecodePool(int threads = -1);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Queues the file at `fullPath`; null when the pool has no workers.
    std::shared_ptr<Job> submit(const std::string& fullPath);
    // Blocks until `job` is done (it is decoded here at once when no worker has started it).
    void wait(Job& job);
    // Drops a job nobody needs any more: not decoded if no worker has started it.
    static void cancel(Job& job) { job.claimed.store(true); }
    int threads() const { return threads_; }
    // The cores this process may run on (1 when that cannot be told).
    static int usableCores();

private:
    void run();
    static void decode(Job& job);

    int threads_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;  // guarded by mutex_
    bool stopping_ = false;                   // guarded by mutex_
    std::vector<std::thread> workers_;        // started at the first submit
};

}  // namespace ve
