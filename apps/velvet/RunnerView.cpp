// RunnerView: the fixed phone frame and the hand-over to the frame output.
#include "apps/velvet/RunnerView.h"

#include "apps/velvet/FrameOutput.h"

namespace velvet {

RunnerView* RunnerView::create(FrameOutput* output, ve::Node* overlay) {
    return ve::makeAutoreleased<RunnerView>([&](RunnerView& view) {
        view.output_ = output;
        view.overlay_ = overlay;
        view.setViewName("velvet");
        view.setFrameSize(FrameOutput::kWidth, FrameOutput::kHeight);
        return true;
    });
}

bool RunnerView::isOpenGLReady() {
    return output_ && output_->isDrawing();
}

void RunnerView::swapBuffers() {
    if (output_)
        output_->present(overlay_);
}

}  // namespace velvet
