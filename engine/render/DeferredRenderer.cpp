// DeferredRenderer: work kept until the context is made, then drawn in order and forwarded.
#include "engine/render/DeferredRenderer.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace ve {
namespace {

DeferredRenderer* gWaiting = nullptr;

bool allWhite(const Quad& q) {
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        if (v->r != 255 || v->g != 255 || v->b != 255 || v->a != 255)
            return false;
    }
    return true;
}

}  // namespace

DeferredRenderer::DeferredRenderer(Maker maker, const Rect& frameWorld)
    : maker_(std::move(maker)), frameWorld_(frameWorld) {
    if (!gWaiting)
        gWaiting = this;
    // Images given before the context (labels, embedded images) keep their pixels for it.
    Texture2D::setKeepPixelsWithoutContext(true);
}

DeferredRenderer::~DeferredRenderer() {
    if (gWaiting == this) {
        gWaiting = nullptr;
        Texture2D::setKeepPixelsWithoutContext(false);
    }
}

DeferredRenderer* DeferredRenderer::waiting() {
    return gWaiting;
}

Renderer* DeferredRenderer::realize() {
    if (phase_ != Phase::Waiting)
        return forwarding() ? real_ : nullptr;
    phase_ = Phase::Making;
    if (gWaiting == this)
        gWaiting = nullptr;
    Texture2D::setKeepPixelsWithoutContext(false);
    real_ = maker_ ? maker_() : nullptr;
    if (!real_) {
        phase_ = Phase::Failed;
        kept_.clear();
        for (Work& pass : open_)
            pass.commands.clear();
        return nullptr;
    }
    // What an eager context would have had from the start: images given without one uploaded,
    // images asked for decoded.
    Texture2D::uploadAllKeptPixels();
    TextureCache::instance().decodeAskedWithoutContext();
    dropUnreachable();
    for (Work& work : kept_)
        drawKept(work);
    kept_.clear();
    // Passes still open go on in the made renderer: what they had so far, then the rest.
    for (Work& pass : open_) {
        if (pass.target)
            pass.target->ensureFramebuffer();
        real_->beginTarget(pass.target.get());
        for (Command& command : pass.commands)
            replay(command);
    }
    open_.clear();
    phase_ = Phase::Made;
    return real_;
}

void DeferredRenderer::drawKept(Work& work) {
    RenderTarget* target = work.target.get();
    if (!target || !target->ensureFramebuffer())
        return;
    if (work.makeOnly)
        return;
    if (work.isClear) {
        target->clear(work.clear[0], work.clear[1], work.clear[2], work.clear[3]);
        return;
    }
    const Rect now = target->getProjectionRect();
    target->setProjectionRect(work.projection);
    real_->beginTarget(target);
    for (Command& command : work.commands)
        replay(command);
    real_->endTarget();
    target->setProjectionRect(now);
}

void DeferredRenderer::replay(Command& c) {
    switch (c.kind) {
        case Command::Kind::Quad: {
            Texture2D* texture = c.texture.get();
            BlendFunc blend = c.blend;
            if (texture && !texture->isRenderable() &&
                !TextureCache::instance().restorePixels(texture)) {
                texture = TextureCache::instance().placeholder();
            }
            // What the sprite would have chosen had the image had its pixels: an opaque image
            // at full opacity, untinted, covers what is below it without blending.
            if (c.textureWaited && texture && texture->isOpaque() && !c.state &&
                (blend == BlendFunc::ALPHA_PREMULTIPLIED ||
                 blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) &&
                allWhite(c.quad))
                blend = BlendFunc::DISABLED;
            real_->addQuad(c.globalZ, c.quad, texture, c.state.get(), blend);
            break;
        }
        case Command::Kind::PushScissor:
            real_->pushScissor(c.globalZ, c.rect);
            break;
        case Command::Kind::PopScissor:
            real_->popScissor(c.globalZ);
            break;
        case Command::Kind::Custom:
            real_->addCustom(c.globalZ, std::move(c.work));
            break;
    }
}

void DeferredRenderer::keep(Work work) {
    kept_.push_back(std::move(work));
    if (onFirstKept_) {
        std::function<void()> prepare = std::move(onFirstKept_);
        onFirstKept_ = nullptr;
        prepare();
    }
    if (kept_.size() >= pruneAt_) {
        dropUnreachable();
        pruneAt_ = std::max<size_t>(64, kept_.size() * 2);
    }
}

void DeferredRenderer::dropUnreachable() {
    // A target held by nothing but the kept work can never be drawn or read: its work goes.
    std::unordered_map<const RenderTarget*, uint32_t> refs;
    for (const Work& work : kept_)
        ++refs[work.target.get()];
    for (const Work& pass : open_)
        ++refs[pass.target.get()];
    std::erase_if(kept_, [&](const Work& work) {
        return work.target && work.target->getReferenceCount() <= refs[work.target.get()];
    });
}

