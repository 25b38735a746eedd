// OverlayRenderer: the overlay tree visited into the frame before it is submitted.
#include "apps/velvet/OverlayRenderer.h"

namespace velvet {

OverlayRenderer::OverlayRenderer(ve::Renderer* inner, ve::Node* overlayRoot)
    : inner_(inner), overlayRoot_(overlayRoot) {}

void OverlayRenderer::endFrame() {
    if (overlayRoot_)
        overlayRoot_->visit(this, ve::AffineTransform::IDENTITY, 0);
    inner_->endFrame();
}

}  // namespace velvet
