// SurfaceGLView: surface and renderer set-up, the design size followed, present and teardown.
#include "engine/core/SurfaceGLView.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/WindowSurface.h"

namespace ve {

// Builds a view in two ways and then keeps its renderer in step with a GL surface. Both factories
// hand a surface to adopt(), which makes the renderer, points it at the surface's framebuffer and
// passes on the design size; the headless factory ignores a failed adopt() and returns a view
// without a renderer, while the window factory fails with it. Each frame, pollEvents() follows
// size changes and swapBuffers() presents. end() drops both objects, after which these methods do
// nothing or return nullopt.
SurfaceGLView* SurfaceGLView::createHeadless(const std::string& name, const Size& frameSize) {
    return makeAutoreleased<SurfaceGLView>([&](SurfaceGLView& v) {
        v.setViewName(name);
        v.setFrameSize(frameSize.width, frameSize.height);
        v.adopt(HeadlessSurface::create(static_cast<int>(frameSize.width),
                                        static_cast<int>(frameSize.height)));
        return true;
    });
}

SurfaceGLView* SurfaceGLView::createWindow(const std::string& name, const Size& windowSize,
                                           bool vsync) {
    return makeAutoreleased<SurfaceGLView>([&](SurfaceGLView& v) {
        v.setViewName(name);
        // Set before adopt(), which reads it to decide whether the frame size comes from the
        // surface.
        v.windowed_ = true;
        return v.adopt(WindowSurface::create(name, static_cast<int>(windowSize.width),
                                             static_cast<int>(windowSize.height), vsync));
    });
}

bool SurfaceGLView::adopt(std::unique_ptr<GLSurface> surface) {
    if (!surface)
        return false;
    renderer_ = GLRenderer::create();
    if (!renderer_)
        return false;
    // Stored only once a renderer exists, so a non-null surface_ implies a non-null renderer_;
    // pollEvents() relies on this. On the failures above, the surface is destroyed with the
    // parameter.
    surface_ = std::move(surface);
    renderer_->setFrameTarget(surface_->framebuffer(), surface_->width(), surface_->height());
    if (windowed_) {
        // The drawable may differ in pixels from the window size asked for, so the surface's own
        // size becomes the frame size.
        setFrameSize(static_cast<float>(surface_->width()), static_cast<float>(surface_->height()));
    }
    // Needed for headless views too, whose frame size was set before there was a renderer to tell.
    resolutionChanged();
    return true;
}

SurfaceGLView::~SurfaceGLView() {
    end();
}

void SurfaceGLView::end() {
    // The renderer's GL objects go while their context is still there.
    renderer_.reset();
    surface_.reset();
}

void SurfaceGLView::resolutionChanged() {
    if (renderer_)
        renderer_->setDesignSize(getDesignResolutionSize());
}

std::optional<Image> SurfaceGLView::readFrame() const {
    return renderer_ ? renderer_->readFrame() : std::nullopt;
}

void SurfaceGLView::swapBuffers() {
    if (surface_)
        surface_->present();
}

void SurfaceGLView::pollEvents() {
    if (!windowed_ || !surface_)
        return;
#ifdef __EMSCRIPTEN__
    // The browser's canvas: the page resizes it; the frame follows.
    int w = surface_->width(), h = surface_->height();
    if (w != static_cast<int>(getFrameSize().width) ||
        h != static_cast<int>(getFrameSize().height)) {
        renderer_->setFrameTarget(surface_->framebuffer(), w, h);
        setFrameSize(static_cast<float>(w), static_cast<float>(h));
    }
#else
    SDL_Event event;
    // Drains the whole queue each call; events other than quit and size changes are discarded.
    // Quit only raises a flag, which windowShouldClose() reports.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = surface_->width(), h = surface_->height();
            renderer_->setFrameTarget(surface_->framebuffer(), w, h);
            setFrameSize(static_cast<float>(w), static_cast<float>(h));
        }
    }
#endif
}

}  // namespace ve
