// A host of the monkey's that calls the game's native methods from a thread of its own while the
// game runs its frames (rewards, banner heights and the banner's end, volume, the share's end),
// at random moments a few milliseconds apart, as a phone's UI thread does. Its timing is the
// machine's, so a run with it is not repeated exactly by its seed.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace monkey {

class HostThread {
public:
    HostThread() = default;
    ~HostThread() { stop(); }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    void start(uint64_t seed);
    // Returns once the thread made its last call.
    void stop();
    uint64_t calls() const { return calls_.load(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> calls_{0};
};

}  // namespace monkey
