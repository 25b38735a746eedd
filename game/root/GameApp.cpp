// The application object: launch sequence, first-launch defaults, background / foreground,
// and the module's owning pointer.
#include "game/root/GameApp.h"

#include <memory>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/PngWriteQueue.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/menus/RatePopup.h"
#include "game/menus/SplashScreen.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"

namespace {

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
    setBool(saved_keys::kGameLaunchFirstTime, true);
    setBool(saved_keys::kMusicOn, true);
    setBool(saved_keys::kSoundOn, true);
    setInt(saved_keys::kReviewCancel, 0);
    setInt(saved_keys::kBestScore, 0);
    setInt(saved_keys::kTotalChips, 200);
    setInt(saved_keys::kPrvDay, 0);
    setInt(saved_keys::kStartDay, 0);
    for (const phases::Phase& phase : phases::kPhases)
        setInt(phases::savedKey(phase.number), 0);
    for (int category = 0; category <= 18; ++category) {
        for (int variant = 0; variant <= 18; ++variant)
            setBool(saved_keys::dressupUnlocked(category, variant), variant % 2 == 0);
    }
    for (int category = 1; category <= 18; ++category)
        setInt(saved_keys::dressupItemTag(category), 0);
    setInt(phases::savedKey(phases::kFirstPhase), 1);
    if (!batch.commit())
        VE_LOGE("GameApp", "first-launch defaults could not be saved");
}

bool GameApp::applicationDidFinishLaunching() {
    setUpViewAndDesignSpace();
    loadSavedState(ve::KeyValueStore::getInstance());

    // The bridge keeps the banner room across every scene replacement.
    CommanBridge* bridge = CommanBridge::getInstance();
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
        CurscreenSize = director->getWinSize();
    }

    director->setDisplayStats(false);
    director->setAnimationInterval(ve::kDefaultFrameInterval);

    screenSize = kDesignResolution;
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
    GameAudio::setMusicStatus(isMusicOn ? 1.0f : 0.0f);
    isSoundOn = store.getBoolForKey(saved_keys::kSoundOn);
    GameAudio::setSoundStatus(isSoundOn ? 1.0f : 0.0f);
}

void GameApp::applicationDidEnterBackground() {
    ve::Director::getInstance()->stopAnimation();
    GameAudio::pauseForBackground();
    // A process in the background may be ended at any time: a photo still being written lands.
    ve::PngWriteQueue::instance().finish();
}

void GameApp::applicationWillEnterForeground() {
    ve::Director::getInstance()->startAnimation();
    GameAudio::resumeFromBackground();
}

GameApp* vp_game_main() {
    VE_LOGD("main", "velvet pageant module loaded");
    std::unique_ptr<GameApp>& app = owningPointer();
    app.reset();
    app.reset(new (std::nothrow) GameApp());
    return app.get();
}

GameApp* currentGameApp() {
    return owningPointer().get();
}

void destroyGameApp() {
    owningPointer().reset();
}
