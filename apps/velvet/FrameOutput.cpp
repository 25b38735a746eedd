// Headless and windowed frame outputs: context, renderer, offscreen frame, blit and capture.
#include "apps/velvet/FrameOutput.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/WindowSurface.h"

namespace velvet {

namespace {
// Copies the source pixels (GL_ONE, GL_ZERO).
constexpr ve::BlendFunc kCopy{1, 0};
}  // namespace

std::unique_ptr<FrameOutput> FrameOutput::createHeadless() {
    std::unique_ptr<FrameOutput> output(new FrameOutput());
    std::unique_ptr<ve::HeadlessSurface> surface = ve::HeadlessSurface::create(kWidth, kHeight);
    if (!surface)
        return output;  // drawing off; HeadlessSurface logged why
    output->surface_ = std::move(surface);
    if (!output->setUpRenderer())
        output->surface_.reset();
    return output;
}

std::unique_ptr<FrameOutput> FrameOutput::createWindow(const std::string& title, int windowHeight) {
    int windowWidth = (windowHeight * kWidth + kHeight / 2) / kHeight;
    std::unique_ptr<ve::WindowSurface> surface =
        ve::WindowSurface::create(title, windowWidth, windowHeight, /*vsync=*/false);
    if (!surface)
        return nullptr;
    std::unique_ptr<FrameOutput> output(new FrameOutput());
    output->surface_ = std::move(surface);
    output->windowed_ = true;
    output->offscreen_ = ve::RenderTarget::create(kWidth, kHeight);
    if (!output->offscreen_ || output->offscreen_->getFramebuffer() == 0) {
        VE_LOGE("velvet", "cannot make the %dx%d offscreen frame", kWidth, kHeight);
        return nullptr;
    }
    if (!output->setUpRenderer())
        return nullptr;
    return output;
}

FrameOutput::~FrameOutput() {
    // GL objects go while their context still exists.
    renderer_.reset();
    offscreen_.reset();
    surface_.reset();
}

bool FrameOutput::setUpRenderer() {
    renderer_ = ve::GLRenderer::create();
    if (!renderer_)
        return false;
    uint32_t framebuffer = windowed_ ? offscreen_->getFramebuffer() : surface_->framebuffer();
    renderer_->setFrameTarget(framebuffer, kWidth, kHeight);
    renderer_->setDesignSize(ve::Size(kWidth, kHeight));
    renderer_->setClearColor(ve::Color4F(0, 0, 0, 1));
    return true;
}

SDL_Window* FrameOutput::window() const {
    if (!windowed_)
        return nullptr;
    return static_cast<ve::WindowSurface*>(surface_.get())->window();
}

void FrameOutput::present() {
    if (!surface_)
        return;
    if (!windowed_ || !renderer_) {
        surface_->present();
        return;
    }
    // The offscreen frame, stretched over the whole window. A render target's first texture
    // row is its bottom one, so v runs upwards with y.
    renderer_->setFrameTarget(0, surface_->width(), surface_->height());
    renderer_->beginFrame();
    ve::Quad quad;
    quad.bl = {0, 0, 0, 0};
    quad.br = {kWidth, 0, 1, 0};
    quad.tl = {0, kHeight, 0, 1};
    quad.tr = {kWidth, kHeight, 1, 1};
    renderer_->addQuad(0, quad, offscreen_->getTexture(), nullptr, kCopy);
    renderer_->endFrame();
    renderer_->setFrameTarget(offscreen_->getFramebuffer(), kWidth, kHeight);
    surface_->present();
}

bool FrameOutput::saveFrame(const std::string& path, std::string& error) const {
    if (!renderer_) {
        error = "drawing is off (no GL context), so no screenshot: " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "cannot create the folder " + parent.string() + ": " + ec.message();
        return false;
    }
    bool saved =
        windowed_ ? offscreen_->saveToFile(path) : ve::captureFrameToPng(surface_.get(), path);
    if (!saved)
        error = "cannot write the screenshot " + path;
    return saved;
}

}  // namespace velvet
