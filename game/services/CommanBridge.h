// The one object through which the game talks to the phone side: the host activity (ads,
// banner, share sheet, exit dialog, loading indicator) and the AdMob plug-in, with the ad
// rotation and the rate request, the banner room of the game view, the reward result, the
// store page and review mail, and the native methods the host calls back.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "host/AdPlugin.h"
#include "host/HostActivity.h"
#include "host/HostMethods.h"
#include "host/NativeMethods.h"

class CommanBridge : public ve::Layer, public vp::host::AdListener {
public:
    // The process-wide instance, made on first use with fullAdCount 7; never destroyed.
    static CommanBridge* getInstance();

    // The phone side, not owned; null means the one installed in vp::host (HostServices).
    void setHost(vp::host::HostActivity* host);
    void setAdPlugin(vp::host::AdPlugin* plugin);
    vp::host::HostActivity& host() const;
    vp::host::AdPlugin& adPlugin() const;

    // Registers a handler for every native method of vp::host::kNativeMethods. Each handler
    // of the host's callbacks queues its work onto the game thread (CallbackQueue: bounded,
    // repeats merged, a frame's worth run per frame) and returns at once.
    void registerNativeMethods(vp::host::NativeMethods& table = vp::host::NativeMethods::shared());
    // Sets the director's scene-replacement hook that keeps the banner room.
    void installSceneReplaceHook();
    // The saved banner room "AdScaleRatio" as a vertical scale: the saved ratio when it is in
    // (0, 1], else 1 (a ratio of 0 or below, above 1 or not a number leaves no room).
    static float savedBannerScale();
    // Squashes `scene` vertically to the saved banner room when there is one (below 1): every
    // new scene, and a scene put back after being shown at full scale for a picture.
    static void applyBannerScale(ve::Node* scene);
    // Makes the rate popup (the menus' RatePopup, wired by the application at launch). Without
    // one, showReviewPopUp shows nothing.
    using PopupFactory = std::function<ve::Node*()>;
    void setReviewPopupFactory(PopupFactory factory) { popupFactory_ = std::move(factory); }

    // --- For the scenes ---
    void initAdPlugin();
    void loadAdPlugin();
    void showFullAd();
    void Full_AD_SHOW();
    void showReviewPopUp();
    void Remove_ReviewPopUP();
    void giveRate();
    void contactUs();
    // Hands the picture to the host's share sheet; when the host cannot take it (no
    // "sharePhoto", or no path) the share ends at once, as `shareCancelled`.
    void openShareSheet(const char* path);
    void showLoadingBar();
    // A share that ends before the share sheet (a failed capture, a host without a share
    // sheet): clears `isShareRunning` and takes the loading indicator down.
    void shareCancelled();
    void showExitDialog();

    // --- Internal (also the native methods' targets) ---
    void hideBannerAd();
    void loadBanner();
    void Ads_No_Display();
    void rewardAdSuccess();
    void rewardAdFailed();
    void volumeOff();
    void volumeOn();
    void shareDone();
    void resetViewScale();
    // Who reports a banner: the AdMob plug-in or the host's own (AppLovin) banner.
    enum class BannerSource { AdMob = 1, Host = 2 };
    void setViewScaleRatio(float ratio, BannerSource source);
    // The host's banner report: 1 - height / CurscreenSize.height, or ignored (with a log
    // line) unless the height is a finite number in [0, CurscreenSize.height).
    void onHostBannerHeight(float heightPixels);

    // AdMob plug-in events (may arrive on any thread: queued onto the game thread).
    void onBannerReceived(const std::string& name) override;
    void onBannerFailed(const std::string& name) override;
    void onFullScreenWillPresent(const std::string& name) override;
    void onFullScreenDismissed(const std::string& name) override;

    int getFullAdCount() const { return fullAdCount; }
    // A fresh process's state: fullAdCount 7, the installed host and plug-in, no popup
    // factory (tests).
    void resetForNewProcess();

    // Node name and z-order of the rate popup on the running scene.
    static constexpr const char* kRatePopupName = "RatePopup";
    static constexpr int kRatePopupZ = 5000;

private:
    CommanBridge() = default;
    // The full-screen ad attempt: AppLovin, then AdMob "gameover", then StartApp.
    void runRotation(const char* admobLine, const char* admobShownLine);
    bool callHostVoid(const vp::host::HostMethod& method);
    // Opens an address through the application object; false when it could not.
    static bool openUrl(const std::string& url);
    void markReviewDone();

    int fullAdCount = 7;
    vp::host::HostActivity* host_ = nullptr;
    vp::host::AdPlugin* plugin_ = nullptr;
    PopupFactory popupFactory_;
};
