// An offscreen render target: a framebuffer object with a w x h RGBA texture (premultiplied,
// first row at the bottom as GL draws it), drawn into through a renderer between begin and
// end, cleared, read back and saved as PNG with alpha. Without GL it keeps its size, drawing
// into it does nothing and it reads back as transparent. It knows what it holds, for the
// renderer's fill culling (its texture's alphaExtent): nothing after a clear to transparent,
// at most the union of what was drawn through a renderer since; unknown after a read-back and
// for good once its framebuffer was handed out.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace ve {

class Renderer;

class RenderTarget : public Ref {
public:
    // Autoreleased; null for a bad size or when the framebuffer cannot be made.
    static RenderTarget* create(int pixelsWide, int pixelsHigh);
    ~RenderTarget() override;

    Texture2D* getTexture() const { return texture_.get(); }
    int getPixelsWide() const { return wide_; }
    int getPixelsHigh() const { return high_; }
    // The framebuffer in the current context, 0 when there is none. What is drawn into it from
    // outside is not seen, so from then on what the target holds is unknown (all of it may
    // show, none of it is surely opaque).
    uint32_t getFramebuffer() const;
    // Whether it has a framebuffer in the current context (what it holds stays known).
    bool hasFramebuffer() const { return framebufferHere() != 0; }
    // A renderer drew into it: every pixel it may have changed lies in `bounds` (pixels of the
    // target, first row = its bottom one); nullopt when that is not known.
    void noteDrawn(const std::optional<PixelRect>& bounds);

    // The world rectangle drawn onto the whole target; (0, 0, w, h) by default, so a world
    // point (x, y) lands on pixel (x, y).
    void setProjectionRect(const Rect& world) { projection_ = world; }
    const Rect& getProjectionRect() const { return projection_; }

    // Draw through `renderer` into this target until end(); drawn when end() is called.
    void begin(Renderer* renderer);
    // Clears to the colour (straight RGBA in 0..1) at once, then begins.
    void beginWithClear(Renderer* renderer, float r, float g, float b, float a);
    void end(Renderer* renderer);
    // Clears at once to the colour (straight RGBA in 0..1, stored premultiplied).
    void clear(float r, float g, float b, float a);

    // Contents, top row first, premultiplied RGBA8.
    std::optional<Image> readPixels() const;
    // PNG with alpha, written atomically. False (and a log line) on failure.
    bool saveToFile(const std::string& fullPath,
                    Image::PngCompression compression = Image::PngCompression::Small) const;

    RenderTarget() = default;

private:
    friend class GLRenderer;  // draws its passes into framebufferHere() and reports them
    bool init(int w, int h);
    uint32_t framebufferHere() const;
    void holdsUnknown() const;

    RefPtr<Texture2D> texture_;
    uint32_t framebuffer_ = 0;
    uint64_t contextId_ = 0;
    int wide_ = 0, high_ = 0;
    Rect projection_;
    mutable bool handedOut_ = false;  // the framebuffer was given out: what it holds is unknown
};

}  // namespace ve
