// The director's view in the runner: a 640 x 1136 frame (the simulated phone's screen, also in
// a window of another size) whose end of frame is the frame output's present.
#pragma once

#include "engine/core/GLView.h"

namespace velvet {

class FrameOutput;

class RunnerView : public ve::GLView {
public:
    // Autoreleased. `output` is not owned and must outlive the view's use.
    static RunnerView* create(FrameOutput* output);

    bool isOpenGLReady() override;
    void swapBuffers() override;
    void end() override { output_ = nullptr; }

private:
    FrameOutput* output_ = nullptr;
};

}  // namespace velvet
