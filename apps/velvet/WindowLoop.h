// Play in a window: the window's events (the mouse as one finger, Esc and Backspace as the back
// key, F12 for a screenshot, minimising or losing focus as the way to the background, closing as
// quitting) and the pacing of 60 frames a second of wall time; the game itself still gets
// fixed frames of 1/60 s.
#pragma once

#include <cstdint>

namespace velvet {

class Session;

class WindowLoop {
public:
    // Installs itself as the session's before-frame hook.
    explicit WindowLoop(Session& session);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // While a script runs the player's input is ignored (the window can still be closed).
    void setPlayerInput(bool on) { playerInput_ = on; }
    // Frames until the player quits.
    void play();

private:
    // Handles the window's events and waits until the next frame is due.
    void beforeFrame();
    void handleEvents();
    void pace();
    void screenshot();

    Session& session_;
    bool playerInput_ = false;
    bool mouseDown_ = false;
    uint64_t nextFrame_ = 0;  // performance-counter ticks
    int screenshots_ = 0;
};

}  // namespace velvet
