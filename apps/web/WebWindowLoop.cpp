// The runner's window loop in a browser page: the canvas is the window. The page's script turns
// pointer, touch and key events (and the history's back, the page hidden or shown) into calls of
// the exported vp_web_* functions between frames; each animation frame steps the game by the
// 1/60 s frames due on the wall clock (at most a few, so a slow machine slows the game rather
// than skipping it), and draws the last of them.
#include <emscripten.h>

#include <string>

#include "apps/velvet/Session.h"
#include "apps/velvet/WindowLoop.h"
#include "engine/base/FrameTime.h"
#include "engine/core/Director.h"

namespace velvet {
namespace {

WindowLoop* gLoop = nullptr;
Session* gSession = nullptr;
bool gPlayerInput = false;
double gNextFrameMs = 0;
constexpr int kMostFramesAFrame = 4;

void animationFrame() {
    if (!gSession)
        return;
    if (gSession->quitRequested()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.vpQuit)
                Module.vpQuit();
        });
        return;
    }
    const double period = 1000.0 / ve::kFramesPerSecond;
    const double now = emscripten_get_now();
    if (gNextFrameMs == 0 || now > gNextFrameMs + 250)
        gNextFrameMs = now;  // first frame, or far behind (a hidden tab): start again from now
    int due = 0;
    while (due < kMostFramesAFrame && now >= gNextFrameMs + due * period)
        ++due;
    // Frames that catch up run without drawing: only the last one of the batch is shown.
    ve::Director* director = ve::Director::getInstance();
    for (int i = 0; i < due && !gSession->quitRequested(); ++i) {
        director->setDrawOnDemand(i + 1 < due);
        gSession->step();
    }
    director->setDrawOnDemand(false);
    gNextFrameMs += due * period;
}

}  // namespace

WindowLoop::WindowLoop(Session& session) : session_(session) {
    gLoop = this;
    gSession = &session_;
}

WindowLoop::~WindowLoop() {
    gLoop = nullptr;
    gSession = nullptr;
    gPlayerInput = false;
}

void WindowLoop::play() {
    playerInput_ = true;
    gPlayerInput = true;
    EM_ASM({
        if (Module.vpPlaying)
            Module.vpPlaying();
    });
    // Does not return: the page's animation frames drive the game from here on.
    emscripten_set_main_loop(animationFrame, 0, 1);
}

// The page's script handles the events and the animation frames pace the game.
void WindowLoop::beforeFrame() {}
void WindowLoop::handleEvents() {}
void WindowLoop::pace() {
    nextFrame_ = 0;
}
void WindowLoop::screenshot() {
    ++screenshots_;
    mouseDown_ = false;
}

}  // namespace velvet

extern "C" {

// code: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in design points (origin bottom-left).
EMSCRIPTEN_KEEPALIVE void vp_web_touch(int code, float x, float y) {
    using Code = ve::EventTouch::EventCode;
    if (!velvet::gSession || !velvet::gPlayerInput || code < 0 || code > 3)
        return;
    static const Code codes[] = {Code::BEGAN, Code::MOVED, Code::ENDED, Code::CANCELLED};
    velvet::gSession->touch(codes[code], ve::Vec2(x, y));
}

EMSCRIPTEN_KEEPALIVE void vp_web_back() {
    if (velvet::gSession && velvet::gPlayerInput)
        velvet::gSession->back();
}

// The page hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void vp_web_background(int hidden) {
    if (!velvet::gSession || !velvet::gPlayerInput)
        return;
    if (hidden && !velvet::gSession->isInBackground())
        velvet::gSession->enterBackground();
    else if (!hidden && velvet::gSession->isInBackground())
        velvet::gSession->enterForeground();
}

// The running scene's name (what the runner's `scene` prints), for the page's own checks.
EMSCRIPTEN_KEEPALIVE const char* vp_web_scene() {
    static std::string name;
    name = velvet::gSession ? velvet::gSession->sceneName() : std::string();
    return name.c_str();
}

// Frames of 1/60 s played so far.
EMSCRIPTEN_KEEPALIVE double vp_web_frames() {
    return velvet::gSession ? static_cast<double>(velvet::gSession->frameCount()) : 0;
}

}  // extern "C"
