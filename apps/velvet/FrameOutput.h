// Where the runner's frames go: headless, an EGL surfaceless context drawing into a 640 x 1136
// target (or nothing when no context can be made: drawing off); windowed, an SDL2 window whose
// frames are drawn into a 640 x 1136 offscreen target and then shown scaled to the window. Either
// way a screenshot is the 640 x 1136 frame.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTarget.h"

struct SDL_Window;

namespace ve {
class GLSurface;
}

namespace velvet {

class FrameOutput {
public:
    // The frame in pixels: the design space, one pixel a unit.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    // Never null; without a GL context it draws nothing (a log line says why).
    static std::unique_ptr<FrameOutput> createHeadless();
    // A portrait window `windowHeight` pixels high titled `title`; null (and a log line) when
    // there is no display or no GL ES 2 context.
    static std::unique_ptr<FrameOutput> createWindow(const std::string& title, int windowHeight);
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // Null when drawing is off.
    ve::GLRenderer* renderer() const { return renderer_.get(); }
    bool isDrawing() const { return renderer_ != nullptr; }
    // Null when headless.
    SDL_Window* window() const;

    // After a frame was drawn: headless, flush; windowed, show the frame scaled to the window.
    void present();
    // Writes the last frame drawn as a 640 x 1136 PNG at `path` (folders created). False with
    // `error` set when drawing is off or the file cannot be written.
    bool saveFrame(const std::string& path, std::string& error) const;

private:
    FrameOutput() = default;
    bool setUpRenderer();

    std::unique_ptr<ve::GLSurface> surface_;
    bool windowed_ = false;
    ve::RefPtr<ve::RenderTarget> offscreen_;  // windowed only
    std::unique_ptr<ve::GLRenderer> renderer_;
};

}  // namespace velvet
