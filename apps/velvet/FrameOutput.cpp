// Headless and windowed frame outputs: context, renderer, offscreen frame, composition with the
// overlay, and screenshots.
#include "apps/velvet/FrameOutput.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/WindowSurface.h"

namespace velvet {

namespace {
// Copies the source pixels (GL_ONE, GL_ZERO).
constexpr ve::BlendFunc kCopy{1, 0};
}  // namespace

// Draws the game into an offscreen frame, then copies that frame with the overlay on top into a
// window or a screenshot. The frame and renderer are made by setUp, which needs surface_ and its
// context first; in the deferred case the same steps run from a callback once drawing cannot wait
// any longer. The game draws through renderer(), after which present or saveFrame calls compose.
// Both share the one GL renderer, so compose points it back at the offscreen frame before it
// returns.
std::unique_ptr<FrameOutput> FrameOutput::createHeadless(bool whenFirstNeeded) {
    std::unique_ptr<FrameOutput> output(new FrameOutput());
    if (whenFirstNeeded && !ve::GLSurface::drawingForcedOff()) {
        // The callbacks keep the plain pointer because the unique_ptr itself is moved out on
        // return. The object does not move, and it owns deferred_, so the pointer holds for as
        // long as the callbacks do.
        FrameOutput* self = output.get();
        output->deferred_ = std::make_unique<ve::DeferredRenderer>(
            [self]() -> ve::Renderer* {
#ifndef __EMSCRIPTEN__
                // A context already begun on the worker is taken over instead of making a second
                // one. Dropping ahead_ afterwards is what turns isContextAhead() false again.
                if (self->ahead_) {
                    self->surface_ = self->ahead_->take();
                    self->ahead_.reset();
                } else {
                    self->surface_ = ve::HeadlessSurface::create(kWidth, kHeight);
                }
#else
                self->surface_ = ve::HeadlessSurface::create(kWidth, kHeight);
#endif
                // With no surface setUp is skipped and renderer_ stays null, so the callback
                // answers null. When setUp fails, the frame may already exist, so the GL objects
                // are dropped before the surface whose context they belong to.
                if (self->surface_ && !self->setUp()) {
                    VE_LOGW("velvet", "headless drawing could not be set up; drawing is off");
                    self->renderer_.reset();
                    self->frame_.reset();
                    self->surface_.reset();
                }
                return self->renderer_.get();
            },
            ve::Rect(0, 0, kWidth, kHeight));
#ifndef __EMSCRIPTEN__
        output->deferred_->setOnFirstKept(
            [self]() { self->ahead_ = ve::ContextAhead::start(kWidth, kHeight); });
#endif
        return output;
    }
    output->surface_ = ve::HeadlessSurface::create(kWidth, kHeight);
    // On failure the half-built object is swapped for an empty one, so the caller still gets a
    // non-null output, one whose isDrawing() is false.
    if (output->surface_ && !output->setUp()) {
        VE_LOGW("velvet", "headless drawing could not be set up; drawing is off");
        output.reset(new FrameOutput());
    }
    // Every frame will be drawn: the driver's shader compiles go before the first one. (Made
    // when first needed, the context is made for a read-back, which warming would only delay.)
    if (output->renderer_)
        output->renderer_->warmUp();
    return output;  // without a surface: drawing off (HeadlessSurface logged why)
}

// The lower limit is applied last, so it wins over the display's. A request of 0 on a usable
// height of 800 gives min(900, 800 - 48) = 752; a usable height of 120 leaves 72, which is raised
// to 100.
int FrameOutput::fitWindowHeight(int requested, int usableHeight) {
    constexpr int kLeast = 100;
    int height = requested > 0 ? requested : kDefaultWindowHeight;
    if (usableHeight > 0)
        height = std::min(height, usableHeight - kWindowDecoration);
    return std::max(height, kLeast);
}

namespace {

// The usable height of the display the window opens on, 0 when it cannot be told.
int usableDisplayHeight() {
#ifdef __EMSCRIPTEN__
    return 0;  // the page letterboxes the canvas itself
#else
    // SDL counts initialisations of a subsystem, so the quit below undoes just this one and leaves
    // video running for another holder. The bounds are read in between because they need video up.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    SDL_Rect bounds{};
    int height = SDL_GetDisplayUsableBounds(0, &bounds) == 0 ? bounds.h : 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return height;
#endif
}

}  // namespace

std::unique_ptr<FrameOutput> FrameOutput::createWindow(const std::string& title,
                                                       int requestedHeight) {
    const int usable = usableDisplayHeight();
    const int windowHeight = fitWindowHeight(requestedHeight, usable);
    if (requestedHeight > 0 && windowHeight < requestedHeight)
        VE_LOGI("velvet", "a window %d px high does not fit the display's usable %d px: %d px",
                requestedHeight, usable, windowHeight);
    // Adding half the divisor rounds to the nearest pixel: a height of 752 gives (481280 + 568) /
    // 1136 = 424, where plain division would cut 423.66 down to 423.
    int windowWidth = (windowHeight * kWidth + kHeight / 2) / kHeight;
    std::unique_ptr<FrameOutput> output(new FrameOutput());
    output->surface_ = ve::WindowSurface::create(title, windowWidth, windowHeight, /*vsync=*/false);
    if (!output->surface_)
        return nullptr;
    output->windowed_ = true;
    if (!output->setUp())
        return nullptr;
    output->renderer_->warmUp();
    return output;
}

// In the deferred case the waiting renderer is handed out even after the GL one exists. canDraw()
// is asked on each call, so callers should not keep an earlier answer: it can become null once a
// context is refused.
ve::Renderer* FrameOutput::renderer() const {
    if (deferred_)
        return deferred_->canDraw() ? deferred_.get() : nullptr;
    return renderer_.get();
}

bool FrameOutput::isContextAhead() const {
#ifndef __EMSCRIPTEN__
    return ahead_ != nullptr;
#else
    return false;
#endif
}

bool FrameOutput::isDrawing() const {
    return deferred_ ? deferred_->canDraw() : renderer_ != nullptr;
}

FrameOutput::~FrameOutput() {
    // GL objects go while their context still exists; what waited for it goes first.
    deferred_.reset();
#ifndef __EMSCRIPTEN__
    ahead_.reset();
#endif
    renderer_.reset();
    frame_.reset();
    surface_.reset();
}

// Needs the surface's context to exist. If the renderer cannot be made, frame_ is left set, and
// the callers clear it by resetting the members or dropping the whole object.
bool FrameOutput::setUp() {
    frame_ = ve::RenderTarget::create(kWidth, kHeight);
    // Framebuffer 0 is GL's default one, so a target reporting 0 has no framebuffer of its own to
    // draw into.
    if (!frame_ || frame_->getFramebuffer() == 0) {
        VE_LOGE("velvet", "cannot make the %dx%d offscreen frame", kWidth, kHeight);
        frame_.reset();
        return false;
    }
    renderer_ = ve::GLRenderer::create();
    if (!renderer_)
        return false;
    renderer_->setFrameTarget(frame_->getFramebuffer(), kWidth, kHeight);
    renderer_->setDesignSize(ve::Size(kWidth, kHeight));
    renderer_->setClearColor(ve::Color4F(0, 0, 0, 1));
    return true;
}

SDL_Window* FrameOutput::window() const {
    if (!windowed_)
        return nullptr;
    // The cast holds because windowed_ is set in createWindow alone, after a WindowSurface was
    // stored in surface_.
    return static_cast<ve::WindowSurface*>(surface_.get())->window();
}

// The design size stays 640 x 1136 whatever w and h are, so a quad in design units covers the
// whole target and the scaling to the window comes from the frame target's size.
void FrameOutput::compose(uint32_t framebuffer, int w, int h, ve::Node* overlay) {
    renderer_->setFrameTarget(framebuffer, w, h);
    renderer_->beginFrame();
    // A render target's first texture row is its bottom one, so v runs upwards with y.
    ve::Quad quad;
    quad.bl = {0, 0, 0, 0};
    quad.br = {kWidth, 0, 1, 0};
    quad.tl = {0, kHeight, 0, 1};
    quad.tr = {kWidth, kHeight, 1, 1};
    // The copy blend overwrites the cleared target, so alpha left in the game's frame cannot mix
    // with the clear colour. The overlay is visited afterwards to land on top.
    renderer_->addQuad(0, quad, frame_->getTexture(), nullptr, kCopy);
    if (overlay)
        overlay->visit(renderer_.get(), ve::AffineTransform::IDENTITY, 0);
    renderer_->endFrame();
    // Without this the game's next frame would go into the window or into a screenshot target that
    // no longer exists.
    renderer_->setFrameTarget(frame_->getFramebuffer(), kWidth, kHeight);
}

void FrameOutput::present(ve::Node* overlay) {
    if (!surface_ || !renderer_)
        return;
    // Framebuffer 0 is the window's own. Headless there is nothing to compose, as the frame stays
    // offscreen until saveFrame reads it.
    if (windowed_)
        compose(0, surface_->width(), surface_->height(), overlay);
    surface_->present();
}

bool FrameOutput::saveFrame(const std::string& path, ve::Node* overlay, std::string& error) {
    // This has to come before the renderer_ check: a context still waiting is made here, and the
    // callback given in createHeadless is what fills renderer_.
    if (deferred_)
        deferred_->realize();
    if (!renderer_) {
        error = "drawing is off (no GL context), so no screenshot: " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as shot.png has an empty parent, so no folder is made and ec stays clear. A
    // folder that already exists is not an error either.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "cannot create the folder " + parent.string() + ": " + ec.message();
        return false;
    }
    // Only a regular file (or a link to one) is replaced: told here, before the frame is made.
    std::string refused;
    if (ve::FileUtils::atomicWriteTarget(path, refused).empty()) {
        error = "cannot write the screenshot: " + refused;
        return false;
    }
    // The picture gets its own target, so the overlay never marks frame_, which the game's own
    // captures read.
    ve::RefPtr<ve::RenderTarget> shot(ve::RenderTarget::create(kWidth, kHeight));
    if (!shot || shot->getFramebuffer() == 0) {
        error = "cannot make a frame for the screenshot " + path;
        return false;
    }
    compose(shot->getFramebuffer(), kWidth, kHeight, overlay);
    if (!shot->saveToFile(path, ve::Image::PngCompression::Fast)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace velvet
