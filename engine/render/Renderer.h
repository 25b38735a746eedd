// The drawing interface the scene graph submits to while it is visited. Nodes hand over quads
// in world (design) coordinates with their global z; the implementation sorts by global z
// (stable, so scene order breaks ties), batches and submits. Null renderer = drawing off.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace ve {

class Texture2D;
class ProgramState;
class RenderTarget;

// Blend factors, with the GL enum values.
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc ERASE;                    // ZERO, ONE_MINUS_SRC_ALPHA
    // ONE, ZERO: the source replaces the destination, so GL renderers draw it with blending
    // off (the same pixels, without reading the destination).
    static const BlendFunc DISABLED;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
inline constexpr BlendFunc BlendFunc::ERASE{0, 0x0303};
inline constexpr BlendFunc BlendFunc::DISABLED{1, 0};

// True when a fragment of zero colour and alpha leaves the destination as it was (destination
// factor ONE, ONE_MINUS_SRC_ALPHA or ONE_MINUS_SRC_COLOR), so a fully transparent quad of the
// standard program can be skipped.
constexpr bool zeroFragmentKeepsDestination(BlendFunc blend) {
    return blend.dst == 1 || blend.dst == 0x0303 || blend.dst == 0x0301;
}

// One vertex of a quad: world position, texture coordinate, premultiplied colour. Texture
// coordinate (0, 0) is the first row of the texture's pixels: the top row of an image loaded
// from a file, the bottom row of a render target's texture (so a node showing a target flips v).
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: clears the command list (and the target).
    virtual void beginFrame() = 0;
    // Sorts, batches and submits everything added since beginFrame.
    virtual void endFrame() = 0;

    // A textured quad; a null texture draws the colour alone; a null state uses the standard
    // position-texture-colour program. Quads wholly outside the pass (or their scissor) are
    // dropped. For a program whose vertex stage has no u_MVPMatrix the renderer hands over the
    // positions already mapped to clip space.
    virtual void addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState* state,
                         BlendFunc blend) = 0;
    // Clipping of everything added between the two calls to a world rectangle.
    virtual void pushScissor(float globalZ, const Rect& worldRect) = 0;
    virtual void popScissor(float globalZ) = 0;
    // Arbitrary GL work at a point of the order (render targets, custom drawing).
    virtual void addCustom(float globalZ, std::function<void()> work) = 0;

    // Everything added from beginTarget until the matching endTarget is drawn into `target`
    // instead of the frame, when endTarget is called (at once, also outside a frame). Pairs
    // nest. No-ops in renderers without render targets.
    virtual void beginTarget(RenderTarget* target) { (void)target; }
    virtual void endTarget() {}

    // The world rectangle of the pass being filled (the frame's design area, or the render
    // target's projection), so drawing can skip whole subtrees of which nothing would show;
    // nullopt when the renderer does not say (then nothing is skipped).
    virtual std::optional<Rect> passWorld() const { return std::nullopt; }
    // False when something with these world bounds cannot show a pixel in the pass being
    // filled: it has no area, or lies wholly outside the pass (touching edges draw nothing).
    // Drawing uses it to skip work nobody would see, such as decoding a texture.
    bool couldShow(const Rect& worldBounds) const {
        if (!(worldBounds.size.width > 0) || !(worldBounds.size.height > 0))
            return false;
        std::optional<Rect> pass = passWorld();
        return !pass ||
               (worldBounds.getMinX() < pass->getMaxX() &&
                pass->getMinX() < worldBounds.getMaxX() &&
                worldBounds.getMinY() < pass->getMaxY() && pass->getMinY() < worldBounds.getMaxY());
    }

    // The pixels of the frame drawn by the last endFrame (top row first, premultiplied), read
    // before it is presented; nullopt when this renderer cannot read its frame back. Renderers
    // that wrap another forward this.
    virtual std::optional<Image> readFrame() const { return std::nullopt; }
};

}  // namespace ve
