// The module's application object: the launch sequence (GL view, design resolution, banner
// scale reset, first-launch defaults, review reset, audio switches, the splash scene), the
// background / foreground switch. The audio switches are GameAudio's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/KeyValueStore.h"

class GameApp : public ve::Application {
public:
    GameApp();
    // Shuts the audio engine down before the application base goes.
    ~GameApp() override;

    // Red, green, blue, alpha 8; depth 24; stencil 8.
    void initGLContextAttrs() override;
    // The launch sequence; true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses music and effects (what the game itself paused stays
    // paused on the way back).
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The defaults of a first launch, in their order, written as one atomic batch of the store
    // (all of it or none survives a kill) with one flush at its end. `afterWrite` hears each
    // key as it is written (tests stop the process part-way through with it).
    static void writeFirstLaunchDefaults(
        ve::KeyValueStore& store, const std::function<void(const std::string&)>& afterWrite = {});

private:
    // The launch's steps before the bridge and the first scene: the window size, the view,
    // the frame pacing and the design space; then the banner-scale reset, the first-launch
    // defaults, the review reset and the audio switches from the store.
    static void setUpViewAndDesignSpace();
    static void loadSavedState(ve::KeyValueStore& store);
};

// The native entry point: one debug line under the tag "main", then the single GameApp in the
// module's owning pointer (an earlier one is destroyed first).
GameApp* vp_game_main();
// The application object held by the owning pointer, or null.
GameApp* currentGameApp();
// Destroys it (runner exit, tests).
void destroyGameApp();
