// Sprite: image measurement from the PNG header, frames, placeholders and flips.
#include "engine/scene/Sprite.h"

#include "engine/base/FileUtils.h"
#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ve {

namespace {

// The pixel size of an image, or nullopt when it cannot be found or read.
std::optional<Size> measure(const std::string& fileName) {
    if (fileName.empty())
        return std::nullopt;
    std::string path = FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty())
        return std::nullopt;
    return readPngSize(path);
}

}  // namespace

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>([](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    return makeAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return makeAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeAutoreleased<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeAutoreleased<Sprite>(
        [&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

void Sprite::showPlaceholder(const std::string& name) {
    Log::missingAsset(name.empty() ? "(no image name)" : name);
    fileName_ = name;
    placeholder_ = true;
    offset_ = Vec2::ZERO;
}

bool Sprite::initWithFile(const std::string& fileName) {
    std::optional<Size> size = measure(fileName);
    if (!size) {
        showPlaceholder(fileName);
        return initWithTexture(nullptr, Rect(Vec2::ZERO, kPlaceholderSize), false);
    }
    fileName_ = fileName;
    placeholder_ = false;
    return initWithTexture(nullptr, Rect(Vec2::ZERO, *size), false);
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    if (!measure(fileName)) {
        showPlaceholder(fileName);
    } else {
        fileName_ = fileName;
        placeholder_ = false;
    }
    return initWithTexture(nullptr, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        showPlaceholder("(null sprite frame)");
        return initWithTexture(nullptr, Rect(Vec2::ZERO, kPlaceholderSize), false);
    }
    fileName_ = frame->getFileName();
    placeholder_ = frame->isPlaceholder();
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        showPlaceholder(frameName);
        return initWithTexture(nullptr, Rect(Vec2::ZERO, kPlaceholderSize), false);
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    texture_ = texture;
    flippedX_ = flippedY_ = false;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    std::optional<Size> size = measure(fileName);
    texture_ = nullptr;
    if (!size) {
        showPlaceholder(fileName);
        setTextureRect(Rect(Vec2::ZERO, kPlaceholderSize));
        return;
    }
    fileName_ = fileName;
    placeholder_ = false;
    offset_ = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, *size));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        VE_LOGW("sprite", "setSpriteFrame with a null frame ignored");
        return;
    }
    fileName_ = frame->getFileName();
    placeholder_ = frame->isPlaceholder();
    texture_ = frame->getTexture();
    offset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        showPlaceholder(frameName);
        texture_ = nullptr;
        setTextureRect(Rect(Vec2::ZERO, kPlaceholderSize));
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    SpriteFrame* frame = SpriteFrame::create(fileName_, rect_, rectRotated_, offset_, contentSize_);
    if (frame) {
        frame->placeholder_ = placeholder_;
        frame->texture_ = texture_;
    }
    return frame;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getFileName() == fileName_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_;
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
}

void Sprite::draw(Renderer*, const AffineTransform&, uint32_t) {}

}  // namespace ve
