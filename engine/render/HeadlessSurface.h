// Headless GL: an EGL context on Mesa's surfaceless platform (no display needed; llvmpipe on
// machines without a GPU) drawing into an offscreen framebuffer of the frame size.
#pragma once

#include <memory>

#include "engine/render/GLSurface.h"

namespace ve {

class HeadlessSurface final : public GLSurface {
public:
    // A current context with a width x height RGBA frame target; null (with one log line
    // saying why) when no context can be made here, and callers then run with drawing off.
    // Always null under VE_DRAWING=off (GLSurface::drawingForcedOff).
    static std::unique_ptr<HeadlessSurface> create(int width, int height);
    ~HeadlessSurface() override;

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
