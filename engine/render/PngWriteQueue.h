// PNG files written off the game thread: one worker, started at the first write, encodes each
// image at its compression and writes it atomically (FileUtils::writeFileAtomically: a
// temporary name renamed over the target, so a kill mid-write leaves the old file or none,
// never a torn one), in the order the writes were asked for. The bytes are those
// Image::savePng writes. The worker logs nothing: a write's log lines are kept and logged on
// the thread that waits for it (Write::wait, waitFor, finish). Whatever reads a file back waits
// for it first; finish() completes every pending write (the queue's end does, at exit). Built
// without threads, or made with threaded = false, write() does the work before it returns.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace ve {

class PngWriteQueue {
public:
    // One queued write.
    class Write {
    public:
        Write(Image image, std::string path, Image::PngCompression compression)
            : path_(std::move(path)), compression_(compression), image_(std::move(image)) {}
        const std::string& path() const { return path_; }
        // Blocks until the file is written or has failed; logs the failure's lines (once, on the
        // calling thread). True when the file was written.
        bool wait();
        bool done() const;

    private:
        friend class PngWriteQueue;
        // Encodes and writes; keeps the lines it would log.
        void run();
        // Logs the kept lines once the write is done, if nobody has yet.
        void logOnce();

        const std::string path_;
        const Image::PngCompression compression_;
        Image image_;  // the worker's alone until done
        mutable std::mutex mutex_;
        std::condition_variable finished_;
        bool done_ = false;                                       // guarded by mutex_
        bool written_ = false;                                    // guarded by mutex_
        bool logged_ = false;                                     // guarded by mutex_
        std::vector<std::pair<std::string, std::string>> lines_;  // tag, message; by mutex_
    };

    static PngWriteQueue& instance();

    explicit PngWriteQueue(bool threaded = true);
    ~PngWriteQueue();  // finishes every pending write
    PngWriteQueue(const PngWriteQueue&) = delete;
    PngWriteQueue& operator=(const PngWriteQueue&) = delete;

    // Queues `image` to be written as a PNG at `fullPath`. Never null.
    std::shared_ptr<Write> write(Image image, std::string fullPath,
                                 Image::PngCompression compression = Image::PngCompression::Small);
    // Blocks until every write queued for `fullPath` is done, logging failures; false when the
    // latest of them failed, true when it succeeded or none was queued.
    bool waitFor(const std::string& fullPath);
    // Blocks until every queued write is done; logs the failures nobody waited for.
    void finish();
    bool threaded() const { return threaded_; }

private:
    void run();

    bool threaded_ = true;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Write>> queue_;  // guarded by mutex_: not yet started
    std::shared_ptr<Write> current_;            // guarded by mutex_: being written
    // Done, failed, not yet waited for: logged at the next waitFor or finish. By mutex_.
    std::vector<std::shared_ptr<Write>> failed_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread worker_;     // started at the first write
};

}  // namespace ve
