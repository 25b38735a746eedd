// Runs a simulated callback on the caller's thread or on a separate, joined thread.
#include "host/sim/FromThread.h"

#include <thread>

namespace vp::host {

void runFrom(FromThread where, const std::function<void()>& job) {
    // A browser page without threads runs the callback where it is asked; the game queues host
    // callbacks for the next frame either way.
#ifdef __EMSCRIPTEN__
    where = FromThread::Caller;
#endif
    if (where == FromThread::Caller) {
        job();
        return;
    }
    std::thread thread(job);
    thread.join();
}

}  // namespace vp::host
