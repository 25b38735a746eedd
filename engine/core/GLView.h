// The view the engine draws into: frame size in pixels, design resolution (exact fit: each
// axis scaled on its own), visible area, and conversion between view coordinates (pixels,
// origin top-left) and design coordinates (origin bottom-left). Surface work (swap, poll,
// end) is done by subclasses; the base does none.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

class Renderer;

enum class ResolutionPolicy {
    // Fills the frame in both axes; the aspect ratio is not kept.
    EXACT_FIT,
    // Not supported yet: logged and handled as EXACT_FIT.
    NO_BORDER,
    SHOW_ALL,
    FIXED_HEIGHT,
    FIXED_WIDTH,
};

// Bits per channel the GL surface asks for.
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    constexpr bool operator==(const GLContextAttrs&) const = default;
};

class GLView : public Ref {
public:
    // Set by the application (initGLContextAttrs) before a surface is created.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The frame size until a design resolution is set.
    Size getDesignResolutionSize() const;
    bool hasDesignResolution() const { return hasDesign_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per design unit, per axis (1 without a design resolution).
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    Size getVisibleSize() const { return getDesignResolutionSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // The frame area the design space maps onto, in pixels.
    Rect getViewPortRect() const { return Rect(Vec2::ZERO, frameSize_); }

    Vec2 viewToDesign(const Vec2& viewPoint) const;
    Vec2 designToView(const Vec2& designPoint) const;

    const std::string& getViewName() const { return viewName_; }
    void setViewName(const std::string& name) { viewName_ = name; }

    // True when a GL context is current and drawing works.
    virtual bool isOpenGLReady() { return false; }
    // The renderer this view draws with, when it owns one (the director installs it); null
    // for views whose renderer is given to the director separately, or with drawing off.
    virtual Renderer* getRenderer() const { return nullptr; }
    virtual void swapBuffers() {}
    // Handles window-system events (a windowed view); nothing here.
    virtual void pollEvents() {}
    virtual bool windowShouldClose() { return false; }
    // Releases the surface; the view is unusable afterwards.
    virtual void end() {}

protected:
    GLView() = default;
    void updateScale();
    // After the frame size or the design resolution changed (views that draw follow it).
    virtual void resolutionChanged() {}

    std::string viewName_;
    Size frameSize_;
    Size designSize_;
    bool hasDesign_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace ve
