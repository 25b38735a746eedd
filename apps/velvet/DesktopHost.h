// The phone side on a desktop: what the simulated host activity and AdMob plug-in do when the
// game calls them. Full-screen ads show an "Advertisement" overlay for 2 s and are then answered
// as --ads says; the share sheet copies the picture into DATA_DIR/shared/ and reports done after
// 1 s, with the loading indicator shown until then (or until the game takes it down); the exit
// dialog asks in an overlay; the AdMob banner reports the configured height once loaded; store
// pages and the review e-mail are printed (and, in a window, opened when the player asks). Time is
// the game's virtual clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "apps/velvet/Options.h"
#include "host/sim/SimulatedPhone.h"

namespace velvet {

class Overlay;

class DesktopHost {
public:
    static constexpr float kAdSeconds = 2.0f;
    static constexpr float kShareSeconds = 1.0f;
    static constexpr float kBannerLoadSeconds = 1.0f;
    static constexpr float kToastSeconds = 2.0f;

    struct Config {
        AdAnswer ads = AdAnswer::Reward;
        float bannerHeight = 0;  // 0: the plug-in never gets a banner
        std::string dataDir;     // ends in '/'
        bool window = false;     // links may be opened in the browser
    };

    // Sets the handlers of `phone`'s host and plug-in and the application's URL opener.
    DesktopHost(vp::host::SimulatedPhone& phone, Overlay& overlay, Config config);
    // Removes them.
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Advances the host's clock by one frame; due answers are delivered from another thread,
    // as a phone's UI thread would.
    void tick(float dt);

    // The host's report that sharing ended (from the script's `fire share-done` too): the
    // loading indicator goes.
    void shareReported();
    // Set by the exit dialog's Exit (or the back key on it).
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

private:
    void onHostCall(const vp::host::HostCall& call);
    void onPluginCall(const vp::host::HostCall& call);
    bool openUrl(const std::string& url);
    void after(float seconds, std::function<void()> work);

    void showAd();
    void showExitDialog();
    void showLoading();
    void showToast(const std::string& text);
    void showBanner(float height);
    void showLinkPrompt(const std::string& url);
    void sharePhoto(const std::string& path);
    void launchBrowser(const std::string& url);

    vp::host::SimulatedPhone& phone_;
    Overlay& overlay_;
    Config config_;
    bool quitRequested_ = false;

    struct Timer {
        double due;
        uint64_t order;
        std::function<void()> work;
    };
    std::vector<Timer> timers_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<int> browsers_;  // launched browser processes, reaped as they end
};

}  // namespace velvet
