// The application object: launch sequence, first-launch defaults, background / foreground,
// the audio switches, and the module's owning pointer.
#include "game/app/GameApp.h"

#include <memory>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/menus/RatePopup.h"
#include "game/menus/SplashScreen.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"

namespace {

constexpr float kMusicVolume = 0.6f;
constexpr float kEffectsVolume = 1.0f;

// The only owner of the GameApp. The function-local static is built on first use, so a call during
// another file's static initialisation still finds a valid, empty pointer.
std::unique_ptr<GameApp>& owningPointer() {
    static std::unique_ptr<GameApp> app;
    return app;
}

}  // namespace

GameApp::GameApp() {
    // The host may call its native methods as soon as the module is loaded, before the launch.
    CommanBridge::getInstance()->registerNativeMethods();
}

GameApp::~GameApp() {
    GameAudio::end();
}

void GameApp::initGLContextAttrs() {
    ve::GLView::setGLContextAttrs(ve::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

// `afterWrite` hears each key right after it is set and before the batch is committed, so a caller
// can act at a chosen point between two writes.
void GameApp::writeFirstLaunchDefaults(ve::KeyValueStore& store,
                                       const std::function<void(const std::string&)>& afterWrite) {
    // One batch: a kill part-way leaves none of it, so the next launch writes it all again.
    ve::KeyValueStore::Batch batch(store);
    auto setBool = [&](const std::string& key, bool value) {
        store.setBoolForKey(key, value);
        if (afterWrite)
            afterWrite(key);
    };
    auto setInt = [&](const std::string& key, int value) {
        store.setIntegerForKey(key, value);
        if (afterWrite)
            afterWrite(key);
    };
    // This is the flag loadSavedState tests: once it reads true, the defaults are not written
    // again. It belongs in the same batch as the values, or a launch could find it set without
    // them.
    setBool(saved_keys::kGameLaunchFirstTime, true);
    setBool(saved_keys::kMusicOn, true);
    setBool(saved_keys::kSoundOn, true);
    setInt(saved_keys::kReviewCancel, 0);
    setInt(saved_keys::kBestScore, 0);
    setInt(saved_keys::kTotalChips, 200);
    setInt(saved_keys::kPrvDay, 0);
    setInt(saved_keys::kStartDay, 0);
    // Every phase starts closed; the write after the loops opens phase 1 again.
    for (int n = 1; n <= 5; ++n)
        setInt(saved_keys::phaseDone(n), 0);
    // 19 categories by 19 variants make 361 keys. Even variants (0, 2 ... 18) start free and odd
    // ones (1, 3 ... 17) start locked, so each category has ten free and nine locked.
    for (int category = 0; category <= 18; ++category) {
        for (int variant = 0; variant <= 18; ++variant)
            setBool(saved_keys::dressupUnlocked(category, variant), variant % 2 == 0);
    }
    for (int category = 1; category <= 18; ++category)
        setInt(saved_keys::dressupItemTag(category), 0);
    // Must come after the loop over the phases, which writes 0 to this same key. It is the phase
    // that phases::kFirstPhase names.
    setInt(saved_keys::phaseDone(1), 1);
    // A failed commit is only logged; the launch goes on.
    if (!batch.commit())
        VE_LOGE("GameApp", "first-launch defaults could not be saved");
}

// The order matters: the view and design size, then the saved state and audio volumes, then the
// bridge hooks, and the first scene last, so that the scene finds all of them ready.
bool GameApp::applicationDidFinishLaunching() {
    setUpViewAndDesignSpace();
    loadSavedState(ve::KeyValueStore::getInstance());

    // The bridge keeps the banner room across every scene replacement.
    CommanBridge* bridge = CommanBridge::getInstance();
    // Installed before the first scene runs, so that no later replacement can miss it.
    bridge->installSceneReplaceHook();
    bridge->setReviewPopupFactory([] { return RatePopup::create(); });

    // The first scene, without a transition.
    ve::Director::getInstance()->runWithScene(SplashScreen::createScene());
    return true;
}

void GameApp::setUpViewAndDesignSpace() {
    ve::Director* director = ve::Director::getInstance();
    // The device's frame, before any design resolution.
    CurscreenSize = director->getWinSize();

    // The host's view when it made one, else our own.
    ve::GLView* view = director->getOpenGLView();
    if (!view) {
        view = ve::HeadlessGLView::create("velvetpageantstudio", kDesignResolution);
        director->setOpenGLView(view);
        // Read again because the first reading was taken before the director had a view.
        CurscreenSize = director->getWinSize();
    }

    director->setDisplayStats(false);
    director->setAnimationInterval(ve::kDefaultFrameInterval);

    screenSize = kDesignResolution;
    // The view is still null when our own could not be created. The screenSize global is set
    // regardless, so layout code can rely on it.
    if (view) {
        view->setDesignResolutionSize(screenSize.width, screenSize.height,
                                      ve::ResolutionPolicy::EXACT_FIT);
    }
    director->setContentScaleFactor(1.0f);
}

void GameApp::loadSavedState(ve::KeyValueStore& store) {
    // No banner room survives a restart.
    saved_keys::saveFloat(saved_keys::kAdScaleRatio, 1.0f, store);

    if (!store.getBoolForKey(saved_keys::kGameLaunchFirstTime))
        writeFirstLaunchDefaults(store);

    // An unanswered rate request of the last run may be asked again.
    if (store.getIntegerForKey(saved_keys::kReviewCancel) == 2)
        saved_keys::saveInt(saved_keys::kReviewCancel, 0, store);

    // The audio switches, written back.
    isMusicOn = store.getBoolForKey(saved_keys::kMusicOn);
    // The value is the one just read, so the flag does not change; the call is needed because it
    // also passes the matching volume to the audio.
    setMusicStatus(isMusicOn ? 1.0f : 0.0f);
    isSoundOn = store.getBoolForKey(saved_keys::kSoundOn);
    setSoundStatus(isSoundOn ? 1.0f : 0.0f);
}

void GameApp::applicationDidEnterBackground() {
    ve::Director::getInstance()->stopAnimation();
    GameAudio::pauseForBackground();
}

void GameApp::applicationWillEnterForeground() {
    ve::Director::getInstance()->startAnimation();
    GameAudio::resumeFromBackground();
}

// Any nonzero value means on: 1.0f gives flag 1 and the volume kMusicVolume, 0.0f gives flag 0 and
// volume 0. The switch is saved at once, to the default store.
void GameApp::setMusicStatus(float on) {
    isMusicOn = on != 0;
    saved_keys::saveBool(saved_keys::kMusicOn, isMusicOn != 0);
    GameAudio::setMusicVolume(isMusicOn ? kMusicVolume : 0.0f);
}

void GameApp::setSoundStatus(float on) {
    isSoundOn = on != 0;
    saved_keys::saveBool(saved_keys::kSoundOn, isSoundOn != 0);
    GameAudio::setEffectsVolume(isSoundOn ? kEffectsVolume : 0.0f);
}

// Sets both switches to the same value. If the commit fails, the flags and volumes below still
// change, so the running game follows the player's choice even though it was not saved.
void GameApp::setMusicAndSound(bool on, ve::KeyValueStore& store,
                               const std::function<void(const std::string&)>& afterWrite) {
    {
        // Both or neither survive a kill.
        ve::KeyValueStore::Batch batch(store);
        for (const char* key : {saved_keys::kMusicOn, saved_keys::kSoundOn}) {
            saved_keys::saveBool(key, on, store);
            if (afterWrite)
                afterWrite(key);
        }
        if (!batch.commit())
            VE_LOGE("GameApp", "music and sound switch could not be saved");
    }
    isMusicOn = on;
    isSoundOn = on;
    GameAudio::setMusicVolume(on ? kMusicVolume : 0.0f);
    GameAudio::setEffectsVolume(on ? kEffectsVolume : 0.0f);
}

bool GameApp::toggleMusicAndSound() {
    // The music flag alone decides. With music on and sound off, both go off; with music off and
    // sound on, both go on. After one call the two switches agree.
    const bool on = isMusicOn == 0;
    setMusicAndSound(on);
    return on;
}

GameApp* vp_game_main() {
    VE_LOGD("main", "velvet pageant module loaded");
    std::unique_ptr<GameApp>& app = owningPointer();
    // The old object must go before the new one is built: its destructor ends the audio, which
    // would otherwise happen after the new object's constructor had run.
    app.reset();
    // With std::nothrow a failed allocation yields null rather than an exception, and the caller
    // then receives null. The returned pointer stays owned here and must not be deleted by the
    // caller.
    app.reset(new (std::nothrow) GameApp());
    return app.get();
}

// Null before vp_game_main has run and after destroyGameApp.
GameApp* currentGameApp() {
    return owningPointer().get();
}

// Pointers handed out earlier by vp_game_main or currentGameApp dangle after this. Calling it with
// no app does nothing.
void destroyGameApp() {
    owningPointer().reset();
}
