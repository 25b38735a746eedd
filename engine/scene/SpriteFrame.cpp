// SpriteFrame: construction, including the measured whole-image frame.
#include "engine/scene/SpriteFrame.h"

#include "engine/base/FileUtils.h"
#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace ve {

// Every frame here, clones included, is built by the longer create, whose init only stores its
// arguments and opens no file or texture. createWithFile measures the image first, takes the same
// path and attaches the texture afterwards; other frames start with a null texture_.
SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    return create(fileName, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return makeAutoreleased<SpriteFrame>(
        [&](SpriteFrame& f) { return f.init(fileName, rect, rotated, offset, originalSize); });
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& fileName) {
    std::optional<ImageLayout> layout =
        readPngLayout(FileUtils::instance().fullPathForFilename(fileName));
    // Recorded before the fallback fills layout, since the optional no longer tells the two cases
    // apart after that.
    bool placeholder = !layout;
    if (placeholder) {
        Log::missingAsset(fileName);
        layout = ImageLayout::whole(Sprite::kPlaceholderSize);
    }
    // A 40 x 20 piece at (10, 5) of a 100 x 80 image gets the offset (10 - 30, 30 - 5) = (-20,
    // 25).
    SpriteFrame* frame =
        create(fileName, Rect(Vec2::ZERO, layout->storedSize), false,
               trimmedFrameOffset(layout->storedRect(), layout->logicalSize), layout->logicalSize);
    if (frame) {
        frame->placeholder_ = placeholder;
        TextureCache& cache = TextureCache::instance();
        frame->texture_ = placeholder ? cache.placeholder() : cache.addImageToShow(fileName);
    }
    return frame;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    texture_ = texture;
}

bool SpriteFrame::init(const std::string& fileName, const Rect& rect, bool rotated,
                       const Vec2& offset, const Size& originalSize) {
    fileName_ = fileName;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = create(fileName_, rect_, rotated_, offset_, originalSize_);
    if (copy) {
        // create takes neither of these, so they are carried over by hand; the texture is shared,
        // not duplicated.
        copy->placeholder_ = placeholder_;
        copy->texture_ = texture_;
    }
    return copy;
}

}  // namespace ve
