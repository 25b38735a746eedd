// A sprite frame: a rectangle of an image (by file name), possibly rotated in its sheet, with
// the untrimmed size it stands for and the offset of the rectangle from that size's centre.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace ve {

// The offset a frame gives a piece that sits at `piece` (y down, in the frame's pixels) inside
// a frame of `frameSize`: from the frame's centre to the piece's centre, y up as in a node.
constexpr Vec2 trimmedFrameOffset(const Rect& piece, const Size& frameSize) {
    return Vec2(piece.origin.x - (frameSize.width - piece.size.width) / 2,
                (frameSize.height - piece.size.height) / 2 - piece.origin.y);
}

class SpriteFrame : public Ref {
public:
    // original size = rect size, no offset.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // The whole image, with its texture from the TextureCache; a missing image is reported once
    // and stands in as a 64 x 64 placeholder. A trimmed file gives its stored pixels with their
    // offset and the whole image's size.
    static SpriteFrame* createWithFile(const std::string& fileName);

    const std::string& getFileName() const { return fileName_; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    bool isPlaceholder() const { return placeholder_; }

    // Retained. Null for a frame made from a file name alone: a sprite showing it then takes
    // the texture of getFileName() from the TextureCache.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    SpriteFrame* clone() const;

private:
    friend class Sprite;
    bool init(const std::string& fileName, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    std::string fileName_;
    Rect rect_;
    bool rotated_ = false;
    bool placeholder_ = false;
    Vec2 offset_;
    Size originalSize_;
    RefPtr<Texture2D> texture_;
};

}  // namespace ve
