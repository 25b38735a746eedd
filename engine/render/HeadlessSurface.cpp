// EGL surfaceless context creation and its offscreen frame target.
#include "engine/render/HeadlessSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"

namespace ve {
namespace {

// The surfaceless display, opened and initialised by the first surface (or the first context
// made ahead on a worker) and kept for the process: initialising it loads the driver and starts
// its threads, tens of ms that every later context would otherwise pay again.
std::mutex gDisplayMutex;
EGLDisplay gDisplay = EGL_NO_DISPLAY;  // guarded by gDisplayMutex

// Matches whole names in a space-separated list. Looking for EGL_KHR_surfaceless in
// "EGL_KHR_surfaceless_context" finds the text, but the next character is '_', so the search moves
// on past it. A null list, which a failed eglQueryString returns, counts as not having the
// extension.
bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    }
    return false;
}

// eglGetError reports on the latest EGL call of this thread and resets the error, so call this
// straight after the failure, before any clean-up calls EGL again.
std::string eglErrorText(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
    return buf;
}

EGLDisplay openSurfacelessDisplay(std::string& why) {
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (Mesa's libegl-mesa0 missing?)";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        why = eglErrorText("eglGetPlatformDisplayEXT");
    return display;
}

// The lock is held through initialisation, so a second thread asking meanwhile waits and gets the
// same display. gDisplay is set only once eglInitialize has succeeded; after a failure the next
// caller tries again from the start.
EGLDisplay sharedDisplay(std::string& why) {
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    if (gDisplay != EGL_NO_DISPLAY)
        return gDisplay;
    EGLDisplay display = openSurfacelessDisplay(why);
    if (display == EGL_NO_DISPLAY)
        return display;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        why = eglErrorText("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    gDisplay = display;
    return display;
}

}  // namespace

std::optional<HeadlessSurface::Parts> HeadlessSurface::makeParts(int width, int height,
                                                                 std::string& why) {
    if (GLSurface::drawingForcedOff()) {
        why = "VE_DRAWING=off";
        return std::nullopt;
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    // Captures by reference, so it sees display and context as they are when it is called: before
    // eglCreateContext it just records the reason. The context is unbound first because EGL puts
    // off destroying one that is still current.
    auto fail = [&](const std::string& reason) -> std::optional<Parts> {
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        why = reason;
        return std::nullopt;
    };

    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return fail("bad frame size " + std::to_string(width) + "x" + std::to_string(height));
    display = sharedDisplay(why);
    if (display == EGL_NO_DISPLAY)
        return fail(why);
    const char* displayExt = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(displayExt, "EGL_KHR_surfaceless_context"))
        return fail("EGL_KHR_surfaceless_context is missing");
    // The bound API is per-thread state and decides which kind of context eglCreateContext makes,
    // so it is set on each call, whichever thread that runs on.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail(eglErrorText("eglBindAPI"));

    // No EGL surface is made here, but the surface type defaults to EGL_WINDOW_BIT when left out,
    // which would drop configs that cannot draw to windows.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the test of count. A context without a
    // config then still serves where the display allows it.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        if (!hasExtension(displayExt, "EGL_KHR_no_config_context"))
            return fail("no GL ES 2 config");
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT)
        return fail(eglErrorText("eglCreateContext"));
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return fail(eglErrorText("eglMakeCurrent"));

    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Null data allocates storage with undefined contents; the clear below gives it its first
    // pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The objects are deleted while their context is still current; fail then destroys the context
    // itself.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        char buf[64];
        std::snprintf(buf, sizeof buf, "frame target incomplete (0x%04x)", status);
        return fail(buf);
    }
    // GL takes a context's initial viewport from the surface it is first made current with, and
    // there is none here, so it is set by hand.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Parts holds bare handles and frees nothing itself: the caller must pass it to adopt or
    // releaseParts.
    return Parts{display, context, fbo, texture, width, height};
}

void HeadlessSurface::releaseParts(const Parts& parts) {
    // Current on no thread: its frame target and programs go with it, and whatever context is
    // current here stays so.
    eglDestroyContext(parts.display, parts.context);
}

std::unique_ptr<HeadlessSurface> HeadlessSurface::create(int width, int height) {
    // Returns before makeParts would refuse for the same reason, so the warning below is not
    // logged for drawing switched off on purpose.
    if (GLSurface::drawingForcedOff())
        return nullptr;
    std::string why;
    std::optional<Parts> parts = makeParts(width, height, why);
    if (!parts) {
        VE_LOGW("gl", "no headless GL context: %s; drawing is off", why.c_str());
        return nullptr;
    }
    return adopt(*parts);
}

std::unique_ptr<HeadlessSurface> HeadlessSurface::adopt(const Parts& parts) {
    std::unique_ptr<HeadlessSurface> surface(new HeadlessSurface());
    surface->display_ = parts.display;
    surface->context_ = parts.context;
    surface->framebuffer_ = parts.framebuffer;
    surface->colorTexture_ = parts.colorTexture;
    surface->width_ = parts.width;
    surface->height_ = parts.height;
    // After create the context is already current, but this call also records the surface as the
    // current one. On failure, context_ is cleared so that the destructor returns early and the
    // context is destroyed once, by releaseParts.
    if (!surface->makeCurrent()) {
        // Not current here: the context goes, and with it the frame target.
        surface->context_ = nullptr;
        releaseParts(parts);
        return nullptr;
    }
    VE_LOGI("gl", "headless GL: %s, %s, %dx%d", glGetString(GL_RENDERER), glGetString(GL_VERSION),
            parts.width, parts.height);
    return surface;
}

HeadlessSurface::~HeadlessSurface() {
    if (!context_)
        return;
    // Read before releaseCurrent below, which updates the record of the current surface.
    GLSurface* previous = current();
    // GL deletes names in whichever context is current, so without this switch the same numbers
    // could belong to another surface's objects. If the switch fails, the objects go with the
    // context.
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colorTexture_);
    }
    releaseCurrent();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The calls above took the thread's context away from the other surface, so it is made current
    // again.
    if (previous && previous != this)
        previous->makeCurrent();
}

bool HeadlessSurface::makeCurrent() {
    // On failure the record of the current surface is left untouched, as markCurrent is not
    // reached.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
        VE_LOGE("gl", "%s", eglErrorText("eglMakeCurrent").c_str());
        return false;
    }
    markCurrent();
    return true;
}

void HeadlessSurface::present() {
    // There are no window buffers to swap; this submits the queued commands without waiting for
    // them to finish.
    glFlush();
}

}  // namespace ve
