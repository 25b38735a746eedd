// GLView: design resolution and coordinate conversion.
#include "engine/core/GLView.h"

#include "engine/base/Log.h"

namespace ve {

namespace {
// Keeps the scale between frame pixels and design units, and converts points with it. Both size
// setters store their value and then go through updateScale(), which recomputes the two axis
// factors and calls the resolutionChanged() hook; the conversions only read the result. The
// surface attributes sit in one function-local static, so they can be set before a view exists.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Sizes of zero or below never reach the divisions in updateScale().
    if (width <= 0 || height <= 0) {
        VE_LOGE("view", "design resolution %gx%g ignored", width, height);
        return;
    }
    if (policy != ResolutionPolicy::EXACT_FIT)
        VE_LOGW("view", "only the exact-fit policy is supported; using it");
    designSize_ = Size(width, height);
    hasDesign_ = true;
    policy_ = ResolutionPolicy::EXACT_FIT;
    updateScale();
}

Size GLView::getDesignResolutionSize() const {
    return hasDesign_ ? designSize_ : frameSize_;
}

void GLView::updateScale() {
    if (hasDesign_ && frameSize_.width > 0 && frameSize_.height > 0) {
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
    } else {
        scaleX_ = scaleY_ = 1;
    }
    resolutionChanged();
}

Vec2 GLView::viewToDesign(const Vec2& viewPoint) const {
    Size design = getDesignResolutionSize();
    // The y axis flips: with a 640x1136 frame and a 320x568 design, view (0, 0) gives (0, 568).
    return {viewPoint.x / scaleX_, design.height - viewPoint.y / scaleY_};
}

Vec2 GLView::designToView(const Vec2& designPoint) const {
    Size design = getDesignResolutionSize();
    return {designPoint.x * scaleX_, (design.height - designPoint.y) * scaleY_};
}

}  // namespace ve
