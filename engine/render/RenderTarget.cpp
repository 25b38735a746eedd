// Render target framebuffer creation, clearing, read-back and saving.
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLSurface.h"
#include "engine/render/Renderer.h"

namespace ve {

// Wraps a texture in a framebuffer object so that a renderer can draw into it, and clears it,
// reads it back and saves it. GL work on the target goes through framebufferHere(), which gives 0
// unless the context that made the framebuffer is current; clear, read-back and deletion then skip
// their GL calls. Alongside the pixels it maintains the texture's rendered extent, a visible and
// an opaque rectangle, which clear() resets, noteDrawn() grows and holdsUnknown() widens to
// "anything may show".
RenderTarget* RenderTarget::create(int pixelsWide, int pixelsHigh) {
    return makeAutoreleased<RenderTarget>(
        [&](RenderTarget& t) { return t.init(pixelsWide, pixelsHigh); });
}

bool RenderTarget::init(int w, int h) {
    texture_ = Texture2D::createRenderable(w, h);
    if (!texture_) {
        VE_LOGE("render", "cannot make a %dx%d render target", w, h);
        return false;
    }
    wide_ = w;
    high_ = h;
    projection_ = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    // Succeeds without a framebuffer: contextId_ stays 0, so framebufferHere() keeps answering 0.
    if (texture_->getName() == 0)
        return true;  // drawing off

    // The caller's binding is put back on both the success and the failure path, so a target can
    // be made while another one is being drawn.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(),
                           0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        VE_LOGE("render", "render target %dx%d incomplete (0x%04x)", w, h, status);
        glDeleteFramebuffers(1, &fbo);
        return false;
    }
    // Both fields must be set before clear(), which finds the framebuffer through
    // framebufferHere().
    framebuffer_ = fbo;
    contextId_ = GLSurface::currentContextId();
    clear(0, 0, 0, 0);
    return true;
}

RenderTarget::~RenderTarget() {
    // Framebuffer names belong to one context; in another the same number could name a different
    // object, so nothing is deleted there.
    GLuint fbo = framebufferHere();
    if (fbo != 0)
        glDeleteFramebuffers(1, &fbo);
}

uint32_t RenderTarget::getFramebuffer() const {
    const uint32_t fbo = framebufferHere();
    if (fbo != 0) {
        // Never reset: the caller may keep the name and draw at any later time. Code that only
        // asks whether a framebuffer exists uses hasFramebuffer(), which leaves this alone.
        handedOut_ = true;
        holdsUnknown();
    }
    return fbo;
}

uint32_t RenderTarget::framebufferHere() const {
    return contextId_ != 0 && contextId_ == GLSurface::currentContextId() ? framebuffer_ : 0;
}

void RenderTarget::holdsUnknown() const {
    texture_->setRenderedExtent({PixelRect{0, 0, wide_, high_}, PixelRect{}});
}

void RenderTarget::noteDrawn(const std::optional<PixelRect>& bounds) {
    if (handedOut_ || !bounds) {
        holdsUnknown();
        return;
    }
    // Clipped to the target: on 100x50, bounds (-10, 20, 30, 80) become (0, 20, 30, 50).
    const PixelRect b{std::max(bounds->x0, 0), std::max(bounds->y0, 0), std::min(bounds->x1, wide_),
                      std::min(bounds->y1, high_)};
    if (b.empty())
        return;  // nothing changed
    // An empty extent is replaced, not joined: a union with (0, 0, 0, 0) would stretch the result
    // to the origin.
    const PixelRect& v = texture_->alphaExtent().visible;
    // What was drawn may be translucent or erase: nothing is surely opaque any more.
    texture_->setRenderedExtent({v.empty() ? b
                                           : PixelRect{std::min(v.x0, b.x0), std::min(v.y0, b.y0),
                                                       std::max(v.x1, b.x1), std::max(v.y1, b.y1)},
                                 PixelRect{}});
}

void RenderTarget::begin(Renderer* renderer) {
    if (renderer)
        renderer->beginTarget(this);
}

void RenderTarget::beginWithClear(Renderer* renderer, float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin(renderer);
}

void RenderTarget::end(Renderer* renderer) {
    if (renderer)
        renderer->endTarget();
}

void RenderTarget::clear(float r, float g, float b, float a) {
    GLuint fbo = framebufferHere();
    if (fbo == 0)
        return;
    if (handedOut_) {
        holdsUnknown();
    } else {
        const PixelRect whole{0, 0, wide_, high_};
        // Alpha 0.5 makes the whole target visible but none of it opaque; alpha 0 leaves both
        // rectangles empty.
        texture_->setRenderedExtent({a > 0 ? whole : PixelRect{}, a >= 1 ? whole : PixelRect{}});
    }
    GLint previousFbo = 0, viewport[4] = {};
    GLfloat previousColor[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, wide_, high_);
    // glClear obeys the scissor test, so a scissor left on would leave part of the target
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    // Premultiplied here: (1, 0.5, 0, 0.5) is stored as (0.5, 0.25, 0, 0.5).
    glClearColor(r * a, g * a, b * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
}

std::optional<Image> RenderTarget::readPixels() const {
    GLuint fbo = framebufferHere();
    if (fbo == 0)
        return Image(wide_, high_);
    // Unlike handedOut_, this lasts only until the next clear().
    holdsUnknown();  // conservative: a read-back is where outside work meets the target
    return readFramebufferPixels(fbo, 0, 0, wide_, high_);
}

bool RenderTarget::saveToFile(const std::string& fullPath,
                              Image::PngCompression compression) const {
    auto image = readPixels();
    if (!image) {
        VE_LOGE("render", "cannot read back the render target for %s", fullPath.c_str());
        return false;
    }
    return image->savePng(fullPath, compression);
}

}  // namespace ve
