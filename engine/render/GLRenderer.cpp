// Submission of render passes to GL: buffers, state cache, batches, scissor and custom work.
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLSurface.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace ve {
namespace {

// 16-bit indices reach 65536 vertices: the vertex buffer is drawn in segments of this many quads.
constexpr uint32_t kSegmentQuads = 16384;

}  // namespace

// Draws quads, scissor changes and custom work into the frame or into render targets. Calls only
// fill the queue of the innermost open pass; endTarget() or endFrame() then hands it to
// drawPass(), which builds it, uploads its vertices and walks its steps. Slot 0 of passes_ is the
// frame and depth_ is the slot of the innermost target, so a nested target is drawn before the
// pass around it. The bound program, texture, blend and vertex segment are cached to skip repeated
// GL calls, so GL work done elsewhere must be followed by a reset of that cache.
std::unique_ptr<GLRenderer> GLRenderer::create() {
    if (GLSurface::current() == nullptr) {
        VE_LOGW("render", "no GL context: no renderer");
        return nullptr;
    }
    std::unique_ptr<GLRenderer> renderer(new GLRenderer());
    if (!renderer->init())
        return nullptr;
    return renderer;
}

// Draws one quad for each of four blends into a small target, through the same beginTarget(),
// addQuad() and endTarget() path as real drawing.
void GLRenderer::warmUp() {
    RefPtr<RenderTarget> target = RenderTarget::create(8, 2);
    // A partly transparent image, so its draws blend as the blend asks (an opaque one may be
    // drawn unblended whatever the blend).
    Image image(2, 2, Color4B(255, 255, 255, 255));
    image.setPixel(0, 0, Color4B(0, 0, 0, 0));
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    if (!target || !texture)
        return;
    const BlendFunc blends[] = {BlendFunc::DISABLED, BlendFunc::ALPHA_PREMULTIPLIED,
                                BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE};
    target->setProjectionRect(Rect(0, 0, 8, 2));
    // The recorder is detached and the statistics are saved, so this pass shows up in neither.
    FrameRecord* record = record_;
    record_ = nullptr;
    const Stats frameStats = frameStats_, passStats = passStats_;
    beginTarget(target.get());
    float x = 0;
    // Quads 2 wide start at x = 0, 2, 4 and 6, which fills the 8 wide world exactly.
    for (const BlendFunc& blend : blends) {
        // Side by side, so none covers another and fill culling keeps them all.
        Quad quad;
        quad.bl = {x, 0, 0, 0};
        quad.br = {x + 2, 0, 1, 0};
        quad.tl = {x, 2, 0, 1};
        quad.tr = {x + 2, 2, 1, 1};
        addQuad(0, quad, texture.get(), nullptr, blend);
        x += 2;
    }
    endTarget();
    // Waits until GL has carried out the draws, so any setup they cause is over when this returns.
    glFinish();
    record_ = record;
    frameStats_ = frameStats;
    passStats_ = passStats;
}

bool GLRenderer::init() {
    contextId_ = GLSurface::currentContextId();
    defaultProgram_ = ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColor);
    if (!defaultProgram_) {
        VE_LOGE("render", "the default program does not build");
        return false;
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The quad indices of a whole segment, written once: an index buffer that never changes
    // lets drivers that scan indices for their range keep the answers.
    std::vector<uint16_t> indices(static_cast<size_t>(kSegmentQuads) * 6);
    // Two triangles share the edge br-tl: quad 1 has base 4 and gives 4, 5, 6 and 6, 5, 7. The
    // last quad, 16383, has base 65532 and ends at index 65535, the largest 16 bits can hold.
    for (uint32_t q = 0; q < kSegmentQuads; ++q) {
        uint16_t base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = base, i[1] = base + 1, i[2] = base + 2;
        i[3] = base + 2, i[4] = base + 1, i[5] = base + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // One white pixel, bound by drawStep() for a quad whose texture is missing or has no GL name.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLSurface* surface = GLSurface::current();
    setFrameTarget(surface->framebuffer(), surface->width(), surface->height());
    setDesignSize(
        Size(static_cast<float>(surface->width()), static_cast<float>(surface->height())));
    // Slot 0 must exist from here on: beginFrame() and endFrame() use it without a check.
    passes_.push_back(std::make_unique<Pass>());
    return checkGLError("renderer init");
}

GLRenderer::~GLRenderer() {
    // The names mean something only in the context that made them; deleting them in another could
    // hit unrelated objects.
    if (contextId_ != GLSurface::currentContextId())
        return;  // its context has gone
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &whiteTexture_);
}

void GLRenderer::setFrameTarget(uint32_t framebuffer, int pixelsWide, int pixelsHigh) {
    frameFramebuffer_ = framebuffer;
    frameWide_ = std::max(1, pixelsWide);
    frameHigh_ = std::max(1, pixelsHigh);
}

void GLRenderer::setDesignSize(Size designSize) {
    // A size that is not positive is ignored and the previous one stays, because toPixels()
    // divides by the world size.
    if (designSize.width > 0 && designSize.height > 0)
        designSize_ = designSize;
}

void GLRenderer::beginFrame() {
    if (depth_ != 0) {
        VE_LOGE("render", "frame begun inside a render target; its drawing is dropped");
        // Target passes left open are abandoned undrawn; beginTarget() clears their slots when it
        // uses them again.
        depth_ = 0;
    }
    passes_[0]->queue.clear();
    if (record_) {
        record_->clear();
        record_->clearColor = clearColor_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glViewport(0, 0, frameWide_, frameHigh_);
    // The scissor test also limits glClear, so it has to be off for the whole frame to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    if (depth_ != 0) {
        VE_LOGE("render", "frame ended inside a render target; closing it");
        // Each endTarget() lowers depth_ by one, so the loop ends, and the targets are drawn
        // before the frame that may show them.
        while (depth_ != 0)
            endTarget();
    }
    drawPass(passes_[0]->queue, frameFramebuffer_, frameWide_, frameHigh_,
             Projection(Rect(Vec2::ZERO, designSize_)));
    // passStats_ holds the pass finished last, which is the frame's own here, even when custom
    // work inside it drew targets.
    frameStats_ = passStats_;
    passes_[0]->queue.clear();
}

void GLRenderer::addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState* state,
                         BlendFunc blend) {
    queue().addQuad(globalZ, quad, texture, state, blend);
}

