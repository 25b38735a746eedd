// The GL ES 2 renderer: collects a pass's commands in a RenderQueue and submits it with one
// dynamic vertex buffer, a shared quad index buffer and one draw call per batch. Passes are
// the frame (the surface's target, showing the design size) and render targets, which are
// drawn the moment their endTarget comes.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace ve {

class GLRenderer final : public Renderer {
public:
    struct Stats {
        uint32_t drawCalls = 0;
        uint32_t quads = 0;           // quads drawn
        uint32_t culledQuads = 0;     // quads outside the pass or their scissor, not drawn
        uint32_t commands = 0;        // everything added to the pass
        uint32_t unblendedQuads = 0;  // quads drawn with blending off (BlendFunc::DISABLED)
        uint32_t coveredQuads = 0;    // wholly under later opaque quads (or transparent): not drawn
        uint32_t trimmedQuads = 0;    // drawn under a scissor of where their image shows
    };

    // Needs a current GL context; null (and a log line) otherwise.
    static std::unique_ptr<GLRenderer> create();
    ~GLRenderer() override;

    // Where and how a frame is drawn: the framebuffer and its pixel size, and the world
    // rectangle (the design size, from (0, 0)) stretched over all of it.
    void setFrameTarget(uint32_t framebuffer, int pixelsWide, int pixelsHigh);
    void setDesignSize(Size designSize);
    Size getDesignSize() const { return designSize_; }
    void setClearColor(Color4F color) { clearColor_ = color; }

    void beginFrame() override;
    void endFrame() override;
    void addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState* state,
                 BlendFunc blend) override;
    void pushScissor(float globalZ, const Rect& worldRect) override;
    void popScissor(float globalZ) override;
    void addCustom(float globalZ, std::function<void()> work) override;
    void beginTarget(RenderTarget* target) override;
    void endTarget() override;
    std::optional<Rect> passWorld() const override;
    // The frame target's pixels; nullopt when the renderer's context is not current.
    std::optional<Image> readFrame() const override;

    // Counters of the last frame (endFrame) and of the last pass drawn (frame or target).
    const Stats& lastFrameStats() const { return frameStats_; }
    const Stats& lastPassStats() const { return passStats_; }
    // The projection of the pass being drawn (for custom work).
    const Projection& currentProjection() const { return drawingProjection_; }
    // Forget the cached GL state (after GL work done behind the renderer's back), the uniform
    // values programs hold included.
    void invalidateState();
    // While set, every frame's GL work goes into `record`, emptied at beginFrame: each pass
    // drawn until endFrame and each draw call with its state read back from GL (for probes
    // that replay a frame, and tests). Null, the default, records nothing. Not owned.
    void setFrameRecord(FrameRecord* record) { record_ = record; }
    // Fill culling of every pass (RenderQueue::setFillCulling), on by default; off draws
    // every quad as submitted (the same pixels, for tests and benchmarks).
    void setFillCulling(bool on) { fillCulling_ = on; }
    // Draws one tiny offscreen pass with each common blend and waits for it: drivers that
    // compile a shader variant at its first draw (llvmpipe: several ms each) do so now, at
    // start-up, instead of inside the first frame. Leaves the frame target as it was.
    void warmUp();

private:
    GLRenderer() = default;
    bool init();
    struct Pass {
        RenderQueue queue;
        RefPtr<RenderTarget> target;  // null: the frame
    };
    RenderQueue& queue() { return passes_[depth_]->queue; }
    void drawPass(RenderQueue& queue, uint32_t framebuffer, int w, int h,
                  const Projection& projection);
    void uploadVertices(const RenderQueue& queue);
    void bindVertexSegment(uint32_t segment);
    void restorePassState(uint32_t framebuffer, int w, int h);
    // The bindings the renderer believes GL has (program, texture, blend, vertex segment).
    void forgetBoundState();
    // One draw step of a pass: program (with the pass's matrix), uniforms, texture, blend,
    // then the quads, split at the vertex segments.
    void drawStep(const RenderQueue::Step& step, const float* mvp, Stats& stats);
    // The clip stack of a pass, in pixels: a pushed rectangle is cut to the one below it; the
    // top one (or none) is what GL scissors with.
    void pushScissor(Rect pixels);
    void popScissor();
    void applyScissor();

    std::vector<std::unique_ptr<Pass>> passes_;
    size_t depth_ = 0;

    uint32_t frameFramebuffer_ = 0;
    int frameWide_ = 1, frameHigh_ = 1;
    Size designSize_{1, 1};
    Color4F clearColor_{0, 0, 0, 1};

    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    std::vector<Vertex> uploaded_;  // what the vertex buffer holds
    uint32_t whiteTexture_ = 0;
    RefPtr<GLProgram> defaultProgram_;
    uint64_t contextId_ = 0;
    uint32_t uploads_ = 0;  // vertex uploads so far (a nested pass replaces the buffer)

    // Cached state while a pass draws.
    GLProgram* boundProgram_ = nullptr;
    uint32_t boundTexture_ = 0xffffffff;
    BlendFunc boundBlend_{0xffffffff, 0xffffffff};
    bool blendOff_ = false;  // GL_BLEND disabled for a DISABLED step
    uint32_t boundSegment_ = 0xffffffff;
    Projection drawingProjection_;
    std::vector<Rect> scissorStack_;

    Stats frameStats_, passStats_;

    bool fillCulling_ = true;
    FrameRecord* record_ = nullptr;
    uint32_t recordPass_ = 0;  // the record's pass being drawn
};

}  // namespace ve
