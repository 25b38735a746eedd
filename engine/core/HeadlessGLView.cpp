// HeadlessGLView: construction.
#include "engine/core/HeadlessGLView.h"

namespace ve {

// Names and sizes the new view inside the makeAutoreleased callback; until a design resolution is
// set, design units equal pixels.
HeadlessGLView* HeadlessGLView::create(const std::string& name, const Size& frameSize) {
    return makeAutoreleased<HeadlessGLView>([&](HeadlessGLView& v) {
        v.setViewName(name);
        v.setFrameSize(frameSize.width, frameSize.height);
        return true;
    });
}

}  // namespace ve
