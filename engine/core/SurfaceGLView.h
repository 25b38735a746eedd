// A view that draws: it owns a GL surface (an EGL headless context with an offscreen frame, or
// an SDL2 window) and the GL renderer that draws into it, showing the design resolution over
// the whole frame. The director installs its renderer when the view is set. A headless view
// whose context cannot be made (or with VE_DRAWING=off) is a plain view with drawing off.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLSurface.h"
#include "engine/render/Image.h"

namespace ve {

class SurfaceGLView : public GLView {
public:
    // Autoreleased, never null: drawing into a frameSize offscreen target (the app's size), or
    // drawing off (the surface logged why).
    static SurfaceGLView* createHeadless(const std::string& name, const Size& frameSize);
    // Autoreleased; a window of windowSize (screen coordinates) whose drawable is the frame.
    // Null (with a log line) without a display or a GL ES 2 context. Input is not handled
    // here: pollEvents only notices that the window was closed or resized.
    static SurfaceGLView* createWindow(const std::string& name, const Size& windowSize,
                                       bool vsync = true);
    ~SurfaceGLView() override;

    bool isOpenGLReady() override { return renderer_ != nullptr; }
    Renderer* getRenderer() const override { return renderer_.get(); }
    GLRenderer* getGLRenderer() const { return renderer_.get(); }
    GLSurface* getSurface() const { return surface_.get(); }
    // The last frame drawn, top row first; nullopt with drawing off.
    std::optional<Image> readFrame() const;

    void swapBuffers() override;
    void pollEvents() override;
    bool windowShouldClose() override { return closeRequested_; }
    // Drops the renderer and the surface; drawing is off afterwards.
    void end() override;

protected:
    void resolutionChanged() override;

private:
    bool adopt(std::unique_ptr<GLSurface> surface);

    std::unique_ptr<GLSurface> surface_;
    std::unique_ptr<GLRenderer> renderer_;
    bool windowed_ = false;
    bool closeRequested_ = false;
};

}  // namespace ve
