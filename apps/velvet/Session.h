// One run of the game in the runner: the engine set up on a data folder, an asset folder and a
// seed, the frame output (window or headless), the simulated phone with its desktop behaviour,
// GameApp launched through the module's entry point, and what the script does with it: frames
// of 1/60 s, touches and the back key at design points, background / foreground, and the
// inspections (scene, tree, store, sounds, host calls), host callbacks and screenshots.
// One session at a time: the engine is process-wide.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/velvet/Options.h"
#include "apps/velvet/Script.h"
#include "engine/base/FrameTime.h"
#include "engine/base/Geometry.h"
#include "engine/core/EventTouch.h"

class GameApp;

namespace vp::host {
class SimulatedPhone;
}

namespace velvet {

class DesktopHost;
class FrameOutput;
class Overlay;

class Session {
public:
    static constexpr float kFrame = ve::kDefaultFrameInterval;

    struct Config {
        bool window = false;
        int windowHeight = 0;  // 0: the default that fits the display
        std::string dataDir;   // created when missing
        std::string assetDir;
        uint64_t seed = 1;
        AdAnswer ads = AdAnswer::Reward;
        float bannerHeight = 0;
        // Headless only: false skips the GL context (drawing off), as where EGL fails.
        bool drawing = true;
        // Headless only: draw every frame, not just those whose pixels are read (screenshots,
        // the game's captures). Both give the same play and the same pictures.
        bool drawEveryFrame = false;
    };

    // Sets everything up and launches the game. Null with `error` set when the window cannot
    // be opened or the launch fails.
    static std::unique_ptr<Session> create(const Config& config, std::string& error);
    // Ends the game and resets the engine; the store is flushed and closed.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- Time ---
    // One frame: before-frame hook, host clock, the director's frame.
    void step();
    // `count` frames, stopping early when the game is to quit.
    void frames(int64_t count);
    uint64_t frameCount() const { return frames_; }
    // Called at the start of every frame (the window's events and pacing).
    void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
    // Called at the end of every frame, once the director's frame is done (benchmarks that
    // draw or inspect the frame as it stands).
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

    // --- Input (design points, one finger) ---
    void touch(ve::EventTouch::EventCode code, const ve::Vec2& point);
    // The back key pressed and released.
    void back();
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // --- Inspection ---
    std::string sceneName() const;
    std::vector<std::string> tree() const;
    // A node of the running scene shows the image on screen (see inspect::showsImage).
    bool showsImage(const std::string& file) const;
    std::vector<std::string> store() const;
    // Writes one saved key and flushes.
    void set(const Command& setCommand);
    // The sounds started and stopped since the last call: "music FILE volume=V" and
    // "effect FILE volume=V", with " loop" after for a looping sound; "stop effect FILE",
    // "stop music", "stop all effects".
    std::vector<std::string> takeSounds();
    // Host and plug-in calls since the last call ("sharePhoto /path", "AdMob.show home").
    std::vector<std::string> takeHostCalls();
    // Delivers a host callback from another thread; false (with `error`) when the game has no
    // handler for it yet.
    bool fire(const Command& fireCommand, std::string& error);
    bool screenshot(const std::string& path, std::string& error) const;

    // --- The end ---
    bool quitRequested() const;
    void requestQuit();

    const Config& config() const { return config_; }
    FrameOutput* output() const { return output_.get(); }
    Overlay& overlay() const { return *overlay_; }
    DesktopHost& desktopHost() const { return *desktop_; }

private:
    explicit Session(Config config);
    bool setUp(std::string& error);

    Config config_;
    std::unique_ptr<FrameOutput> output_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<vp::host::SimulatedPhone> phone_;
    std::unique_ptr<DesktopHost> desktop_;
    GameApp* app_ = nullptr;
    std::function<void()> beforeFrame_;
    std::function<void()> afterFrame_;
    uint64_t frames_ = 0;
    bool background_ = false;
    bool quit_ = false;
    // Who received the BEGAN of the touch in progress.
    bool touchOnOverlay_ = false;
    // The file of every effect id started, for the stop lines of `sounds`.
    std::map<unsigned, std::string> effectFiles_;
};

}  // namespace velvet
