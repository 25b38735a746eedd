// The PNG write worker: a queue of writes under one lock, each write's outcome under its own.
#include "engine/render/PngWriteQueue.h"

#include <cstdio>
#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace ve {

// Runs on the worker, or inside write() when unthreaded. The outcome is gathered in locals, so
// encoding and disk work happen without mutex_ held and done() never has to wait for them.
void PngWriteQueue::Write::run() {
    std::vector<std::pair<std::string, std::string>> lines;
    bool written = false;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = image_.encodePng(compression_, error);
    image_ = Image();  // the pixels are not needed once encoded
    if (!bytes) {
        // An empty image fails with no error text, so it yields only the "cannot encode" line.
        if (!error.empty())
            lines.emplace_back("image", error);
        lines.emplace_back("image", "cannot encode " + path_);
    } else {
        written = FileUtils::writeFileAtomically(path_, bytes->data(), bytes->size(), error);
        if (!written)
            lines.emplace_back("files", error);
    }
    {
        // The lines and the result are set together with done_, so a thread that sees done_ true
        // also sees the final outcome.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_ = std::move(lines);
        written_ = written;
        done_ = true;
    }
    finished_.notify_all();
}

void PngWriteQueue::Write::logOnce() {
    std::vector<std::pair<std::string, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Testing and setting logged_ under one lock lets a single thread take the lines. A call
        // before completion leaves logged_ false, so a later one can still log.
        if (logged_ || !done_)
            return;
        logged_ = true;
        lines.swap(lines_);
    }
    for (const auto& [tag, message] : lines)
        Log::write(LogLevel::Error, tag, message);
}

bool PngWriteQueue::Write::wait() {
    bool written = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a write that finished before this call: it returns at once instead
        // of waiting for a notification already sent.
        finished_.wait(lock, [this] { return done_; });
        written = written_;
    }
    logOnce();
    return written;
}

bool PngWriteQueue::Write::done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

PngWriteQueue& PngWriteQueue::instance() {
    static PngWriteQueue queue;
    return queue;
}

PngWriteQueue::PngWriteQueue(bool threaded) : threaded_(threaded) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threaded_ = false;  // no threads in this build: every file written before write() returns
#endif
}

PngWriteQueue::~PngWriteQueue() {
    // The worker writes what is queued before it stops.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss the wake-up between testing its predicate
        // and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // At exit the log may already be gone: failures nobody waited for go to stderr.
    for (const std::shared_ptr<Write>& w : failed_) {
        // A failure already logged through wait() had its lines swapped out, so it prints nothing
        // here.
        std::lock_guard<std::mutex> lock(w->mutex_);
        for (const auto& [tag, message] : w->lines_)
            std::fprintf(stderr, "E/%s: %s\n", tag.c_str(), message.c_str());
    }
}

std::shared_ptr<PngWriteQueue::Write> PngWriteQueue::write(Image image, std::string fullPath,
                                                           Image::PngCompression compression) {
    auto job = std::make_shared<Write>(std::move(image), std::move(fullPath), compression);
    if (!threaded_) {
        job->run();
        return job;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the lock so that two simultaneous first writes cannot both start a worker.
        if (!worker_.joinable())
            worker_ = std::thread([this] { run(); });
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

bool PngWriteQueue::waitFor(const std::string& fullPath) {
    std::shared_ptr<Write> latest;
    std::vector<std::shared_ptr<Write>> failed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Writes run in order: the latest queued for the path is the last to finish.
        for (auto it = queue_.rbegin(); it != queue_.rend() && !latest; ++it)
            if ((*it)->path() == fullPath)
                latest = *it;
        // The write in progress is older than everything queued, so it counts only when the queue
        // holds none for this path.
        if (!latest && current_ && current_->path() == fullPath)
            latest = current_;
        failed.swap(failed_);
    }
    for (const std::shared_ptr<Write>& w : failed)
        w->logOnce();
    // Waits with the queue's lock released, since the worker needs that lock to reach a write
    // still queued.
    return latest ? latest->wait() : true;
}

void PngWriteQueue::finish() {
    std::vector<std::shared_ptr<Write>> failed;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough: the last write may have been popped and still be running.
        idle_.wait(lock, [this] { return queue_.empty() && !current_; });
        failed.swap(failed_);
    }
    for (const std::shared_ptr<Write>& w : failed)
        w->logOnce();
}

void PngWriteQueue::run() {
    for (;;) {
        std::shared_ptr<Write> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // A stop request alone does not end the loop; with two writes left, both run before
            // this returns.
            if (queue_.empty())
                return;  // stopping, nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set in the same locked step as the pop, so waitFor and finish never find a pending
            // write in neither place.
            current_ = job;
        }
        job->run();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_.reset();
            bool failed = false;
            {
                // Lock order is the queue's mutex_, then the write's; taking them the other way
                // round elsewhere could deadlock.
                std::lock_guard<std::mutex> jobLock(job->mutex_);
                failed = !job->written_;
            }
            // Recorded in the same locked step that clears current_, so finish() cannot see the
            // queue idle and miss this failure.
            if (failed)
                failed_.push_back(job);
        }
        idle_.notify_all();
    }
}

}  // namespace ve
