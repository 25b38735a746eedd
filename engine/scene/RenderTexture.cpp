// RenderTexture: the target, its sprite, begin / end through the director's renderer, saving.
#include "engine/scene/RenderTexture.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/GLSurface.h"

namespace ve {

// Wraps a render target and a sprite that shows the target's texture, so a picture drawn off the
// frame can be placed in the scene or saved. Drawing goes through the director's renderer: begin()
// redirects it to the target and end() closes the redirection on the same renderer. Both save
// calls share one read-back and differ only in when the PNG is written.
RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    return makeAutoreleased<RenderTexture>(
        [&](RenderTexture& t) { return t.initWithSize(pixelsWide, pixelsHigh); });
}

bool RenderTexture::initWithSize(int pixelsWide, int pixelsHigh) {
    if (!Node::init())
        return false;
    target_ = RenderTarget::create(pixelsWide, pixelsHigh);
    if (!target_)
        return false;
    wide_ = pixelsWide;
    high_ = pixelsHigh;
    sprite_ = Sprite::createWithTexture(target_->getTexture());
    if (!sprite_)
        return false;
    // The target's first row is its bottom one.
    sprite_->setFlippedY(true);
    // For a 200 x 100 target the sprite is placed at (100, 50), the middle of the content
    // rectangle.
    Size size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    sprite_->setPosition(size.width / 2, size.height / 2);
    setContentSize(size);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void RenderTexture::refreshTarget() {
    // Made in place, so the sprite keeps showing its texture.
    target_->ensureFramebuffer();
}

void RenderTexture::begin() {
    refreshTarget();
    Renderer* renderer = Director::getInstance()->getRenderer();
    target_->begin(renderer);
    // Kept as a stack, so nested begins are closed in reverse order, each on the renderer it
    // started with.
    begun_.push_back(renderer);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The clear acts on the target directly, so it has to come before anything visited after
    // begin().
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    if (begun_.empty()) {
        VE_LOGE("render", "RenderTexture::end without begin");
        return;
    }
    Renderer* renderer = begun_.back();
    begun_.pop_back();
    target_->end(renderer);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    refreshTarget();
    target_->clear(r, g, b, a);
}

std::optional<Image> RenderTexture::pictureToSave(const std::string& fileName, bool isRGBA,
                                                  std::string& path) {
    if (fileName.empty()) {
        VE_LOGE("render", "RenderTexture::saveToFile without a file name");
        return std::nullopt;
    }
    // A leading slash marks an absolute path; "a.png" goes under the writable folder.
    path = fileName.front() == '/' ? fileName : FileUtils::instance().getWritablePath() + fileName;
    std::optional<Image> image = target_->readPixels();
    if (!image) {
        VE_LOGE("render", "cannot read back the render texture for %s", path.c_str());
        return std::nullopt;
    }
    // Only alpha changes: a half-opaque red pixel (128, 0, 0, 128) becomes (128, 0, 0, 255).
    if (!isRGBA) {
        // Premultiplied colour is already the picture over black.
        for (size_t i = 3; i < image->pixels.size(); i += 4)
            image->pixels[i] = 255;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) {
    std::string path;
    std::optional<Image> image = pictureToSave(fileName, isRGBA, path);
    // A failed read-back short-circuits to false, so savePng is never called without an image.
    return image && image->savePng(path);
}

std::shared_ptr<PngWriteQueue::Write> RenderTexture::saveToFileLater(const std::string& fileName,
                                                                     bool isRGBA) {
    std::string path;
    std::optional<Image> image = pictureToSave(fileName, isRGBA, path);
    if (!image)
        return nullptr;
    // The pixels and the path are moved into the queue, so neither may be used here afterwards.
    return PngWriteQueue::instance().write(std::move(*image), std::move(path));
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) {
    if (!renderer)
        return;
    if (!target_->hasFramebuffer() && !target_->ensureFramebuffer()) {
        // Drawn from before the context exists: made with it, before what draws from it.
        if (DeferredRenderer* deferred = DeferredRenderer::waiting())
            deferred->keepTarget(target_.get());
    }
    // The sprite is not a child, so the node's global z is copied to it and it is visited by hand
    // on each draw.
    sprite_->setGlobalZOrder(globalZOrder_);
    sprite_->visit(renderer, nodeToWorld, flags);
}

}  // namespace ve
