// Windowed GL: an SDL2 window with a GL ES 2.0 context; the frame is drawn into the window's
// default framebuffer and shown by swapping buffers.
#pragma once

#include <memory>
#include <string>

#include "engine/render/GLSurface.h"

struct SDL_Window;

namespace ve {

class WindowSurface final : public GLSurface {
public:
    // Opens a window of width x height (screen coordinates) with a current context; null (with
    // one log line) when there is no display or no GL ES 2 context, and under VE_DRAWING=off.
    static std::unique_ptr<WindowSurface> create(const std::string& title, int width, int height,
                                                 bool vsync = true);
    ~WindowSurface() override;
    // True when SDL's video reaches a real display (not its offscreen or dummy driver, which
    // it falls back to when the named display cannot be reached); else false and why. When true,
    // SDL's video stays initialised for the window to come.
    static bool displayReachable(std::string& why);

    bool makeCurrent() override;
    void present() override;
    // Drawable size in pixels (may differ from the window size on high-density screens).
    int width() const override;
    int height() const override;
    uint32_t framebuffer() const override { return 0; }

    SDL_Window* window() const { return window_; }

private:
    WindowSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace ve