void GLRenderer::pushScissor(float globalZ, const Rect& worldRect) {
    queue().pushScissor(globalZ, worldRect);
}

void GLRenderer::popScissor(float globalZ) {
    queue().popScissor(globalZ);
}

void GLRenderer::addCustom(float globalZ, std::function<void()> work) {
    queue().addCustom(globalZ, std::move(work));
}

// Slots are reused from frame to frame and added only when nesting goes deeper than before. A null
// target is accepted: its queue fills as usual and endTarget() drops it.
void GLRenderer::beginTarget(RenderTarget* target) {
    ++depth_;
    if (passes_.size() <= depth_)
        passes_.push_back(std::make_unique<Pass>());
    passes_[depth_]->queue.clear();
    passes_[depth_]->target = target;
}

void GLRenderer::endTarget() {
    if (depth_ == 0) {
        VE_LOGE("render", "endTarget without beginTarget");
        return;
    }
    // This reference stays valid if custom work opens deeper passes and passes_ grows, because the
    // vector holds pointers to the passes.
    Pass& pass = *passes_[depth_];
    // Moving the reference out lets the slot release the target, while the local keeps it alive
    // through the drawing and noteDrawn().
    RefPtr<RenderTarget> target = std::move(pass.target);
    // A target without a framebuffer in this context is skipped, and its queue is thrown away
    // below.
    if (target && target->framebufferHere() != 0) {
        drawPass(pass.queue, target->framebufferHere(), target->getPixelsWide(),
                 target->getPixelsHigh(), Projection(target->getProjectionRect()));
        target->noteDrawn(pass.queue.drawnPixels());
    }
    pass.queue.clear();
    // Lowered only after drawing: a target begun by custom work during drawPass() must take the
    // next slot, not this pass's queue.
    --depth_;
    // Later drawing of the enclosing pass goes to its own target again.
    uint32_t fbo = frameFramebuffer_;
    int w = frameWide_, h = frameHigh_;
    if (depth_ > 0 && passes_[depth_]->target) {
        RenderTarget* outer = passes_[depth_]->target.get();
        fbo = outer->framebufferHere(), w = outer->getPixelsWide(), h = outer->getPixelsHigh();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
}

// The world rectangle that the innermost open pass shows; the design rectangle serves for the
// frame and for a null target.
std::optional<Rect> GLRenderer::passWorld() const {
    if (depth_ > 0 && passes_[depth_]->target)
        return passes_[depth_]->target->getProjectionRect();
    return Rect(Vec2::ZERO, designSize_);
}

std::optional<Image> GLRenderer::readFrame() const {
    if (contextId_ != GLSurface::currentContextId()) {
        VE_LOGE("render", "frame read-back outside the renderer's context");
        return std::nullopt;
    }
    return readFramebufferPixels(frameFramebuffer_, 0, 0, frameWide_, frameHigh_);
}

// Also drops the uniform values held by programs. restorePassState() uses the narrower
// forgetBoundState(), so a matrix already in a program can survive from one pass to the next.
void GLRenderer::invalidateState() {
    forgetBoundState();
    GLProgram::forgetHeldUniforms();
}

void GLRenderer::forgetBoundState() {
    boundProgram_ = nullptr;
    // These values are meant to match no real binding, so the next step binds afresh. Zero would
    // not do for the segment, since 0 is the first one.
    boundTexture_ = 0xffffffff;
    boundBlend_ = {0xffffffff, 0xffffffff};
    boundSegment_ = 0xffffffff;
}

void GLRenderer::uploadVertices(const RenderQueue& queue) {
    const auto& vertices = queue.vertices();
    // Bound even when nothing is uploaded, because glVertexAttribPointer takes its data from the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    size_t bytes = vertices.size() * sizeof(Vertex);
    // A still scene repeats its vertices: the buffer keeps them, and the driver can treat it as
    // unchanged (software drivers draw much faster from a buffer left alone).
    bool same = bytes == uploaded_.size() * sizeof(Vertex) &&
                (bytes == 0 || std::memcmp(vertices.data(), uploaded_.data(), bytes) == 0);
    // An empty queue that replaces earlier vertices still gets a store of one byte.
    if (!same) {
        // A fresh store, so the driver never waits for the previous pass to finish with it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(bytes, 1)),
                     bytes ? vertices.data() : nullptr, GL_STREAM_DRAW);
        // This copy must match the buffer exactly: the next comparison relies on it, and so does
        // drawStep() when it records vertices.
        uploaded_ = vertices;
        // The count tells a pass in progress that a nested one has replaced its vertices.
        ++uploads_;
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Forces the attribute pointers to be set again before the next draw.
    boundSegment_ = 0xffffffff;
}

// Moves the attribute pointers to the start of a segment, since 16-bit indices cannot reach past
// it. For segment 1 the base is vertex 65536, so index 0 then reads the first corner of quad
// 16384.
void GLRenderer::bindVertexSegment(uint32_t segment) {
    if (segment == boundSegment_)
        return;
    boundSegment_ = segment;
    const char* base = reinterpret_cast<const char*>(static_cast<uintptr_t>(segment) *
                                                     kSegmentQuads * 4 * sizeof(Vertex));
    glVertexAttribPointer(GLProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, x));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, u));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, r));
}

