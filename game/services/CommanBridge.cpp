// The bridge to the phone side: ad rotation and rate request, banner room, reward result,
// store page and review mail, share sheet, dialogs, and the native methods of the host.
#include "game/services/CommanBridge.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/services/CallbackQueue.h"
#include "game/services/GameAudio.h"
#include "host/HostMethods.h"
#include "host/HostServices.h"
#include "vp_settings.h"

namespace {

constexpr const char* kTag = "CommanBridge";
constexpr float kReviewFlagDelay = 0.3f;
constexpr float kBannerScaleSeconds = 1.0f;
constexpr float kVolumeOnMusic = 0.3f;  // the host's "volume on", below the music switch's 0.6

std::string str(std::string_view s) {
    return std::string(s);
}

ve::KeyValueStore& store() {
    return ve::KeyValueStore::getInstance();
}

ve::Scene* runningScene() {
    return ve::Director::getInstance()->getRunningScene();
}

using Merge = CallbackQueue::Merge;
// Groups of the callback queue.
constexpr int kBannerGroup = 0;
constexpr int kRewardGroup = 1;
constexpr int kVolumeGroup = 2;
constexpr int kShareGroup = 3;
constexpr int kPluginGroup = 4;

// Queues a host callback for the game thread (the host calls from threads of its own).
void hostCallback(int group, Merge merge, std::function<void()> work) {
    CallbackQueue::instance().post(group, merge, std::move(work));
}

// The ad plug-in's events: each one waits in line (within the queue's limit).
void onGameThread(std::function<void()> work) {
    hostCallback(kPluginGroup, Merge::Keep, std::move(work));
}

}  // namespace

// The function-local static runs its initializer once, on the first call, and later calls return
// the same pointer. Nothing here deletes the instance, so the queued jobs below can look it up
// again whenever they run.
CommanBridge* CommanBridge::getInstance() {
    static CommanBridge* instance = [] {
        auto* bridge = new (std::nothrow) CommanBridge();
        if (bridge)
            bridge->Node::init();  // never added to a scene: no window size needed
        return bridge;
    }();
    return instance;
}

void CommanBridge::setHost(vp::host::HostActivity* host) {
    host_ = host;
}

void CommanBridge::setAdPlugin(vp::host::AdPlugin* plugin) {
    plugin_ = plugin;
}

// An object set through setHost wins; without one, the call goes to the process-wide host
// activity. adPlugin() chooses the same way, so setting either pointer back to null restores the
// default.
vp::host::HostActivity& CommanBridge::host() const {
    return host_ ? *host_ : vp::host::hostActivity();
}

vp::host::AdPlugin& CommanBridge::adPlugin() const {
    return plugin_ ? *plugin_ : vp::host::adPlugin();
}

// Puts the static counter and the injected objects back to their starting state. The pointers are
// dropped, not deleted. Starting at 7, showFullAd runs the ad rotation at counts 7, 8 and 9, and
// its fourth call finds 10 and turns to the rate request.
void CommanBridge::resetForNewProcess() {
    fullAdCount = 7;
    host_ = nullptr;
    plugin_ = nullptr;
    popupFactory_ = nullptr;
}

// --- Native methods ---

void CommanBridge::registerNativeMethods(vp::host::NativeMethods& table) {
    CallbackQueue::instance();  // made here, on the game thread, before any host thread posts
    // Build settings only: answered on the caller's thread.
    table.setStringHandler("initScaleVal",
                           [] { return std::string(vp::settings::kAppLovinSdkKey); });
    table.setStringHandler("initStartApp",
                           [] { return std::string(vp::settings::kStartAppAppId); });
    // Host callbacks wait in the bounded queue. Repeats without meaning merge there: banner
    // reports (only the last one counts), a second reward result before the first one ran,
    // the volume (the last one counts), the share's end.
    table.setFloatHandler("resetviewscale", [](float height) {
        hostCallback(kBannerGroup, Merge::Latest,
                     [height] { getInstance()->onHostBannerHeight(height); });
    });
    table.setVoidHandler("resetviewscale1", [] {
        hostCallback(kBannerGroup, Merge::Latest,
                     [] { getInstance()->setViewScaleRatio(1.0f, BannerSource::Host); });
    });
    auto queued = [&table](const char* name, int group, Merge merge,
                           void (CommanBridge::*method)()) {
        table.setVoidHandler(name, [group, merge, method] {
            hostCallback(group, merge, [method] { (getInstance()->*method)(); });
        });
    };
    queued("rewardAdSuccessCallback", kRewardGroup, Merge::First, &CommanBridge::rewardAdSuccess);
    queued("rewardAdFailedCallback", kRewardGroup, Merge::First, &CommanBridge::rewardAdFailed);
    queued("volumeOff", kVolumeGroup, Merge::Latest, &CommanBridge::volumeOff);
    queued("volumeOn", kVolumeGroup, Merge::Latest, &CommanBridge::volumeOn);
    queued("saveShareCallback", kShareGroup, Merge::First, &CommanBridge::shareDone);
}

