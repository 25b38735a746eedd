// A headless GL context made ahead on a worker thread, for a renderer that makes its context
// only when first needed: the EGL context and frame target, the built-in shader programs
// linked, and one tiny draw with each common blend, so the driver's own compiles (llvmpipe's
// shader variants: several ms each) are done too. The thread that will draw takes it when it
// first needs it: it waits for the worker if need be, makes the context current and adopts the
// programs into the ProgramCache. Nothing shared is touched on the worker: no engine object,
// no log line (what went wrong is logged by the taking thread, as HeadlessSurface::create logs).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/HeadlessSurface.h"

namespace ve {

class ContextAhead {
public:
    // Starts the worker on a width x height frame. Null where no thread may be started.
    static std::unique_ptr<ContextAhead> start(int width, int height);
    // Waits for the worker; a context never taken is destroyed.
    ~ContextAhead();
    ContextAhead(const ContextAhead&) = delete;
    ContextAhead& operator=(const ContextAhead&) = delete;

    // Waits for the worker and makes its context current on the calling thread, with the
    // built-in programs it linked adopted by the program cache. Null (with the log line create
    // writes) when no context could be made. Called at most once.
    std::unique_ptr<HeadlessSurface> take();
    // The worker has finished (for tests).
    bool isReady() const;

private:
    ContextAhead() = default;
    void run(int width, int height);

    struct Linked {
        std::string name;  // the program cache's
        uint32_t program = 0;
    };
    std::thread worker_;
    std::optional<HeadlessSurface::Parts> parts_;  // written by the worker until joined
    std::string why_;
    std::vector<Linked> linked_;
    bool taken_ = false;
    std::atomic<bool> done_{false};
};

}  // namespace ve
