// Headless GL: an EGL context on Mesa's surfaceless platform (no display needed; llvmpipe on
// machines without a GPU) drawing into an offscreen framebuffer of the frame size. The display
// is initialised once, by the first context, and kept for the process.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/GLSurface.h"

namespace ve {

class HeadlessSurface final : public GLSurface {
public:
    // A current context with a width x height RGBA frame target; null (with one log line
    // saying why) when no context can be made here, and callers then run with drawing off.
    // Always null under VE_DRAWING=off (GLSurface::drawingForcedOff).
    static std::unique_ptr<HeadlessSurface> create(int width, int height);
    ~HeadlessSurface() override;

    // What create makes, in two steps that may run on different threads (ContextAhead): the
    // context with its frame target, made and left current on the calling thread, logging
    // nothing (nullopt and `why` when it cannot be made); then, once the maker's thread has
    // released it (eglMakeCurrent with no context), adopted by the thread that draws, where it
    // is made current and the usual log line is written (null when it cannot be made current
    // there; the parts are released then).
    struct Parts {
        void* display = nullptr;
        void* context = nullptr;
        uint32_t framebuffer = 0;
        uint32_t colorTexture = 0;
        int width = 0;
        int height = 0;
    };
    static std::optional<Parts> makeParts(int width, int height, std::string& why);
    static std::unique_ptr<HeadlessSurface> adopt(const Parts& parts);
    // Destroys parts never adopted, current on no thread.
    static void releaseParts(const Parts& parts);

    bool makeCurrent() override;
    void present() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    uint32_t framebuffer() const override { return framebuffer_; }

private:
    HeadlessSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t colorTexture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ve