// A saved ratio below 1 belongs to whichever scene is showing. The outgoing scene gets its full
// height back, and the incoming one takes the saved scale at once, without the one-second
// animation of resetViewScale.
void CommanBridge::installSceneReplaceHook() {
    ve::Director::getInstance()->setReplaceSceneHook([](ve::Scene* outgoing, ve::Scene* incoming) {
        if (outgoing)
            outgoing->setScaleY(1.0f);
        applyBannerScale(incoming);
    });
}

float CommanBridge::savedBannerScale() {
    const float ratio = store().getFloatForKey(saved_keys::kAdScaleRatio);
    // Zero would flatten the scene and anything above 1 would stretch it past the screen, so
    // values outside that range, NaN included, read as 1.
    return ratio > 0.0f && ratio <= 1.0f ? ratio : 1.0f;
}

void CommanBridge::applyBannerScale(ve::Node* scene) {
    const float ratio = savedBannerScale();
    // At ratio 1 the scene's own scale is left alone rather than set to 1.
    if (scene && ratio < 1.0f)
        scene->setScaleY(ratio);
}

// --- Host calls ---

bool CommanBridge::callHostVoid(const vp::host::HostMethod& method) {
    return host().callStaticVoid(AppActivityClassName, method);
}

void CommanBridge::hideBannerAd() {
    callHostVoid(vp::host::kBannerUnLoad);
}

void CommanBridge::loadBanner() {
    callHostVoid(vp::host::kBannerLoad);
}

void CommanBridge::Ads_No_Display() {
    callHostVoid(vp::host::kAdsNoDisplay);
}

void CommanBridge::showExitDialog() {
    callHostVoid(vp::host::kShowExitPop);
}

void CommanBridge::showLoadingBar() {
    callHostVoid(vp::host::kShowLoadingBar);
}

void CommanBridge::openShareSheet(const char* path) {
    if (!path) {
        VE_LOGE(kTag, "openShareSheet without a path");
        shareCancelled();
        return;
    }
    // Without the call no "saveShareCallback" comes, and the share would block every later one.
    if (!host().callStaticVoidString(AppActivityClassName, vp::host::kSharePhoto, path)) {
        VE_LOGD(kTag, "no share sheet on this host; share ended");
        shareCancelled();
    }
}

// Ends a share that never reached the sheet. Unlike shareDone, it also takes down the loading bar.
void CommanBridge::shareCancelled() {
    isShareRunning = 0;
    callHostVoid(vp::host::kHideLoadingBar);
}

// --- Ad plug-in ---

void CommanBridge::initAdPlugin() {
    adPlugin().init();
}

void CommanBridge::loadAdPlugin() {
    // The listener is set before anything is cached, so a result reported during caching already
    // reaches this bridge.
    adPlugin().setListener(this);
    adPlugin().cache(str(vp::host::kAdGameover));
    adPlugin().cache(str(vp::host::kAdHome));
}

// Tries three ad sources in order and stops at the first that can show: the host's AppLovin ad,
// the plug-in's cached ad, then StartApp. An empty result and a false one both move on to the
// plug-in; they differ in the log line alone. The StartApp result is not looked at, since nothing
// comes after it.
void CommanBridge::runRotation(const char* admobLine, const char* admobShownLine) {
    std::optional<bool> shown =
        host().callStaticBoolean(AppActivityClassName, vp::host::kShowApplovinFullAd);
    if (shown) {
        VE_LOGD(kTag, "Show Applovin FullAd");
        if (*shown)
            return;
    }
    VE_LOGD(kTag, "%s", admobLine);
    const std::string gameover = str(vp::host::kAdGameover);
    if (adPlugin().isAvailable(gameover)) {
        adPlugin().show(gameover);
        if (admobShownLine)
            VE_LOGD(kTag, "%s", admobShownLine);
        return;
    }
    host().callStaticBoolean(AppActivityClassName, vp::host::kShowStartAppFullAd);
}

