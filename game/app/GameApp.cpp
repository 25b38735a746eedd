// The application object: launch sequence, first-launch defaults, background / foreground,
// the audio switches, and the module's owning pointer.
#include "game/app/GameApp.h"

#include <cstdio>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameTime.h"
#include "engine/core/GLView.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/menus/RatePopup.h"
#include "game/menus/SplashScreen.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"

namespace {

constexpr float kMusicVolume = 0.6f;
constexpr float kEffectsVolume = 1.0f;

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
    setBool("isGameLaunchFirstTime", true);
    setBool("isMusicOn", true);
    setBool("isSoundOn", true);
    setInt("isReviewCancle", 0);
    setInt("BestScore", 0);
    setInt("Total_Chips", 200);
    setInt("Prv_Day", 0);
    setInt("Start_Day", 0);
    char key[64];
    for (int n = 1; n <= 5; ++n) {
        std::snprintf(key, sizeof key, "Which_Phase_Done_%d", n);
        setInt(key, 0);
    }
    for (int category = 0; category <= 18; ++category) {
        for (int variant = 0; variant <= 18; ++variant) {
            std::snprintf(key, sizeof key, "Dressup_%d_%d", category, variant);
            setBool(key, variant % 2 == 0);
        }
    }
    for (int category = 1; category <= 18; ++category) {
        std::snprintf(key, sizeof key, "Dressup_Item_Tag_%d", category);
        setInt(key, 0);
    }
    setInt("Which_Phase_Done_1", 1);
    if (!batch.commit())
        VE_LOGE("GameApp", "first-launch defaults could not be saved");
}

bool GameApp::applicationDidFinishLaunching() {
    ve::Director* director = ve::Director::getInstance();

    // 1. The device's frame, before any design resolution.
    CurscreenSize = director->getWinSize();

    // 2. The host's view when it made one, else our own.
    ve::GLView* view = director->getOpenGLView();
    if (!view) {
        view = ve::HeadlessGLView::create("velvetpageantstudio");
        director->setOpenGLView(view);
        CurscreenSize = director->getWinSize();
    }

    // 3. Frame pacing.
    director->setDisplayStats(false);
    director->setAnimationInterval(ve::kDefaultFrameInterval);

    // 4. The design space.
    screenSize = kDesignResolution;
    if (view) {
        view->setDesignResolutionSize(screenSize.width, screenSize.height,
                                      ve::ResolutionPolicy::EXACT_FIT);
    }
    director->setContentScaleFactor(1.0f);

    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    // 5. No banner room survives a restart.
    store.setFloatForKey("AdScaleRatio", 1.0f);
    store.flush();

    // 6. First launch.
    if (!store.getBoolForKey("isGameLaunchFirstTime"))
        writeFirstLaunchDefaults(store);

    // 7. An unanswered rate request of the last run may be asked again.
    if (store.getIntegerForKey("isReviewCancle") == 2) {
        store.setIntegerForKey("isReviewCancle", 0);
        store.flush();
    }

    // 8, 9. The audio switches, written back.
    isMusicOn = store.getBoolForKey("isMusicOn");
    setMusicStatus(isMusicOn ? 1.0f : 0.0f);
    isSoundOn = store.getBoolForKey("isSoundOn");
    setSoundStatus(isSoundOn ? 1.0f : 0.0f);

    // The bridge keeps the banner room across every scene replacement.
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->installSceneReplaceHook();
    bridge->setReviewPopupFactory([] { return RatePopup::create(); });

    // 10. The first scene, without a transition.
    director->runWithScene(SplashScreen::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    ve::Director::getInstance()->stopAnimation();
    GameAudio::pauseForBackground();
}

void GameApp::applicationWillEnterForeground() {
    ve::Director::getInstance()->startAnimation();
    GameAudio::resumeFromBackground();
}

void GameApp::setMusicStatus(float on) {
    isMusicOn = on != 0;
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    store.setBoolForKey("isMusicOn", isMusicOn != 0);
    store.flush();
    GameAudio::setMusicVolume(isMusicOn ? kMusicVolume : 0.0f);
}

void GameApp::setSoundStatus(float on) {
    isSoundOn = on != 0;
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    store.setBoolForKey("isSoundOn", isSoundOn != 0);
    store.flush();
    GameAudio::setEffectsVolume(isSoundOn ? kEffectsVolume : 0.0f);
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