// Sets all the GL state a pass relies on, at its start and again after each custom step, which may
// have left anything behind.
void GLRenderer::restorePassState(uint32_t framebuffer, int w, int h) {
    forgetBoundState();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // GL's switch and blendOff_ must change together, or drawStep() would skip a toggle it needs.
    // The factors follow with the next blended step, as boundBlend_ was just reset.
    glEnable(GL_BLEND);
    blendOff_ = false;
    // Samplers read unit 0, so drawStep() must bind its textures there.
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(GLProgram::kAttribPosition);
    glEnableVertexAttribArray(GLProgram::kAttribTexCoord);
    glEnableVertexAttribArray(GLProgram::kAttribColor);
    applyScissor();
}

void GLRenderer::applyScissor() {
    if (scissorStack_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The top entry already holds whole pixels and a size that is not negative, so the casts lose
    // nothing and glScissor gets no negative size.
    const Rect& r = scissorStack_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.origin.x), static_cast<GLint>(r.origin.y),
              static_cast<GLsizei>(r.size.width), static_cast<GLsizei>(r.size.height));
}

namespace {

// A world rectangle in pixels of a pass of w x h drawn with `projection`, rounded to whole
// pixels.
Rect toPixels(const Rect& r, const Projection& projection, int w, int h) {
    const Rect& world = projection.world;
    float sx = w / world.size.width, sy = h / world.size.height;
    // Edges are rounded, not the size, so rectangles that share an edge still meet without a gap.
    // With 800 pixels for a world 400 wide starting at 0, x from 10.3 to 20.4 becomes 20.6 to
    // 40.8, then 21 to 41, a width of 20.
    float x0 = std::round((r.getMinX() - world.origin.x) * sx);
    float y0 = std::round((r.getMinY() - world.origin.y) * sy);
    float x1 = std::round((r.getMaxX() - world.origin.x) * sx);
    float y1 = std::round((r.getMaxY() - world.origin.y) * sy);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

void GLRenderer::pushScissor(Rect pixels) {
    // A nested scissor can only narrow the one around it: 80 to 150 inside 0 to 100 becomes 80 to
    // 100. Rectangles that do not meet give a size of 0, which draws nothing.
    if (!scissorStack_.empty()) {
        const Rect& top = scissorStack_.back();
        float x0 = std::max(pixels.getMinX(), top.getMinX());
        float y0 = std::max(pixels.getMinY(), top.getMinY());
        float x1 = std::min(pixels.getMaxX(), top.getMaxX());
        float y1 = std::min(pixels.getMaxY(), top.getMaxY());
        pixels = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Entries are stored already intersected, so popScissor() only has to drop the last one.
    scissorStack_.push_back(pixels);
    applyScissor();
}

void GLRenderer::popScissor() {
    // A pop with nothing pushed leaves the stack empty and the scissor off.
    if (!scissorStack_.empty())
        scissorStack_.pop_back();
    applyScissor();
}

void GLRenderer::drawStep(const RenderQueue::Step& step, const float* mvp, Stats& stats) {
    GLProgram* program = step.program;
    if (!program)
        return;
    if (program != boundProgram_) {
        // When the program cannot be built the step is skipped. boundProgram_ stays as it was,
        // which is still true, since GL's current program has not changed.
        if (!program->use())
            return;
        boundProgram_ = program;
        // Checking the matrix only on a program change is enough: it is constant within a pass,
        // and each pass starts with no program bound.
        if (program->usesMvp()) {
            // Programs keep their uniforms: the matrix goes up only when the pass's differs.
            GLint loc = program->getUniformLocation(GLProgram::kUniformMVPMatrix);
            if (program->uniformNeedsUpload(loc, mvp, 16 * sizeof(float)))
                glUniformMatrix4fv(loc, 1, GL_FALSE, mvp);
        }
    }
    // Applied for each step that has uniforms, even when the program stays the same, as two states
    // can share a program and differ in values. It must follow use(), because uniforms go to the
    // current program.
    if (step.state && step.state->hasUniforms())
        step.state->apply();
    uint32_t texture = step.texture ? step.texture->getName() : 0;
    if (texture == 0)
        texture = whiteTexture_;
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    if (step.blend != boundBlend_) {
        bool off = step.blend == BlendFunc::DISABLED;
        // The switch is touched only when going between blended and unblended steps; a change from
        // one blend to another sets just the factors.
        if (off != blendOff_) {
            off ? glDisable(GL_BLEND) : glEnable(GL_BLEND);
            blendOff_ = off;
        }
        if (!off)
            glBlendFunc(step.blend.src, step.blend.dst);
        boundBlend_ = step.blend;
    }
    // blendOff_ already describes this step here, so its quads are counted under the right mode.
    if (blendOff_)
        stats.unblendedQuads += step.quadCount;
    uint32_t first = step.firstQuad, remaining = step.quadCount;
    // Splits a step where it crosses a segment. With first = 16380 and 10 quads, the first draw
    // takes 4 at local 16380 of segment 0 and the second takes 6 at local 0 of segment 1.
    while (remaining > 0) {
        uint32_t segment = first / kSegmentQuads;
        uint32_t local = first - segment * kSegmentQuads;
        uint32_t n = std::min(remaining, kSegmentQuads - local);
        bindVertexSegment(segment);
        // Recorded after the bindings are made and just before the draw, so the state read back is
        // the one used. The vertices are found with `first`, not `local`, because uploaded_ covers
        // the whole pass.
        if (record_) {
            FrameRecord::Draw& draw = record_->draws.emplace_back();
            draw.pass = recordPass_;
            FrameRecord::readDrawState(draw);
            const Vertex* v = uploaded_.data() + size_t{first} * 4;
            draw.vertices.assign(v, v + size_t{n} * 4);
        }
        // The offset is in bytes, 6 indices of 2 bytes for each quad: local 3 starts at byte 36.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t{local} * 6 * 2));
        ++stats.drawCalls;
        first += n;
        remaining -= n;
    }
}

void GLRenderer::drawPass(RenderQueue& queue, uint32_t framebuffer, int w, int h,
                          const Projection& projection) {
    // Custom work can draw a render target and so enter this function again. Each level sets aside
    // the projection and scissor stack of the pass around it and puts them back at the end.
    Projection savedProjection = drawingProjection_;
    std::vector<Rect> savedScissors = std::move(scissorStack_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    scissorStack_.clear();
    drawingProjection_ = projection;

    queue.setFillCulling(fillCulling_);
    // The steps, vertices and quad counts read below come from this build, so it has to run first.
    queue.build(projection, defaultProgram_.get(), w, h);
    Stats stats;
    stats.commands = static_cast<uint32_t>(queue.commandCount());
    stats.quads = queue.drawnQuads();
    stats.culledQuads = queue.culledQuads();
    stats.coveredQuads = queue.coveredQuads();
    stats.trimmedQuads = queue.trimmedQuads();

    // Binds the pass's framebuffer and viewport before readPassState() reads them back for the
    // record.
    restorePassState(framebuffer, w, h);
    const uint32_t savedRecordPass = recordPass_;
    if (record_) {
        FrameRecord::Pass& pass = record_->passes.emplace_back();
        FrameRecord::readPassState(pass);
        pass.frame = &queue == &passes_[0]->queue;
        // Kept as an index because nested passes add to the same vector, which may move its
        // elements.
        recordPass_ = static_cast<uint32_t>(record_->passes.size() - 1);
    }
    uploadVertices(queue);
    // Remembers which upload this pass draws from, for the check after custom work.
    uint32_t myUpload = uploads_;
    float mvp[16];
    projection.toMatrix(mvp);

    for (const RenderQueue::Step& step : queue.steps()) {
        switch (step.kind) {
            case RenderQueue::StepKind::Draw:
                drawStep(step, mvp, stats);
                break;
            case RenderQueue::StepKind::PushScissor:
                pushScissor(toPixels(step.rect, projection, w, h));
                break;
            case RenderQueue::StepKind::PopScissor:
                popScissor();
                break;
            case RenderQueue::StepKind::Custom: {
                // An empty function runs nothing but still counts as a custom step, and the state
                // is restored after it all the same.
                auto& work = queue.custom(step.custom);
                if (record_)
                    ++record_->passes[recordPass_].customSteps;
                const uint32_t pass = recordPass_;
                if (work)
                    work();
                recordPass_ = pass;
                // Custom work may have set uniforms of its own.
                GLProgram::forgetHeldUniforms();
                // A target drawn by the work leaves another framebuffer, viewport and scissor set.
                // This brings back the pass's own, including the scissor on top of its stack.
                restorePassState(framebuffer, w, h);
                drawingProjection_ = projection;
                // Work that drew a render target replaced the vertex buffer's contents.
                if (uploads_ != myUpload) {
                    uploadVertices(queue);
                    myUpload = uploads_;
                }
                break;
            }
        }
    }
    // Left off so that a later clear or draw outside a pass is not cut to this pass's last
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    recordPass_ = savedRecordPass;
    // Written at the end, so a pass's numbers replace those of targets drawn inside it.
    passStats_ = stats;
    drawingProjection_ = savedProjection;
    scissorStack_ = std::move(savedScissors);
    checkGLError("render pass");
}

}  // namespace ve
