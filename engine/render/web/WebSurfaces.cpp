// The browser's GL surfaces: one WebGL 1 context on the page's canvas (the renderer's GL ES 2
// calls run on it as they are). The window surface draws into the canvas's own framebuffer at
// the canvas's pixel size (the page sizes it to the letterboxed frame at the device pixel
// ratio); the headless one draws into an offscreen frame target of a fixed size, as the EGL
// surfaceless surface does on the desktop.
#include <emscripten/html5.h>

#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/WindowSurface.h"

namespace ve {
namespace {

constexpr const char* kCanvas = "#canvas";

// The page's one WebGL context, made on first use and kept for the page's life.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gContext = 0;

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE pageContext(std::string& why) {
    if (gContext > 0)
        return gContext;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        why = "WebGL 1 is not available on the canvas (error " + std::to_string(context) + ")";
        return 0;
    }
    gContext = context;
    return context;
}

bool makePageContextCurrent() {
    if (emscripten_webgl_make_context_current(gContext) != EMSCRIPTEN_RESULT_SUCCESS) {
        VE_LOGE("gl", "cannot make the WebGL context current");
        return false;
    }
    return true;
}

}  // namespace

// --- Headless: an offscreen frame target on the page's context ---

std::unique_ptr<HeadlessSurface> HeadlessSurface::create(int width, int height) {
    if (GLSurface::drawingForcedOff())
        return nullptr;
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        VE_LOGW("gl", "no headless GL context: bad frame size %dx%d; drawing is off", width,
                height);
        return nullptr;
    }
    std::string why;
    if (!pageContext(why) || !makePageContextCurrent()) {
        VE_LOGW("gl", "no headless GL context: %s; drawing is off", why.c_str());
        return nullptr;
    }
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        VE_LOGW("gl", "no headless GL context: frame target incomplete (0x%04x); drawing is off",
                status);
        return nullptr;
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    std::unique_ptr<HeadlessSurface> surface(new HeadlessSurface());
    surface->display_ = nullptr;  // the page's one context stands for both
    surface->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(gContext));
    surface->framebuffer_ = fbo;
    surface->colorTexture_ = texture;
    surface->width_ = width;
    surface->height_ = height;
    surface->markCurrent();
    VE_LOGI("gl", "headless GL: %s, %s, %dx%d", glGetString(GL_RENDERER), glGetString(GL_VERSION),
            width, height);
    return surface;
}

HeadlessSurface::~HeadlessSurface() {
    if (makePageContextCurrent()) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colorTexture_);
    }
    releaseCurrent();
}

bool HeadlessSurface::makeCurrent() {
    if (!makePageContextCurrent())
        return false;
    markCurrent();
    return true;
}

void HeadlessSurface::present() {
    glFlush();
}

// --- Window: the canvas itself ---

bool WindowSurface::displayReachable(std::string& why) {
    int w = 0, h = 0;
    if (emscripten_get_canvas_element_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) {
        why = "the page has no canvas";
        return false;
    }
    return true;
}

std::unique_ptr<WindowSurface> WindowSurface::create(const std::string& title, int width,
                                                     int height, bool /*vsync*/) {
    if (GLSurface::drawingForcedOff()) {
        VE_LOGW("gl", "no window: VE_DRAWING=off");
        return nullptr;
    }
    (void)title;
    (void)width;
    (void)height;  // the page sizes the canvas
    std::string why;
    if (!pageContext(why) || !makePageContextCurrent()) {
        VE_LOGW("gl", "no window: %s; drawing is off", why.c_str());
        return nullptr;
    }
    std::unique_ptr<WindowSurface> surface(new WindowSurface());
    surface->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(gContext));
    surface->markCurrent();
    VE_LOGI("gl", "window GL: %s, %s, %dx%d", glGetString(GL_RENDERER), glGetString(GL_VERSION),
            surface->width(), surface->height());
    return surface;
}

WindowSurface::~WindowSurface() {
    releaseCurrent();
}

bool WindowSurface::makeCurrent() {
    if (!makePageContextCurrent())
        return false;
    markCurrent();
    return true;
}

void WindowSurface::present() {
    // The browser shows the canvas when the frame's task returns.
}

int WindowSurface::width() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return w;
}

int WindowSurface::height() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return h;
}

}  // namespace ve
