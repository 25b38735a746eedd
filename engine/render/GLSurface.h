// A GL ES 2 context with the frame target it draws into: the common face of the headless
// (EGL surfaceless + framebuffer object) and windowed (SDL2) surfaces, and the record of which
// context is current, so GL objects know whether they may still be used or deleted.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/render/Image.h"

namespace ve {

class GLSurface {
public:
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;
    virtual ~GLSurface();

    // Makes the context current on this thread; false (and a log line) on failure.
    virtual bool makeCurrent() = 0;
    // Ends the frame: swaps the window's buffers, or flushes the headless target.
    virtual void present() = 0;
    // Size of the frame target in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The framebuffer a frame is drawn into: 0 for a window, an offscreen object headless.
    virtual uint32_t framebuffer() const = 0;

    // Pixels of the frame target (rectangle in GL's bottom-left pixel coordinates), returned
    // top row first, RGBA8 as drawn (premultiplied). Nullopt when this surface is not current
    // or the rectangle is outside the target.
    std::optional<Image> readPixels(int x, int y, int w, int h) const;
    std::optional<Image> readPixels() const { return readPixels(0, 0, width(), height()); }

    // The surface whose context is current (null = no GL: drawing is off).
    static GLSurface* current();
    // True when the environment variable VE_DRAWING is "off": no surface (headless or window)
    // is made then, so every run (tests, harness, runner, benchmarks) draws nothing. Said once
    // in the log.
    static bool drawingForcedOff();
    // Id of the current context, 0 when none; never reused within the process.
    static uint64_t currentContextId();

protected:
    GLSurface();
    // Called by implementations once their context is current.
    void markCurrent();
    // Called by implementations before their context is destroyed.
    void releaseCurrent();
    uint64_t contextId() const { return contextId_; }

private:
    uint64_t contextId_;
};

// Reads a rectangle of a framebuffer (bottom-left pixel coordinates) into an image, top row
// first. The framebuffer binding is restored afterwards. Needs a current context.
std::optional<Image> readFramebufferPixels(uint32_t framebuffer, int x, int y, int w, int h);

}  // namespace ve
