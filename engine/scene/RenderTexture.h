// The render-texture node: an offscreen picture of w x h pixels that nodes are drawn into
// between begin() and end() (each with node->visit()), drawn at once when end() comes, also
// outside a frame; shown in the scene through its sprite, centred on the node's position; and
// saved as a PNG. With drawing off it keeps its size, drawing into it does nothing and it saves
// a transparent picture.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/render/PngWriteQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Sprite.h"

namespace ve {

class RenderTexture : public Node {
public:
    // Autoreleased; null for a bad size or when the target cannot be made.
    static RenderTexture* create(int pixelsWide, int pixelsHigh);

    bool initWithSize(int pixelsWide, int pixelsHigh);

    // Everything visited until end() is drawn into the picture instead of the frame. World
    // point (x, y) lands on pixel (x, y), bottom-left origin.
    void begin();
    // Clears to the colour (straight RGBA, 0..1), then begins.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the picture at once (straight RGBA, 0..1).
    void clear(float r, float g, float b, float a);

    // Shows the picture (its texture, flipped so its top is up); not a child of this node.
    Sprite* getSprite() const { return sprite_.get(); }
    RenderTarget* getRenderTarget() const { return target_.get(); }

    // Writes the picture as PNG to the writable folder (or to `fileName` when it is an
    // absolute path), replacing an earlier file, before this returns. Without alpha, the
    // picture is flattened onto black. False (and a log line) on failure.
    bool saveToFile(const std::string& fileName, bool isRGBA = true);
    // The same picture read back now and encoded and written on the PNG writer's worker
    // (PngWriteQueue), the same bytes: whatever reads the file waits for the write first
    // (Write::wait, PngWriteQueue::waitFor). Null (and a log line) when it cannot be read back.
    std::shared_ptr<PngWriteQueue::Write> saveToFileLater(const std::string& fileName,
                                                          bool isRGBA = true);

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

private:
    // The picture as saveToFile writes it, and its full path; nullopt (logged) when it cannot
    // be read back.
    std::optional<Image> pictureToSave(const std::string& fileName, bool isRGBA, std::string& path);
    // A target made while drawing was off is made again once a context is current.
    void refreshTarget();

    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
    int wide_ = 0, high_ = 0;
    // The renderer each open begin() went to (null when drawing was off), for its end().
    std::vector<Renderer*> begun_;
};

}  // namespace ve
