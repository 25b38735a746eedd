// The sprite's node side: which image it shows (file name, texture rectangle, rotation in the
// sheet), flips, blend function and the content size taken from the image's PNG header, so
// layout and hit tests are right before anything is drawn. Drawing is the renderer's part.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace ve {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // Size given to an image that cannot be found (the renderer draws it visibly).
    static constexpr Size kPlaceholderSize{64, 64};

    // An empty sprite (no image, no size).
    static Sprite* create();
    // The whole image. A missing image is reported once (Log::missingAsset) and the sprite
    // becomes a placeholder of kPlaceholderSize; create still returns a sprite.
    static Sprite* create(const std::string& fileName);
    // A rectangle of the image (in its pixels, origin top-left as in the file).
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the SpriteFrameCache; a missing one is reported and gives a placeholder.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    // The init chain: every path ends in initWithTexture, which subclasses override to set up
    // their own state after calling the base.
    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    // The image shown, by the name it was asked for (tests find nodes by it).
    const std::string& getFileName() const { return fileName_; }
    // True when the image was missing and a placeholder stands in.
    bool isPlaceholder() const { return placeholder_; }

    // Shows another whole image: file name, texture rectangle and content size follow it.
    void setTexture(const std::string& fileName);
    // The GL texture: null until the renderer wires textures in (not retained yet).
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_; }

    // Sets the texture rectangle; the content size becomes its size (or `untrimmedSize`).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    const Vec2& getOffsetPosition() const { return offset_; }

    void setSpriteFrame(SpriteFrame* frame);
    // From the SpriteFrameCache; a missing frame is reported and gives a placeholder.
    void setSpriteFrame(const std::string& frameName);
    // A new (autoreleased) frame describing what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    // Does nothing yet: the renderer's change submits the textured quad here (texture rect,
    // flips, getDisplayedColor() / getDisplayedOpacity(), getBlendFunc(), global z), and a
    // visible fill for a placeholder.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    void showPlaceholder(const std::string& name);

    std::string fileName_;
    Rect rect_;
    Vec2 offset_;
    bool rectRotated_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool placeholder_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* texture_ = nullptr;
};

}  // namespace ve
