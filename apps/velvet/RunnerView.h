// The director's view in the runner: a 640 x 1136 frame (the simulated phone's screen, also in
// a window of another size) whose end of frame is the frame output's present with the overlay.
#pragma once

#include "engine/core/GLView.h"

namespace ve {
class Node;
}

namespace velvet {

class FrameOutput;

class RunnerView : public ve::GLView {
public:
    // Autoreleased. Neither is owned; both must outlive the view's use (end() lets go).
    static RunnerView* create(FrameOutput* output, ve::Node* overlay);

    bool isOpenGLReady() override;
    void swapBuffers() override;
    void end() override { output_ = nullptr, overlay_ = nullptr; }

private:
    FrameOutput* output_ = nullptr;
    ve::Node* overlay_ = nullptr;
};

}  // namespace velvet
