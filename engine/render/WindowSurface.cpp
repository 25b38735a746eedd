// SDL2 window and GL ES 2 context creation.
#include "engine/render/WindowSurface.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"

namespace ve {

namespace {

// SDL's drivers that draw nowhere a person sees, unless SDL_VIDEODRIVER asked for one (tests
// do, to run a window without a display).
bool invisibleDriver(const char* name) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked)
        return false;
    const std::string driver = name ? name : "";
    return driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// With an X display named and no Wayland one, SDL is sent to X11 straight away (unless
// SDL_VIDEODRIVER says otherwise): its Wayland attempt would print libwayland's XDG_RUNTIME_DIR
// complaint, and its fallback is an invisible offscreen driver.
void chooseVideoDriver() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (x11 && *x11 && !(wayland && *wayland) && !(asked && *asked))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

}  // namespace

bool WindowSurface::displayReachable(std::string& why) {
    chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (invisibleDriver(driver)) {
        why = std::string("SDL fell back to its ") + (driver ? driver : "no") + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Kept open for the window that follows: an X server whose last client leaves resets, and
    // refuses connections meanwhile (Xvfb does), so closing here could fail the window.
    return true;
}

std::unique_ptr<WindowSurface> WindowSurface::create(const std::string& title, int width,
                                                     int height, bool vsync) {
    if (GLSurface::drawingForcedOff()) {
        VE_LOGW("gl", "no window: VE_DRAWING=off");
        return nullptr;
    }
    chooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        VE_LOGW("gl", "no window: %s; drawing is off", SDL_GetError());
        return nullptr;
    }
    if (invisibleDriver(SDL_GetCurrentVideoDriver())) {
        VE_LOGW("gl", "no window: no display reachable (SDL's %s video driver); drawing is off",
                SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        VE_LOGW("gl", "no window: %s; drawing is off", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        VE_LOGW("gl", "no GL ES 2 context for the window: %s; drawing is off", SDL_GetError());
        if (context)
            SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    std::unique_ptr<WindowSurface> surface(new WindowSurface());
    surface->window_ = window;
    surface->context_ = context;
    surface->markCurrent();
    VE_LOGI("gl", "window GL: %s, %s, %dx%d", glGetString(GL_RENDERER), glGetString(GL_VERSION),
            surface->width(), surface->height());
    return surface;
}

WindowSurface::~WindowSurface() {
    releaseCurrent();
    // The context is detached and deleted while its window still exists. Quitting the subsystem
    // last balances the SDL_InitSubSystem in create.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowSurface::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        VE_LOGE("gl", "cannot make the window context current: %s", SDL_GetError());
        return false;
    }
    markCurrent();
    return true;
}

void WindowSurface::present() {
    SDL_GL_SwapWindow(window_);
}

int WindowSurface::width() const {
    int w = 0, h = 0;
    // Asked of SDL on each call, so a resize shows at once. On a 2x display an 800 x 600 window
    // can report 1600 x 1200.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int WindowSurface::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace ve
