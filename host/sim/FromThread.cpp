// Runs a simulated callback on the caller's thread or on a separate, joined thread.
#include "host/sim/FromThread.h"

#include <thread>

namespace vp::host {

void runFrom(FromThread where, const std::function<void()>& job) {
    if (where == FromThread::Caller) {
        job();
        return;
    }
    std::thread thread(job);
    thread.join();
}

}  // namespace vp::host
