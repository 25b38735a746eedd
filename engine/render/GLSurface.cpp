// Current-context bookkeeping and framebuffer read-back shared by every surface.
#include "engine/render/GLSurface.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"

namespace ve {
namespace {

// Remembers in process-wide variables which surface's context is current, and reads framebuffer
// pixels back into images. Concrete surfaces call markCurrent after switching context and
// releaseCurrent before destroying one; current and currentContextId answer from that record
// without asking GL. Ids start at 1, so 0 can stand for no context. readPixels checks that its
// surface is current and the rectangle fits, then hands over to readFramebufferPixels.
GLSurface* gCurrent = nullptr;
uint64_t gCurrentId = 0;
uint64_t gNextId = 1;

}  // namespace

bool checkGLError(const char* where) {
    bool ok = true;
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        VE_LOGE("gl", "GL error 0x%04x in %s", err, where);
        ok = false;
    }
    return ok;
}

GLSurface::GLSurface() : contextId_(gNextId++) {}

GLSurface::~GLSurface() {
    if (gCurrent == this) {
        gCurrent = nullptr;
        gCurrentId = 0;
    }
}

GLSurface* GLSurface::current() {
    return gCurrent;
}

bool GLSurface::drawingForcedOff() {
    static const bool off = [] {
        const char* value = std::getenv("VE_DRAWING");
        bool forced = value && std::strcmp(value, "off") == 0;
        if (forced)
            VE_LOGI("gl", "VE_DRAWING=off: no GL surfaces, drawing is off");
        return forced;
    }();
    return off;
}
uint64_t GLSurface::currentContextId() {
    return gCurrentId;
}

void GLSurface::markCurrent() {
    gCurrent = this;
    gCurrentId = contextId_;
}

void GLSurface::releaseCurrent() {
    // The check keeps a surface that is not current from wiping the record of another that is.
    if (gCurrent == this) {
        gCurrent = nullptr;
        gCurrentId = 0;
    }
}

std::optional<Image> GLSurface::readPixels(int x, int y, int w, int h) const {
    if (gCurrent != this) {
        VE_LOGE("gl", "read-back from a surface that is not current");
        return std::nullopt;
    }
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width() || y + h > height())
        return std::nullopt;
    return readFramebufferPixels(framebuffer(), x, y, w, h);
}

std::optional<Image> readFramebufferPixels(uint32_t framebuffer, int x, int y, int w, int h) {
    if (GLSurface::current() == nullptr || w <= 0 || h <= 0)
        return std::nullopt;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    // Rows are w * 4 bytes, already a multiple of 4, so GL adds no padding and w * h * 4 bytes fit
    // exactly; a width of 3 gives 12-byte rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // checkGLError drains the whole error queue, so an error left by earlier GL work also turns
    // this read into nullopt.
    if (!checkGLError("readPixels"))
        return std::nullopt;
    image.flipVertically();
    return image;
}

}  // namespace ve
