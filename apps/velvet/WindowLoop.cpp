// WindowLoop: SDL events to touches, keys and the app's background state; frame pacing.
#include "apps/velvet/WindowLoop.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "apps/velvet/FrameOutput.h"
#include "apps/velvet/Session.h"
#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"

namespace velvet {

// Turns the window's SDL events into session calls and holds frames to wall time. Its hook runs at
// the start of each session step: it drains the event queue first, then waits until the frame is
// due, so whatever the player did reaches the session before that frame is played. The session's
// hook captures this object, so the session must outlive it and the destructor takes the hook out
// again.
WindowLoop::WindowLoop(Session& session) : session_(session) {
    session_.setBeforeFrame([this] { beforeFrame(); });
}

WindowLoop::~WindowLoop() {
    session_.setBeforeFrame({});
}

void WindowLoop::play() {
    playerInput_ = true;
    while (!session_.quitRequested())
        session_.step();
}

void WindowLoop::beforeFrame() {
    handleEvents();
    pace();
}

void WindowLoop::pace() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // Whole ticks: a counter running at 1,000,000,000 per second and 60 frames give 16,666,666
    // ticks a frame.
    const uint64_t period = frequency / ve::kFramesPerSecond;
    uint64_t now = SDL_GetPerformanceCounter();
    // A delay under a quarter of a second keeps the old schedule, so the next frames run without
    // waiting until they have caught up.
    if (nextFrame_ == 0 || now > nextFrame_ + frequency / 4) {
        nextFrame_ = now;  // first frame, or far behind (a pause): start again from now
    } else {
        while (now < nextFrame_) {
            // Sleeps one millisecond short, as SDL_Delay may overrun, and polls the counter for
            // the rest: with 5.4 ms left, ms is 5 and the sleep is 4.
            uint64_t ms = (nextFrame_ - now) * 1000 / frequency;
            if (ms > 1)
                SDL_Delay(static_cast<uint32_t>(ms - 1));
            now = SDL_GetPerformanceCounter();
        }
    }
    // Counted from the due time, not from now, so small delays don't add up.
    nextFrame_ += period;
}

void WindowLoop::handleEvents() {
    using Code = ve::EventTouch::EventCode;
    SDL_Window* window = session_.output()->window();
    auto designPoint = [&](int x, int y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        // SDL's y grows downwards and the design's upwards: y = 0 gives kHeight, and a quarter of
        // the way down gives three quarters of kHeight. The max keeps a zero-sized window from
        // dividing by zero.
        return ve::Vec2(
            x * static_cast<float>(FrameOutput::kWidth) / std::max(w, 1),
            FrameOutput::kHeight - y * static_cast<float>(FrameOutput::kHeight) / std::max(h, 1));
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                session_.requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (!playerInput_)
                    break;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // One minimise can send several of these events; the check lets just the
                        // first through.
                        if (!session_.isInBackground())
                            session_.enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (session_.isInBackground())
                            session_.enterForeground();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (playerInput_ && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    session_.touch(Code::BEGAN, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Tests mouseDown_ alone, so a touch begun while input was on still gets its moves
                // and its end if input is then turned off.
                if (mouseDown_)
                    session_.touch(Code::MOVED, designPoint(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (mouseDown_ && event.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = false;
                    session_.touch(Code::ENDED, designPoint(event.button.x, event.button.y));
                }
                break;
            case SDL_KEYUP:
                if (!playerInput_)
                    break;
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                    event.key.keysym.sym == SDLK_AC_BACK) {
                    session_.back();
                } else if (event.key.keysym.sym == SDLK_F12) {
                    screenshot();
                }
                break;
            default:
                break;
        }
    }
}

void WindowLoop::screenshot() {
    // The first free number, so screenshots of earlier runs stay.
    std::string path;
    do {
        char name[64];
        // The counter is kept between calls, so the search resumes after the last number tried;
        // the first is 001.
        std::snprintf(name, sizeof name, "screenshots/velvet-%03d.png", ++screenshots_);
        path = session_.config().dataDir + name;
    } while (std::filesystem::exists(path));
    std::string error;
    if (session_.screenshot(path, error))
        std::fprintf(stderr, "velvet: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "velvet: %s\n", error.c_str());
}

}  // namespace velvet