void CommanBridge::showFullAd() {
    isFullAdDisplay = 1;
    if (fullAdCount == 10) {
        // The count must be zero before the nested showFullAd below, because that call would
        // otherwise find 10 again and recurse without end. With zero it takes the rotation branch.
        fullAdCount = 0;
        if (store().getIntegerForKey(saved_keys::kReviewCancel) == 0) {
            showReviewPopUp();
        } else {
            showFullAd();
        }
    } else {
        runRotation("Show AdMob FullAd 1", "Show AdMob FullAd 2");
    }
    ++fullAdCount;
}

// Runs the same rotation without touching the counter, so it never leads to the rate request.
// Clearing isFullAdDisplay lets rewardAdFailed report that no ad could be shown.
void CommanBridge::Full_AD_SHOW() {
    isFullAdDisplay = 0;
    runRotation("Show AdMob FullAd", nullptr);
}

// --- Rate request ---

void CommanBridge::showReviewPopUp() {
    // The key becomes 1 in markReviewDone, after which this returns without a popup.
    if (store().getIntegerForKey(saved_keys::kReviewCancel) != 0)
        return;
    ve::Scene* scene = runningScene();
    if (!scene)
        return;
    if (!popupFactory_) {
        VE_LOGW(kTag, "no rate popup in this module");
        return;
    }
    ve::Node* popup = popupFactory_();
    if (!popup)
        return;
    // Remove_ReviewPopUP finds the popup by this name, so the two must stay the same.
    popup->setName(kRatePopupName);
    scene->addChild(popup, kRatePopupZ);
}

void CommanBridge::Remove_ReviewPopUP() {
    // The flag is cleared by a job of the bridge itself rather than an action of the running
    // scene, so a scene replaced within the 0.3 s cannot leave it set for good.
    ve::Director::getInstance()->getScheduler()->schedule([](float) { isReviewRunning = 0; }, this,
                                                          0, 0, kReviewFlagDelay, false,
                                                          "Remove_ReviewPopUP");
    // The popup goes at once while isReviewRunning stays set for another 0.3 s, so code testing
    // the flag in between still sees a review running.
    if (ve::Scene* scene = runningScene())
        scene->removeChildByName(kRatePopupName, true);
}

bool CommanBridge::openUrl(const std::string& url) {
    ve::Application* app = ve::Application::getInstance();
    if (!app) {
        VE_LOGW(kTag, "no application object to open %s", url.c_str());
        return false;
    }
    return app->openURL(url);
}

void CommanBridge::markReviewDone() {
    Remove_ReviewPopUP();
    saved_keys::saveInt(saved_keys::kReviewCancel, 1);
}

// The request is marked as done when the store page opens. If it does not, the popup stays and the
// player can be asked again.
void CommanBridge::giveRate() {
    if (openUrl(vp::settings::kStorePage))
        markReviewDone();
}

void CommanBridge::contactUs() {
    char mail[512];
    // The size limit cuts an overlong text to 511 characters plus the terminator.
    std::snprintf(mail, sizeof mail,
                  "mailto:to=%s?cc=&subject=%s Review &body=Write us your valuable review",
                  vp::settings::kSupportEmail, "Velvetpageant");
    // The store page is tried when the mail link cannot be opened; either success closes the popup
    // for good.
    if (openUrl(mail) || openUrl(vp::settings::kStorePage))
        markReviewDone();
}

// --- Reward, volume, share ---

void CommanBridge::rewardAdSuccess() {
    saved_keys::saveInt(REWARD_AD, saved_keys::kRewardGranted);
}

void CommanBridge::rewardAdFailed() {
    // After showFullAd the flag is 1 and the host is not told; after Full_AD_SHOW it is 0 and the
    // host call goes out. The failed result is saved in both cases.
    if (!isFullAdDisplay)
        Ads_No_Display();
    saved_keys::saveInt(REWARD_AD, saved_keys::kRewardFailed);
}

