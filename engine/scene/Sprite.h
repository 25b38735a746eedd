// The sprite: which image it shows (file name, texture from the TextureCache, texture
// rectangle, rotation in the sheet), flips, blend function and program state, and its textured
// quad submitted to the renderer with the displayed colour and opacity. The content size comes
// from the image (its PNG header when drawing is off), so layout and hit tests are the same
// with drawing on and off. A trimmed image (see Texture2D::getTrim) measures, anchors and hits
// as its whole image; only its stored pixels are drawn, as a frame with an offset.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace ve {

class SpriteFrame;

class Sprite : public Node {
public:
    // Size given to an image that cannot be found (drawn as the magenta and black checker).
    static constexpr Size kPlaceholderSize{64, 64};

    // An empty sprite (no image, no size).
    static Sprite* create();
    // The whole image. A missing image is reported once (Log::missingAsset) and the sprite
    // becomes a placeholder of kPlaceholderSize; create still returns a sprite.
    static Sprite* create(const std::string& fileName);
    // A rectangle of the image (in its pixels, origin top-left as in the file; for a trimmed
    // file, in the whole image's pixels).
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the SpriteFrameCache; a missing one is reported and gives a placeholder.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // The whole texture, or a rectangle of it; a null texture gives an empty sprite. For a
    // trimmed texture the rectangle is in the whole image's pixels (as its content size is).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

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

    // Shows another whole image: texture, file name, texture rectangle and content size follow.
    void setTexture(const std::string& fileName);
    // Shows another texture (retained), keeping the texture rectangle unless there was none,
    // or unless the old or new texture is trimmed and the whole old one was shown (then the
    // whole new one is); the file name becomes the texture's name in the TextureCache (empty
    // when not cached).
    void setTexture(Texture2D* texture);
    // Never null for a sprite made from a file (drawing off: size only, no GL object); null
    // for a frame known by file name alone until the sprite is first drawn.
    Texture2D* getTexture() const { return texture_.get(); }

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

    // ALPHA_PREMULTIPLIED by default; ERASE cuts the sprite's alpha out of what is below.
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    // A custom program (retained) with its uniforms; null draws with the standard program.
    void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const { return programState_.get(); }

    // The textured quad: texture rectangle (rotated, trimmed and flipped as set) over the
    // content rectangle through `nodeToWorld`, colour = displayed colour x opacity,
    // premultiplied; the placeholder's checker for a missing image; nothing for an empty
    // sprite, or a fully transparent one on the standard program whose blend keeps what is
    // below.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    void showPlaceholder(const std::string& name);
    // The texture for a file, or the placeholder (reported) when it is missing.
    Texture2D* textureForFile(const std::string& fileName);
    // The texture of the file name when there is none yet, or again from the cache when it
    // was loaded while drawing was off and can be drawn now.
    void refreshStaleTexture();
    // Shows `rect` of the current texture's whole image (its pixels, y down): for a trimmed
    // texture, the stored part of it with its offset, the content size being rect's size.
    void showImageRect(const Rect& rect);
    // The texture rectangle is all of the texture's pixels and the content size its size.
    bool showsWholeTexture() const;

    std::string fileName_;
    Rect rect_;
    Vec2 offset_;
    bool rectRotated_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool placeholder_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> texture_;
    RefPtr<ProgramState> programState_;
};

}  // namespace ve
