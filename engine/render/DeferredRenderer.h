// A renderer whose GL context is made only when something must be drawn for real: a frame, or
// the read-back of a render target. Until then nothing is drawn; what is drawn into render
// targets (their passes and clears) is kept in order and drawn into them the moment the context
// is made, so a target reads back the pixels it would have had with a context all along. After
// that every call goes straight to the renderer the maker made. A kept pass that cannot wait
// (custom GL work, a program state with uniforms or callbacks read at draw time, a render
// target's texture drawn from) makes the context at its end, when an eager renderer would have
// drawn it. Kept work into a target nothing else holds any more, or that a later clear of the
// whole target covers, is dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace ve {

class DeferredRenderer final : public Renderer {
public:
    // Makes a context current on this thread and the renderer that draws in it (owned by the
    // caller, living as long as this); null when no context can be made here, and drawing is
    // off from then on. Called at most once.
    using Maker = std::function<Renderer*()>;

    // `frameWorld` is what the made renderer's frame will show (its design rectangle), so
    // drawing skips what lies outside it as the made renderer would.
    DeferredRenderer(Maker maker, const Rect& frameWorld);
    // Called once, the first time render-target work is kept: a read-back may follow, so a
    // maker that can prepare its context ahead (on another thread) starts now.
    void setOnFirstKept(std::function<void()> prepare) { onFirstKept_ = std::move(prepare); }
    ~DeferredRenderer() override;
    DeferredRenderer(const DeferredRenderer&) = delete;
    DeferredRenderer& operator=(const DeferredRenderer&) = delete;

    // The one renderer of the process still waiting for its context (render targets ask it
    // to keep their clears and to make the context before a read-back); null when none.
    static DeferredRenderer* waiting();

    // Makes the context now if it is not made yet and draws what was kept; the renderer drawing
    // from then on, null when no context could be made.
    Renderer* realize();
    bool isMade() const { return phase_ == Phase::Made; }
    // True until a context was asked for and could not be made.
    bool canDraw() const { return phase_ != Phase::Failed; }
    // Kept passes and clears not drawn yet (for tests and benchmarks).
    size_t keptWork() const { return kept_.size(); }
    // Drops kept work that can no longer show: into targets only the kept work holds (the
    // texture cache asks when it lets unused textures go, after a scene left).
    void dropUnreachable();

    // A clear of the whole target (straight RGBA), kept until the context is made.
    void keepClear(RenderTarget* target, float r, float g, float b, float a);
    // A target drawn from before the context exists: made (cleared) with the context, before
    // the work kept after this, unless work kept for it makes it anyway.
    void keepTarget(RenderTarget* target);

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
    std::optional<Image> readFrame() const override;

private:
    enum class Phase { Waiting, Making, Made, Failed };
    struct Command {
        enum class Kind { Quad, PushScissor, PopScissor, Custom } kind = Kind::Quad;
        float globalZ = 0;
        Quad quad;
        RefPtr<Texture2D> texture;
        RefPtr<ProgramState> state;
        BlendFunc blend;
        Rect rect;
        std::function<void()> work;
        // The texture had no pixels when the quad came (an image waiting for its first draw),
        // so the sprite could not tell whether it is opaque.
        bool textureWaited = false;
    };
    struct Work {
        RefPtr<RenderTarget> target;
        bool isClear = false;
        bool makeOnly = false;
        float clear[4] = {};
        Rect projection;  // the target's, as its pass ended
        std::vector<Command> commands;
        bool mustDraw = false;  // cannot wait for the context
    };

    bool forwarding() const { return phase_ == Phase::Made || phase_ == Phase::Making; }
    void keep(Work work);
    void drawKept(Work& work);
    void replay(Command& command);

    Maker maker_;
    std::function<void()> onFirstKept_;
    Rect frameWorld_;
    Phase phase_ = Phase::Waiting;
    Renderer* real_ = nullptr;
    std::vector<Work> kept_;
    std::vector<Work> open_;  // passes begun and not yet ended, innermost last
    size_t pruneAt_ = 64;     // kept work at which unreachable targets are looked for again
};

}  // namespace ve
