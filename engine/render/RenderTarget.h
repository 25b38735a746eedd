// An offscreen render target: a framebuffer object with a w x h RGBA texture (premultiplied,
// first row at the bottom as GL draws it), drawn into through a renderer between begin and
// end, cleared, read back and saved as PNG with alpha. Without GL it keeps its size, drawing
// into it does nothing and it reads back as transparent; while a DeferredRenderer waits for its
// context, clears are kept for it and a read-back makes the context first. A target made
// without a context gets its framebuffer in place once one is current (cleared, as when made).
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
    // The framebuffer in the current context, 0 when there is none.
    uint32_t getFramebuffer() const;
    // Makes the framebuffer (and its texture's storage) in the current context when it has none
    // there, cleared to transparent; true when it has one.
    bool ensureFramebuffer();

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
    bool init(int w, int h);
    bool makeFramebuffer();

    RefPtr<Texture2D> texture_;
    uint32_t framebuffer_ = 0;
    uint64_t contextId_ = 0;
    int wide_ = 0, high_ = 0;
    Rect projection_;
};

}  // namespace ve