void CommanBridge::volumeOff() {
    GameAudio::setMusicVolume(0.0f);
    GameAudio::setEffectsVolume(0.0f);
}

void CommanBridge::volumeOn() {
    if (!isMusicOn)
        return;
    GameAudio::setMusicVolume(kVolumeOnMusic);
    GameAudio::setEffectsVolume(1.0f);
}

void CommanBridge::shareDone() {
    isShareRunning = 0;
}

// --- Banner room ---

void CommanBridge::resetViewScale() {
    ve::Scene* scene = runningScene();
    if (!scene)
        return;
    // Animates the running scene's height to the saved ratio, so the new ratio must be stored
    // before this is called.
    scene->runAction(ve::ScaleTo::create(kBannerScaleSeconds, 1.0f, savedBannerScale()));
}

void CommanBridge::setViewScaleRatio(float ratio, BannerSource source) {
    // A host banner gives way to a ready plug-in home banner. A ratio under 0.99 means the host
    // banner is taking up room, so it is hidden; either way the saved ratio stays as it was.
    if (source == BannerSource::Host && adPlugin().isAvailable(str(vp::host::kAdHome))) {
        if (static_cast<double>(ratio) < 0.99)
            hideBannerAd();
        return;
    }
    // An unchanged ratio is neither saved nor animated again, so repeated reports of one height
    // cost nothing.
    if (store().getFloatForKey(saved_keys::kAdScaleRatio) != ratio) {
        saved_keys::saveFloat(saved_keys::kAdScaleRatio, ratio);
        resetViewScale();
    }
}

namespace {
// The view ratio that leaves room for a banner of `height` pixels, or nothing (logged) when
// the height is not a finite number from 0 up to, not including, the frame's height (a banner
// as tall as the frame would leave the game no room at all).
std::optional<float> bannerRatio(float height, const char* source) {
    const float frame = CurscreenSize.height;
    // Written as !(frame > 0) so that a NaN frame height is refused along with zero and negative
    // ones.
    if (!std::isfinite(height) || height < 0 || !(frame > 0) || height >= frame) {
        VE_LOGW(kTag, "%s banner height %g ignored (frame height %g)", source,
                static_cast<double>(height), static_cast<double>(frame));
        return std::nullopt;
    }
    // For example, a 120 pixel banner on a 1200 pixel frame gives 0.9.
    return 1.0f - height / frame;
}
}  // namespace

// A refused height leaves the current scale and saved ratio untouched.
void CommanBridge::onHostBannerHeight(float heightPixels) {
    if (std::optional<float> ratio = bannerRatio(heightPixels, "host")) {
        setViewScaleRatio(*ratio, BannerSource::Host);
    }
}

void CommanBridge::onBannerReceived(const std::string& name) {
    if (name != vp::host::kAdHome)
        return;
    // The name is copied into the job, since the caller's string may be gone when it runs.
    onGameThread([name] {
        CommanBridge* bridge = getInstance();
        bridge->adPlugin().show(name);
        std::optional<float> ratio = bannerRatio(bridge->adPlugin().getBannerHeight(name), "AdMob");
        // The host banner is hidden even when the height was refused, because the plug-in banner
        // has already been shown in its place.
        bridge->hideBannerAd();
        if (ratio)
            bridge->setViewScaleRatio(*ratio, BannerSource::AdMob);
    });
}

void CommanBridge::onBannerFailed(const std::string& name) {
    if (name != vp::host::kAdHome)
        return;
    // The host's banner stands in when the plug-in's home banner fails.
    onGameThread([] { getInstance()->loadBanner(); });
}

void CommanBridge::onFullScreenWillPresent(const std::string& name) {
    if (name != vp::host::kAdGameover)
        return;
    // Sound is muted while the full-screen ad covers the game; the dismissal below brings it back.
    onGameThread([] { getInstance()->volumeOff(); });
}

void CommanBridge::onFullScreenDismissed(const std::string& name) {
    if (name != vp::host::kAdGameover)
        return;
    // Closing the ad counts as a granted reward. Both steps run in one job, sound first.
    onGameThread([] {
        getInstance()->volumeOn();
        getInstance()->rewardAdSuccess();
    });
}
