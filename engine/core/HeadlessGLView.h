// A view without a GL surface: a frame size and a design resolution for runs where drawing is
// off (tests, headless runs without a renderer).
#pragma once

#include "engine/core/GLView.h"

namespace ve {

class HeadlessGLView : public GLView {
public:
    // The frame size is the app's: the engine knows no screen of its own.
    static HeadlessGLView* create(const std::string& name, const Size& frameSize);
};

}  // namespace ve
