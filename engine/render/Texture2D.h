// A 2D texture: its pixel and content sizes, its state (waiting for its pixels, live, stale),
// its GL object, its alpha form and, for trimmed art, where its pixels sit in the whole image.
// Without a GL context (drawing off) a texture still exists with its size and trim and no GL
// object, so sprites measure and lay out exactly as when drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/ImageInfo.h"
#include "engine/base/Ref.h"
#include "engine/render/AlphaExtent.h"

namespace ve {

struct Image;

class Texture2D : public Ref {
public:
    // Uploads an image (premultiplied RGBA8, top row first); size only when drawing is off.
    // Autoreleased; null for an empty image or a failed upload.
    static Texture2D* createWithImage(const Image& image);
    // A texture of this size with no pixels and no GL object (drawing off).
    static Texture2D* createWithSize(int pixelsWide, int pixelsHigh);
    // A GL texture of this size with undefined contents, to be drawn into (render targets);
    // size only when drawing is off. Its first row is the bottom one, as GL draws it.
    static Texture2D* createRenderable(int pixelsWide, int pixelsHigh);

    ~Texture2D() override;

    enum class State {
        // Size and trim known, no pixels yet (createWithSize): decoded when first needed.
        Waiting,
        // Its pixels are in a GL object of the current context, or drawing is off.
        Live,
        // It had pixels but has no GL object in the current context: the context it was made
        // in has gone (or it was made while drawing was off). Made again from its source.
        Stale,
    };
    State state() const;
    bool isAwaitingPixels() const { return state() == State::Waiting; }
    // Gives a waiting or stale texture its image, of the same size, uploaded in the current
    // context: every holder of the texture shows it from then on. False, and nothing changes,
    // when the image does not fit, the texture is live or there is no context.
    bool fillPixels(const Image& image);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // Size in design units (one texel = one unit): the whole image's size, which for a
    // trimmed texture is larger than its pixels.
    Size getContentSize() const { return trim_.logicalSize; }
    // Where the pixels sit in the whole image (y down): the whole texture unless trimmed.
    const ImageLayout& getTrim() const { return trim_; }
    bool isTrimmed() const { return trim_.isTrimmed(); }
    // Declares the pixels a rectangle of a larger whole image (from the file's trim chunks);
    // refused (false, trim unchanged) unless the stored size is this texture's pixel size and
    // the rectangle lies inside the whole image.
    bool setTrim(const ImageLayout& layout);
    // The GL name in the current context, 0 when there is none (drawing off, or the context
    // it was made in has gone).
    uint32_t getName() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // True when every pixel of the uploaded image has alpha 255 (found at load); never for
    // render targets or textures without pixels.
    bool isOpaque() const { return opaque_; }
    // A render target's texture (createRenderable).
    bool isRenderable() const { return renderable_; }
    // Where its pixels show, in pixels of the texture (y down from the first row), found when
    // it got them: every pixel with alpha > 0 lies in `visible`, every pixel in `opaque` has
    // alpha 255. Without pixels (waiting) all of it is visible and none opaque; a render
    // target's texture holds what its target knows it holds (setRenderedExtent).
    const AlphaExtent& alphaExtent() const { return alpha_; }
    // A render target's texture: where what it holds shows, kept by its target as it is
    // cleared and drawn into (ignored for other textures).
    void setRenderedExtent(const AlphaExtent& extent) {
        if (renderable_)
            alpha_ = extent;
    }
    // Linear (default) or nearest filtering.
    void setAntiAlias(bool linear);
    // Bytes of GL texture storage (4 a pixel) that live textures hold in the current context,
    // render targets included: what the driver was asked to keep. Kept as textures are made
    // and deleted, so reading it costs nothing; 0 without a context.
    static size_t glBytesInCurrentContext();

    Texture2D() = default;

private:
    bool initWithImage(const Image& image);
    bool initEmpty(int w, int h, bool renderable);
    // Makes name_ in the current context and counts its storage.
    bool makeName(int w, int h, const void* pixels);

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    ImageLayout trim_;
    AlphaExtent alpha_;
    uint32_t name_ = 0;
    uint64_t contextId_ = 0;
    uint64_t glBytesEpoch_ = 0;  // the count of glBytesInCurrentContext that holds its bytes
    bool premultiplied_ = true;
    bool opaque_ = false;
    bool renderable_ = false;
    bool hasPixels_ = false;  // given an image, or drawn into (render targets)
};

}  // namespace ve
