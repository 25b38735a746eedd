// Sprite: textures by file from the TextureCache, frames, placeholders, flips and the quad.
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/GLSurface.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ve {

namespace {

// Turns a file name, a sprite frame or a ready texture into one textured quad. The init paths end
// in initWithTexture(), while the setters change the same state later: texture, file name,
// placeholder flag, offset, rectangle and content size. These values describe one image together,
// so replacing one usually means replacing the rest. draw() places the rectangle inside the
// content size and, once the quad is known to be visible, lets refreshStaleTexture() load or renew
// the texture before it works out the texture coordinates.
Texture2D* placeholderTexture() {
    return TextureCache::instance().placeholder();
}

// The texture a frame shows: its own; null for a frame known by file name alone, whose image
// is loaded when the sprite is first drawn.
Texture2D* textureOfFrame(const SpriteFrame* frame) {
    if (Texture2D* texture = frame->getTexture())
        return texture;
    return frame->isPlaceholder() ? placeholderTexture() : nullptr;
}

Vertex corner(const AffineTransform& m, float x, float y, float u, float v, const Color4B& c) {
    Vertex out;
    Vec2 p = m.apply(Vec2(x, y));
    out.x = p.x, out.y = p.y, out.u = u, out.v = v;
    out.r = c.r, out.g = c.g, out.b = c.b, out.a = c.a;
    return out;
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

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeAutoreleased<Sprite>(
        [&](Sprite& s) { return s.initWithTexture(texture, rect, rotated); });
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

// Records the miss but sets neither texture nor rectangle; the caller does both. With placeholder_
// set, initWithTexture() keeps this name instead of looking one up.
void Sprite::showPlaceholder(const std::string& name) {
    Log::missingAsset(name.empty() ? "(no image name)" : name);
    fileName_ = name;
    placeholder_ = true;
    offset_ = Vec2::ZERO;
}

Texture2D* Sprite::textureForFile(const std::string& fileName) {
    if (fileName.empty()) {
        showPlaceholder(fileName);
        return placeholderTexture();
    }
    TextureCache& cache = TextureCache::instance();
    Texture2D* texture = cache.addImageToShow(fileName);
    // The cache answers a miss with its shared placeholder, so comparing pointers tells a miss
    // from a hit.
    if (texture == cache.placeholder()) {
        showPlaceholder(fileName);
        return texture;
    }
    fileName_ = fileName;
    placeholder_ = false;
    return texture;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = textureForFile(fileName);
    // Relies on textureForFile() having just updated placeholder_, so the two lines cannot be
    // swapped. A missing file gives a 64 by 64 sprite.
    Size size = placeholder_ ? kPlaceholderSize : texture->getContentSize();
    return initWithTexture(texture, Rect(Vec2::ZERO, size), false);
}

// When the file is missing, the sprite takes the size of the rectangle asked for, not
// kPlaceholderSize.
bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    return initWithTexture(textureForFile(fileName), rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        showPlaceholder("(null sprite frame)");
        return initWithTexture(placeholderTexture(), Rect(Vec2::ZERO, kPlaceholderSize), false);
    }
    // Both are set before initWithTexture(), which would otherwise take the name from the
    // texture's cache key.
    fileName_ = frame->getFileName();
    placeholder_ = frame->isPlaceholder();
    if (!initWithTexture(textureOfFrame(frame), frame->getRect(), frame->isRotated()))
        return false;
    // initWithTexture() has sized the sprite by the frame's rectangle alone; this puts in the
    // frame's offset and original size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        showPlaceholder(frameName);
        return initWithTexture(placeholderTexture(), Rect(Vec2::ZERO, kPlaceholderSize), false);
    }
    return initWithSpriteFrame(frame);
}

// Expects fileName_ and placeholder_ to be settled by the caller. A null texture is accepted and
// leaves the sprite without a picture until one is set or loaded by name.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    texture_ = texture;
    // A sprite made from a cached texture is found by the texture's image name.
    if (texture && fileName_.empty() && !placeholder_)
        fileName_ = TextureCache::instance().getKeyForTexture(texture);
    flippedX_ = flippedY_ = false;
    // For a trimmed texture the rectangle is in whole-image pixels and must be converted to stored
    // pixels. A rotated rectangle is used as it stands.
    if (texture && texture->isTrimmed() && !rotated) {
        showImageRect(rect);
    } else {
        setTextureRect(rect, rotated, rect.size);
    }
    return true;
}

