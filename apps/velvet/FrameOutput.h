// Where the runner's frames go. The game draws each frame into a 640 x 1136 offscreen target
// (so its own screen captures see the game alone, as on a phone whose ads and dialogs are native
// views); the runner's overlay is composed on top of it when the frame is shown in a window
// (scaled to fit) and when a screenshot is taken. Headless, the context is an EGL surfaceless
// one, made at once or when a frame or a read-back first needs it (the game's render textures
// keep what is drawn into them until then, and the first of them starts making it on a worker);
// where none can be made drawing is off. Windowed, it
// is an SDL2 window's.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/DeferredRenderer.h"
#ifndef __EMSCRIPTEN__
#include "engine/render/ContextAhead.h"
#endif
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTarget.h"

struct SDL_Window;

namespace ve {
class GLSurface;
class Node;
}  // namespace ve

namespace velvet {

class FrameOutput {
public:
    // The frame in pixels: the design space, one pixel a unit.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    // Never null; without a GL context it draws nothing (a log line says why). With
    // `whenFirstNeeded` the context is made only when a frame is drawn or a render target read
    // back (DeferredRenderer); under VE_DRAWING=off there is none, as always.
    static std::unique_ptr<FrameOutput> createHeadless(bool whenFirstNeeded = false);
    // The height the window asks for when none is given.
    static constexpr int kDefaultWindowHeight = 900;
    // Room left for the window's title bar and borders under the display's usable height.
    static constexpr int kWindowDecoration = 48;
    // A portrait window titled `title`, `windowHeight` pixels high (0: the default), no taller
    // than the display's usable height allows (fitWindowHeight); null (and a log line) when
    // there is no display or no GL ES 2 context.
    static std::unique_ptr<FrameOutput> createWindow(const std::string& title, int windowHeight);
    // The window height for a request (0: the default) on a display whose usable height (the
    // screen without panels and docks) is `usableHeight`, 0 when unknown: at most the usable
    // height less the decoration, and never below 100.
    static int fitWindowHeight(int requested, int usableHeight);
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // The renderer the director draws the game with (into the offscreen frame): the GL one, or
    // the one waiting to make it; null when drawing is off.
    ve::Renderer* renderer() const;
    // The GL renderer; null when drawing is off or its context is not made yet.
    ve::GLRenderer* glRenderer() const { return renderer_.get(); }
    // Drawing is on: a context is made, or waits to be made and was not refused yet.
    bool isDrawing() const;
    // The context is made (always, unless made when first needed).
    bool isContextMade() const { return renderer_ != nullptr; }
    // Made when first needed: a context is being prepared on a worker, not taken yet.
    bool isContextAhead() const;
    // Null when headless.
    SDL_Window* window() const;

    // After a frame was drawn: windowed, the frame with `overlay` on top, scaled to the window.
    void present(ve::Node* overlay);
    // Writes the last frame with `overlay` on top as a 640 x 1136 PNG at `path` (folders
    // created). False with `error` set when drawing is off or the file cannot be written.
    bool saveFrame(const std::string& path, ve::Node* overlay, std::string& error);

private:
    FrameOutput() = default;
    bool setUp();
    // Draws the game's frame and the overlay into a framebuffer of w x h pixels.
    void compose(uint32_t framebuffer, int w, int h, ve::Node* overlay);

#ifndef __EMSCRIPTEN__
    // Headless, made when first needed: the context prepared on a worker once the game keeps
    // work for a render target (whose read-back would otherwise wait for it on this thread).
    std::unique_ptr<ve::ContextAhead> ahead_;
#endif
    std::unique_ptr<ve::GLSurface> surface_;
    bool windowed_ = false;
    ve::RefPtr<ve::RenderTarget> frame_;  // what the game draws
    std::unique_ptr<ve::GLRenderer> renderer_;
    std::unique_ptr<ve::DeferredRenderer> deferred_;  // headless, made when first needed
};

}  // namespace velvet