void DeferredRenderer::keepClear(RenderTarget* target, float r, float g, float b, float a) {
    if (phase_ != Phase::Waiting || !target)
        return;
    // A clear covers the whole target: what was kept for it before cannot show. (No kept pass
    // draws from a target's texture: such a pass makes the context at its end.)
    std::erase_if(kept_, [target](const Work& work) { return work.target.get() == target; });
    Work work;
    work.target = target;
    work.isClear = true;
    work.clear[0] = r, work.clear[1] = g, work.clear[2] = b, work.clear[3] = a;
    keep(std::move(work));
}

void DeferredRenderer::keepTarget(RenderTarget* target) {
    if (phase_ != Phase::Waiting || !target)
        return;
    for (const Work& work : kept_) {
        if (work.target.get() == target)
            return;
    }
    Work work;
    work.target = target;
    work.makeOnly = true;
    keep(std::move(work));
}

void DeferredRenderer::beginFrame() {
    if (Renderer* real = realize())
        real->beginFrame();
}

void DeferredRenderer::endFrame() {
    if (forwarding())
        real_->endFrame();
}

void DeferredRenderer::addQuad(float globalZ, const Quad& quad, Texture2D* texture,
                               ProgramState* state, BlendFunc blend) {
    if (forwarding()) {
        real_->addQuad(globalZ, quad, texture, state, blend);
        return;
    }
    // Outside a target's pass nothing is drawn before the frame that makes the context.
    if (open_.empty() || phase_ != Phase::Waiting)
        return;
    Work& pass = open_.back();
    Command c;
    c.globalZ = globalZ;
    c.quad = quad;
    c.texture = texture;
    c.state = state;
    c.blend = blend;
    c.textureWaited = texture && texture->state() == Texture2D::State::Waiting;
    // Uniform values and callbacks are read when the pass is drawn; a target's texture holds
    // what its target has now.
    if ((state && state->hasUniforms()) || (texture && texture->isRenderable()))
        pass.mustDraw = true;
    pass.commands.push_back(std::move(c));
}

void DeferredRenderer::pushScissor(float globalZ, const Rect& worldRect) {
    if (forwarding()) {
        real_->pushScissor(globalZ, worldRect);
        return;
    }
    if (open_.empty() || phase_ != Phase::Waiting)
        return;
    Command c;
    c.kind = Command::Kind::PushScissor;
    c.globalZ = globalZ;
    c.rect = worldRect;
    open_.back().commands.push_back(std::move(c));
}

void DeferredRenderer::popScissor(float globalZ) {
    if (forwarding()) {
        real_->popScissor(globalZ);
        return;
    }
    if (open_.empty() || phase_ != Phase::Waiting)
        return;
    Command c;
    c.kind = Command::Kind::PopScissor;
    c.globalZ = globalZ;
    open_.back().commands.push_back(std::move(c));
}

void DeferredRenderer::addCustom(float globalZ, std::function<void()> work) {
    if (forwarding()) {
        real_->addCustom(globalZ, std::move(work));
        return;
    }
    if (open_.empty() || phase_ != Phase::Waiting)
        return;
    Command c;
    c.kind = Command::Kind::Custom;
    c.globalZ = globalZ;
    c.work = std::move(work);
    open_.back().mustDraw = true;
    open_.back().commands.push_back(std::move(c));
}

void DeferredRenderer::beginTarget(RenderTarget* target) {
    if (forwarding()) {
        real_->beginTarget(target);
        return;
    }
    Work pass;
    pass.target = target;
    open_.push_back(std::move(pass));
}

void DeferredRenderer::endTarget() {
    if (forwarding()) {
        real_->endTarget();
        return;
    }
    if (open_.empty()) {
        VE_LOGE("render", "endTarget without beginTarget");
        return;
    }
    Work pass = std::move(open_.back());
    open_.pop_back();
    if (phase_ != Phase::Waiting || !pass.target || pass.commands.empty())
        return;
    pass.projection = pass.target->getProjectionRect();
    const bool mustDraw = pass.mustDraw;
    keep(std::move(pass));
    if (mustDraw)
        realize();
}

std::optional<Rect> DeferredRenderer::passWorld() const {
    if (forwarding())
        return real_->passWorld();
    if (!open_.empty() && open_.back().target)
        return open_.back().target->getProjectionRect();
    return frameWorld_;
}

std::optional<Image> DeferredRenderer::readFrame() const {
    return forwarding() ? real_->readFrame() : std::nullopt;
}

}  // namespace ve