void Sprite::showImageRect(const Rect& rect) {
    Texture2D* texture = texture_.get();
    if (!texture || !texture->isTrimmed() || placeholder_) {
        offset_ = Vec2::ZERO;
        setTextureRect(rect, false, rect.size);
        return;
    }
    // The part of the rectangle the file stores; the rest is transparent and is not drawn.
    const Rect stored = texture->getTrim().storedRect();
    // Intersects the two rectangles: the larger of the near edges and the smaller of the far ones.
    float x0 = std::max(rect.getMinX(), stored.getMinX());
    float y0 = std::max(rect.getMinY(), stored.getMinY());
    float x1 = std::min(rect.getMaxX(), stored.getMaxX());
    float y1 = std::min(rect.getMaxY(), stored.getMaxY());
    // No overlap: the empty texture rectangle makes draw() return early, while the content size
    // still counts for layout.
    if (x1 <= x0 || y1 <= y0) {
        offset_ = Vec2::ZERO;
        setTextureRect(Rect::ZERO, false, rect.size);
        return;
    }
    // The same overlap is expressed twice, relative to the requested rectangle and to the stored
    // one. With rect (0, 0, 100, 100) and stored (10, 20, 50, 40), piece is (10, 20, 50, 40), the
    // texture rectangle is (0, 0, 50, 40) and the content size stays 100 by 100.
    Rect piece(x0 - rect.origin.x, y0 - rect.origin.y, x1 - x0, y1 - y0);
    offset_ = trimmedFrameOffset(piece, rect.size);
    setTextureRect(Rect(x0 - stored.origin.x, y0 - stored.origin.y, x1 - x0, y1 - y0), false,
                   rect.size);
}

bool Sprite::showsWholeTexture() const {
    if (!texture_ || rectRotated_)
        return false;
    const Texture2D* t = texture_.get();
    Rect whole(0, 0, static_cast<float>(t->getPixelsWide()),
               static_cast<float>(t->getPixelsHigh()));
    // Both tests are needed because a trimmed texture has fewer pixels than its content size says.
    return rect_ == whole && contentSize_ == t->getContentSize();
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = textureForFile(fileName);
    texture_ = texture;
    // Also clears or recomputes the offset, so one left by an earlier frame does not shift the new
    // image.
    showImageRect(Rect(Vec2::ZERO, placeholder_ ? kPlaceholderSize : texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    // A sprite showing a whole trimmed image goes on showing the whole of the new one, as the
    // old texture rectangle means nothing in the new pixels.
    const bool trimInPlay =
        (texture_ && texture_->isTrimmed()) || (texture && texture->isTrimmed());
    // Must be worked out before texture_ is replaced, since showsWholeTexture() measures against
    // the old texture.
    const bool whole = trimInPlay && showsWholeTexture();
    texture_ = texture;
    placeholder_ = texture && texture == placeholderTexture();
    fileName_ = texture && !placeholder_ ? TextureCache::instance().getKeyForTexture(texture)
                                         : std::string();
    // An empty sprite has a zero rectangle, so its first texture is shown whole. Otherwise the
    // rectangle, offset and content size stay as they were.
    if (texture && (whole || (rect_.size.width <= 0 && rect_.size.height <= 0)))
        showImageRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // offset_ is not touched here, so an offset set earlier goes on shifting the drawn piece.
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        VE_LOGW("sprite", "setSpriteFrame with a null frame ignored");
        return;
    }
    // Replaces everything that describes the image, offset included; flips, blend function and
    // program state are kept.
    fileName_ = frame->getFileName();
    placeholder_ = frame->isPlaceholder();
    texture_ = textureOfFrame(frame);
    offset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        showPlaceholder(frameName);
        texture_ = placeholderTexture();
        setTextureRect(Rect(Vec2::ZERO, kPlaceholderSize));
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The content size goes in as the frame's original size, the reverse of what setSpriteFrame()
    // does.
    SpriteFrame* frame = SpriteFrame::create(fileName_, rect_, rectRotated_, offset_, contentSize_);
    if (frame) {
        // Copied in after creation, because create() is given only a name, and a texture outside
        // the cache could not be found again by it.
        frame->placeholder_ = placeholder_;
        frame->texture_ = texture_;
    }
    return frame;
}

// Texture and content size are not compared, so frames that differ only in original size count as
// the same.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getFileName() == fileName_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == offset_;
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
}

void Sprite::setProgramState(ProgramState* state) {
    programState_ = state;
}

