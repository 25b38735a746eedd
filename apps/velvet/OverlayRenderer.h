// The renderer the director draws through in the runner: it passes everything to the real
// renderer and, at the end of each frame, adds the runner's overlay tree (ads, dialogs) on top,
// so the overlay is in the frame but never in the game's scene.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace velvet {

class OverlayRenderer final : public ve::Renderer {
public:
    // Neither is owned; the overlay root is drawn after the scene, with its own global z.
    OverlayRenderer(ve::Renderer* inner, ve::Node* overlayRoot);

    void beginFrame() override { inner_->beginFrame(); }
    void endFrame() override;
    void addQuad(float globalZ, const ve::Quad& quad, ve::Texture2D* texture,
                 ve::ProgramState* state, ve::BlendFunc blend) override {
        inner_->addQuad(globalZ, quad, texture, state, blend);
    }
    void pushScissor(float globalZ, const ve::Rect& worldRect) override {
        inner_->pushScissor(globalZ, worldRect);
    }
    void popScissor(float globalZ) override { inner_->popScissor(globalZ); }
    void addCustom(float globalZ, std::function<void()> work) override {
        inner_->addCustom(globalZ, std::move(work));
    }
    void beginTarget(ve::RenderTarget* target) override { inner_->beginTarget(target); }
    void endTarget() override { inner_->endTarget(); }

private:
    ve::Renderer* inner_;
    ve::Node* overlayRoot_;
};

}  // namespace velvet
