// The game-level harness: boots GameApp headless on the engine harness (fresh writable folder,
// seed, generated art set) with the simulated phone side (host activity and AdMob plug-in)
// installed into the bridge, and offers what a game test needs besides the engine's: the
// store, the host calls made, the host's callbacks fired (also from another thread), URL
// answers per address, relaunching on the same saved data, and a check that every image and
// sound the game asks for is a name of the art-set manifest. Sounds go to the audio engine's
// recording backend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RecordingUrlOpener.h"
#include "engine/render/Image.h"
#include "game/root/GameApp.h"
#include "host/AdPlugin.h"
#include "host/sim/FromThread.h"
#include "host/sim/SimulatedPhone.h"
#include "tests/support/Harness.h"

namespace ve {
class GLRenderer;
class HeadlessSurface;
class KeyValueStore;
}  // namespace ve

namespace vp::test {

using vp::host::AdEvent;
using vp::host::FromThread;

class GameHarness : public ve::test::Harness {
public:
    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness() override;

    // The first launch of this process: GameApp's launch sequence. Returns its result.
    // (Inline, so the test binary itself pulls GameApp out of the game library whatever the
    // order of the libraries on the link line.)
    bool launch() {
        if (!readyForFirstLaunch())
            return false;
        gameApp_ = boot<GameApp>();
        return gameApp_ != nullptr;
    }
    // A new process on the same saved data: the engine, the globals, the bridge and the
    // native-method table start fresh, the store is reopened from its file, and GameApp
    // launches again.
    bool relaunch() {
        prepareRelaunch();
        gameApp_ = boot<GameApp>();
        return gameApp_ != nullptr;
    }
    GameApp* gameApp() const { return gameApp_; }

    // --- Saved data ---
    ve::KeyValueStore& store() const;
    // Full path of the store's file in the writable folder.
    std::string storePath() const;

    // --- The phone side ---
    vp::host::SimulatedPhone& phone() { return *phone_; }
    // "sharePhoto /path", "AdMob.show gameover", ... in call order.
    std::vector<std::string> hostCalls() const;
    // The calls made since the previous take.
    std::vector<std::string> takeHostCalls();
    // The host's callbacks into the game (native methods); false when nothing handled it.
    bool hostCallback(std::string_view name, FromThread where = FromThread::Caller);
    bool hostCallbackFloat(std::string_view name, float value,
                           FromThread where = FromThread::Caller);
    std::optional<std::string> hostCallbackString(std::string_view name,
                                                  FromThread where = FromThread::Caller);
    // A plug-in event to the bridge; false when no listener is set.
    bool adEvent(AdEvent event, std::string_view name, FromThread where = FromThread::Caller);

    // --- Addresses and sounds ---
    // The URLs the game asked to open; which of them fail is set here (all open by default).
    ve::RecordingUrlOpener& urls() { return urls_; }
    // Files of the sounds started (effects and music), in order, since the last take.
    std::vector<std::string> takeSounds();
    // The audio engine's call log since the last take, as "effect FILE volume=V" lines.
    std::vector<std::string> takeAudioLines();

    // --- Drawing ---
    // Draws every frame from now on into a headless GL surface of the frame size, showing the
    // design size. False when no GL context can be made here (pixel checks then skip).
    bool enableDrawing();
    // The last frame drawn, top row first; nullopt without drawing.
    std::optional<ve::Image> readFrame() const;

    // --- Asset names ---
    // Names of images on stage not in the art-set manifest (each reported as a failure once).
    const std::set<std::string>& unknownAssets() const { return unknown_; }
    // Turns the manifest check off (tests with their own images).
    void checkManifestNames(bool check) { checkManifest_ = check; }
    // Checks a name now (sounds, particle files); adds a failure when it is unknown.
    void expectKnownAsset(const std::string& name);

protected:
    void beforeLaunch() override;
    void afterFrame() override;
    void beforeTeardown() override;

private:
    bool readyForFirstLaunch();
    void prepareRelaunch();
    void freshProcessState();
    void installUrlOpener();
    void checkStageNames();

    Options gameOptions_;
    std::unique_ptr<vp::host::SimulatedPhone> phone_;
    GameApp* gameApp_ = nullptr;
    ve::RecordingUrlOpener urls_;
    std::unique_ptr<ve::HeadlessSurface> surface_;
    std::unique_ptr<ve::GLRenderer> renderer_;
    std::set<std::string> unknown_;
    std::set<std::string> checkedSounds_;
    bool checkManifest_ = true;
};

}  // namespace vp::test