void Sprite::refreshStaleTexture() {
    // Without a texture, the file name is the only way to get one; with neither, the sprite stays
    // empty.
    if (!texture_) {
        if (!fileName_.empty())
            texture_ = TextureCache::instance().addImage(fileName_);
        return;
    }
    // Name 0 means there is no GL object yet. It is worth asking the cache again only once a
    // surface is current.
    if (texture_->getName() != 0 || GLSurface::current() == nullptr)
        return;
    if (placeholder_) {
        texture_ = placeholderTexture();
    } else if (!fileName_.empty()) {
        texture_ = TextureCache::instance().addImage(fileName_);
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& m, uint32_t) {
    if (!renderer || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    ProgramState* state = programState_.get();
    uint8_t opacity = displayedOpacity_;
    // A program state rules out this shortcut, as a custom program may output something even at
    // zero opacity.
    if (opacity == 0 && !state && zeroFragmentKeepsDestination(blendFunc_))
        return;
    // The drawn rectangle in node space: the (trimmed) image, centred in the untrimmed size.
    float w = rect_.size.width, h = rect_.size.height;
    // A flip mirrors the trimmed piece within the whole size, so its offset changes sign. Content
    // width 100, piece width 50 and offset -15 give x0 = 10, or 40 when flipped.
    float x0 = (contentSize_.width - w) / 2 + (flippedX_ ? -offset_.x : offset_.x);
    float y0 = (contentSize_.height - h) / 2 + (flippedY_ ? -offset_.y : offset_.y);
    float x1 = x0 + w, y1 = y0 + h;
    // A quad that shows nothing (off the pass, or scaled to no area) is not drawn, so an image
    // waiting for its first draw is not decoded for it.
    if (!renderer->couldShow(m.applyToRect(Rect(x0, y0, w, h))))
        return;

    // May replace texture_, so it has to run before the pointer is read below.
    refreshStaleTexture();
    Texture2D* texture = texture_.get();

    // Texture coordinates: v = 0 is the image's top row.
    float l = 0, r = 1, t = 0, b = 1;
    // The placeholder keeps the full 0 to 1 range, which stretches the whole checker over the
    // rectangle whatever its size.
    if (texture && !placeholder_ && texture != placeholderTexture()) {
        float tw = static_cast<float>(texture->getPixelsWide());
        float th = static_cast<float>(texture->getPixelsHigh());
        // rect_ holds the upright size. A rotated frame of 30 by 80 takes up 80 across and 30 down
        // in the sheet.
        float sw = rectRotated_ ? h : w, sh = rectRotated_ ? w : h;  // extent in the sheet
        // In a texture 200 pixels wide, x = 50 with an extent of 50 gives l = 0.25 and r = 0.5.
        l = rect_.origin.x / tw, r = (rect_.origin.x + sw) / tw;
        t = rect_.origin.y / th, b = (rect_.origin.y + sh) / th;
    }

    const Color3B& c = displayedColor_;
    Color4B colour(premultiplyChannel(c.r, opacity), premultiplyChannel(c.g, opacity),
                   premultiplyChannel(c.b, opacity), opacity);
    Quad quad;
    if (!rectRotated_) {
        // A flip swaps texture coordinates only; the corners stay where x0 and y0, already
        // mirrored, put them.
        if (flippedX_)
            std::swap(l, r);
        if (flippedY_)
            std::swap(t, b);
        quad.bl = corner(m, x0, y0, l, b, colour);
        quad.br = corner(m, x1, y0, r, b, colour);
        quad.tl = corner(m, x0, y1, l, t, colour);
        quad.tr = corner(m, x1, y1, r, t, colour);
    } else {
        // Stored turned a quarter clockwise: the sprite's up runs right in the sheet and its
        // right runs down.
        if (flippedX_)
            std::swap(t, b);
        // The sprite's vertical axis lies along the sheet's horizontal one, so a vertical flip
        // swaps l and r here, not t and b.
        if (flippedY_)
            std::swap(l, r);
        quad.bl = corner(m, x0, y0, l, t, colour);
        quad.br = corner(m, x1, y0, l, b, colour);
        quad.tl = corner(m, x0, y1, r, t, colour);
        quad.tr = corner(m, x1, y1, r, b, colour);
    }
    // An opaque image at full opacity and untinted covers what is below it: no blending.
    BlendFunc blend = blendFunc_;
    // Just the two plain alpha blends may be switched off. Others, such as ERASE, do not simply
    // cover what is below, so they are kept even for an opaque image.
    if (texture && texture->isOpaque() && opacity == 255 && !state && c == Color3B::WHITE &&
        (blend == BlendFunc::ALPHA_PREMULTIPLIED || blend == BlendFunc::ALPHA_NON_PREMULTIPLIED))
        blend = BlendFunc::DISABLED;
    renderer->addQuad(globalZOrder_, quad, texture, state, blend);
}

}  // namespace ve
