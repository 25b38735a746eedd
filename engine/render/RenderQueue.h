// The CPU half of the renderer: the commands of one pass (a frame or a render target), their
// stable sort by global z, the culling of quads outside the pass or its scissor, the fill
// culling (quads wholly under a later opaque quad skipped, mostly transparent images drawn
// under a scissor of where their pixels show: the same pixels, less fill), the batching
// of consecutive quads that share texture, program state, blend and clip (scissor steps that
// leave the clip as it was do not break a batch), and the vertex fill.
// No GL calls, so batching is testable and measurable without a context.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/AlphaExtent.h"
#include "engine/render/Renderer.h"

namespace ve {

class GLProgram;

// An orthographic view: the world rectangle shown on the whole viewport.
struct Projection {
    Rect world{0, 0, 1, 1};
    Projection() = default;
    explicit Projection(const Rect& w) : world(w) {}
    Vec2 toClip(float x, float y) const {
        return {(x - world.origin.x) * 2.0f / world.size.width - 1.0f,
                (y - world.origin.y) * 2.0f / world.size.height - 1.0f};
    }
    // Column-major 4x4 matrix of the same mapping.
    void toMatrix(float (&m)[16]) const;
};

class RenderQueue {
public:
    enum class StepKind : uint8_t { Draw, PushScissor, PopScissor, Custom };
    struct Step {
        StepKind kind = StepKind::Draw;
        BlendFunc blend;
        Texture2D* texture = nullptr;
        ProgramState* state = nullptr;
        GLProgram* program = nullptr;  // the program drawing (null: none could be had)
        uint32_t firstQuad = 0;        // in vertices(), 4 vertices a quad
        uint32_t quadCount = 0;
        Rect rect;            // scissor rectangle (world)
        uint32_t custom = 0;  // index of the custom work
    };

    void clear();
    void addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState* state,
                 BlendFunc blend);
    void pushScissor(float globalZ, const Rect& worldRect);
    void popScissor(float globalZ);
    void addCustom(float globalZ, std::function<void()> work);

    // Sorts, culls, batches and fills the vertices. Quads whose program has no MVP matrix get
    // clip-space positions, the others world positions. `defaultProgram` draws quads without
    // a program state. Given the pass's size in pixels (the viewport the projection fills),
    // fill culling runs too, when it is on.
    void build(const Projection& projection, GLProgram* defaultProgram, int pixelsWide = 0,
               int pixelsHigh = 0);

    // Fill culling, on by default: a quad whose every pixel a later quad of the same pass
    // overwrites with opaque colour (the standard program, axis-aligned, an opaque part of its
    // texture, full alpha, a blend that replaces, no custom work between) is not drawn; a quad
    // of the standard program whose image is transparent over much of it is drawn under a
    // scissor of the part that shows.
    void setFillCulling(bool on) { fillCulling_ = on; }
    bool fillCulling() const { return fillCulling_; }

    size_t commandCount() const { return commands_.size(); }
    const std::vector<Step>& steps() const { return steps_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    uint32_t drawnQuads() const { return static_cast<uint32_t>(vertices_.size() / 4); }
    uint32_t culledQuads() const { return culled_; }
    // Of the last build: quads not drawn because later opaque quads cover them, and quads
    // drawn under a scissor of where their image shows.
    uint32_t coveredQuads() const { return covered_; }
    uint32_t trimmedQuads() const { return trimmed_; }
    // Of the last build given the pass's size: every pixel its draws may change lies inside
    // (a pixel out on each side; empty when nothing is drawn); nullopt when that is not known
    // (custom work, a program state of its own, no pixel size), so a render target drawn by
    // the pass knows what it holds.
    std::optional<PixelRect> drawnPixels() const {
        return drawnKnown_ ? std::optional<PixelRect>(drawn_) : std::nullopt;
    }
    std::function<void()>& custom(uint32_t index) { return customs_[index]; }

private:
    struct Command {
        float z;
        StepKind kind;
        BlendFunc blend;
        uint32_t index;  // quad, rectangle or custom work
        Texture2D* texture;
        ProgramState* state;
    };
    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    std::vector<Rect> rects_;
    std::vector<std::function<void()>> customs_;
    std::vector<uint32_t> order_;
    std::vector<Step> steps_;
    std::vector<Vertex> vertices_;
    std::vector<Rect> scissors_;
    uint32_t culled_ = 0;
    PixelRect drawn_;
    bool drawnKnown_ = false;

    // Fill culling, in pixels of the pass: per command (by index) whether it is skipped as
    // covered and the scissor it is drawn under when trimmed (empty: none).
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    void cullFill(const Projection& projection, GLProgram* defaultProgram, int w, int h);
    std::vector<uint8_t> coveredCommand_;
    std::vector<PixelBox> trimOf_;
    std::vector<PixelBox> clipOf_;
    bool fillCulling_ = true;
    uint32_t covered_ = 0, trimmed_ = 0;
};

}  // namespace ve
