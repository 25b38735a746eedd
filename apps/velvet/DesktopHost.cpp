// DesktopHost: the simulated host's and plug-in's answers, their overlays and their timers.
#include "apps/velvet/DesktopHost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "apps/velvet/FrameOutput.h"
#include "apps/velvet/Overlay.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "host/HostMethods.h"

// Plays the phone around the game on a desktop or in a web page: ads, the exit question, the
// loading bar, toasts, sharing, a banner and links. The constructor hooks the host methods, the ad
// plug-in and the URL opener; calls arrive through those hooks, show a panel in the overlay and,
// where the game waits for a later answer, set a timer. tick moves the clock and must be called
// regularly, as the delayed answers leave only from its due timers. The destructor takes the hooks
// out again.
extern char** environ;

namespace velvet {

namespace {

constexpr const char* kTag = "velvet";
namespace fs = std::filesystem;

// Panel ids.
constexpr const char* kAdPanel = "ad";
constexpr const char* kExitPanel = "exit";
constexpr const char* kLoadingPanel = "loading";
constexpr const char* kToastPanel = "toast";
constexpr const char* kBannerPanel = "banner";
constexpr const char* kLinkPanel = "link";

const ve::Color3B kDark{40, 24, 48};
const ve::Color3B kWhite{255, 255, 255};

// A string view does not turn into a std::string by itself, so the names given to the plug-in go
// through this.
std::string str(std::string_view s) {
    return std::string(s);
}

// An address in lines of at most `width` characters (addresses have no spaces to wrap at).
std::string broken(const std::string& text, size_t width) {
    // 100 characters at width 40 give lines of 40, 40 and 20 with two breaks between them, and an
    // empty text stays empty. `width` must be above 0, or the loop would not advance.
    std::string out;
    for (size_t i = 0; i < text.size(); i += width) {
        if (i)
            out += '\n';
        out += text.substr(i, width);
    }
    return out;
}

}  // namespace

DesktopHost::DesktopHost(vp::host::SimulatedPhone& phone, Overlay& overlay, Config config)
    : phone_(phone), overlay_(overlay), config_(std::move(config)) {
    // The immediate true or false of both full-screen ad methods is fixed here once; the later
    // result of an ad comes from showAd.
    bool answers = config_.ads != AdAnswer::None;
    phone_.host.setBooleanResult(vp::host::kShowApplovinFullAd.name, answers);
    phone_.host.setBooleanResult(vp::host::kShowStartAppFullAd.name, answers);
    // Every host method gets the same handler, which picks by name and lets a method without a
    // branch pass with no effect.
    for (const vp::host::HostMethod& method : vp::host::kHostMethods)
        phone_.host.setHandler(method.name,
                               [this](const vp::host::HostCall& call) { onHostCall(call); });
    phone_.ads.setHandler([this](const vp::host::HostCall& call) { onPluginCall(call); });
    ve::Application::setUrlOpener([this](const std::string& url) { return openUrl(url); });
}

// The hooks hold `this`, so each is emptied before the object goes; a later call would otherwise
// run on a dead object.
DesktopHost::~DesktopHost() {
    for (const vp::host::HostMethod& method : vp::host::kHostMethods)
        phone_.host.setHandler(method.name, {});
    phone_.ads.setHandler({});
    ve::Application::setUrlOpener({});
    // WNOHANG collects the browsers that have ended and does not wait for one still open, so
    // quitting is not held up.
    for (int pid : browsers_)
        ::waitpid(pid, nullptr, WNOHANG);
}

// Queues work on the host's own clock, which moves only in tick. The running number keeps the
// order of setting for timers that fall due at the same moment.
void DesktopHost::after(float seconds, std::function<void()> work) {
    timers_.push_back(Timer{now_ + seconds, nextOrder_++, std::move(work)});
}

void DesktopHost::tick(float dt) {
    now_ += dt;
    // Due timers in the order they fall due (then as set); work may set new ones.
    for (;;) {
        // Searches afresh on each round, since the work just run may have added timers; one added
        // with no delay is due in this same tick.
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // The small allowance catches a clock that rounding leaves a hair short: a timer due
            // at 2.0 runs with the clock at 1.99995, not a frame later.
            if (it->due > now_ + 1e-4)
                continue;
            // The earliest wins, and among equals the one set first: due times 1.0 (order 3), 0.5
            // (order 4) and 1.0 (order 2) run as orders 4, 2, 3.
            if (due == timers_.end() || it->due < due->due ||
                (it->due == due->due && it->order < due->order))
                due = it;
        }
        if (due == timers_.end())
            break;
        // Taken out and erased before it runs, because the work may call after, which can move the
        // stored timers and leave `due` invalid.
        std::function<void()> work = std::move(due->work);
        timers_.erase(due);
        work();
    }
    // waitpid gives 0 for a child that still runs. Its pid once it has ended, or -1 on an error,
    // drops it from the list; the same call clears the ended process from the system.
    browsers_.erase(std::remove_if(browsers_.begin(), browsers_.end(),
                                   [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                    browsers_.end());
}

// --- Host activity ---

void DesktopHost::onHostCall(const vp::host::HostCall& call) {
    const std::string& m = call.method;
    if (m == vp::host::kShowApplovinFullAd.name) {
        // With ads set to None nothing more happens here: the false set in the constructor is the
        // whole answer.
        if (config_.ads != AdAnswer::None)
            showAd();
    } else if (m == vp::host::kShowStartAppFullAd.name) {
        // The last network of the rotation: with no ads at all the request fails here.
        if (config_.ads == AdAnswer::None) {
            // Sent at once, without a panel or a timer, since no ad will be shown that could
            // answer later.
            phone_.host.callNative("rewardAdFailedCallback", vp::host::FromThread::Separate);
        } else {
            showAd();
        }
    } else if (m == vp::host::kShowExitPop.name) {
        showExitDialog();
    } else if (m == vp::host::kShowLoadingBar.name) {
        showLoading();
    } else if (m == vp::host::kHideLoadingBar.name) {
        overlay_.hide(kLoadingPanel);
    } else if (m == vp::host::kSharePhoto.name) {
        // A call without an argument becomes an empty path, which sharePhoto logs as a failed copy
        // and still answers.
        sharePhoto(call.argument.value_or(""));
    } else if (m == vp::host::kAdsNoDisplay.name) {
        showToast("No video ad available");
    }
    // BannerLoad / BannerUnLoad: the desktop host has no banner of its own.
}

void DesktopHost::showAd() {
    if (overlay_.isShown(kAdPanel))
        return;  // one ad at a time; the one showing answers
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(0, 0, 640, 1136), ve::Color4B(30, 18, 44, 255)));
    node->addChild(Overlay::makeBox(ve::Rect(60, 420, 520, 300), ve::Color4B(70, 44, 96, 255)));
    node->addChild(Overlay::makeText("Advertisement", 56, kWhite, ve::Vec2(320, 610)));
    node->addChild(Overlay::makeText(
        config_.ads == AdAnswer::Reward ? "the reward follows" : "this ad will fail", 28,
        ve::Color3B(220, 200, 235), ve::Vec2(320, 520)));
    // Modal, with no buttons and no back action of its own; the timer below takes it down.
    overlay_.show(Overlay::Panel{kAdPanel, node, true, {}, {}});
    VE_LOGI(kTag, "simulated full-screen ad for %.0f s", kAdSeconds);
    // The panel is hidden before the answer goes out, so a new ad request made in reply does not
    // find the old ad showing and get dropped.
    after(kAdSeconds, [this] {
        overlay_.hide(kAdPanel);
        const char* answer =
            config_.ads == AdAnswer::Reward ? "rewardAdSuccessCallback" : "rewardAdFailedCallback";
        phone_.host.callNative(answer, vp::host::FromThread::Separate);
    });
}

void DesktopHost::showExitDialog() {
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(0, 0, 640, 1136), ve::Color4B(0, 0, 0, 150)));
    node->addChild(Overlay::makeBox(ve::Rect(80, 418, 480, 300), ve::Color4B(255, 244, 250, 255)));
    node->addChild(Overlay::makeText("Exit Velvet Pageant?", 34, kDark, ve::Vec2(320, 640)));
    Overlay::Panel panel{kExitPanel, node, true, {}, {}};
    // The button gets its place on `node`, and what addButton returns must also go into the
    // panel's list. Stay covers x 110 to 300 and Exit 340 to 530 in a box from 80 to 560: 30 free
    // at each side and 40 between.
    panel.buttons.push_back(Overlay::addButton(node, "Stay", ve::Rect(110, 448, 190, 80),
                                               ve::Color4B(200, 196, 204, 255), kDark,
                                               [this] { overlay_.hide(kExitPanel); }));
    panel.buttons.push_back(Overlay::addButton(node, "Exit", ve::Rect(340, 448, 190, 80),
                                               ve::Color4B(226, 84, 140, 255), kWhite,
                                               [this] { requestQuit(); }));
    // Back with this question open means Exit, the opposite of the link prompt, where back means
    // Cancel.
    panel.onBack = [this] { requestQuit(); };
    overlay_.show(std::move(panel));
}

// Reached from the game's own loading call and from sharePhoto; both use one panel id, so hiding
// it for either takes the same bar down.
void DesktopHost::showLoading() {
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(200, 520, 240, 96), ve::Color4B(0, 0, 0, 190)));
    node->addChild(Overlay::makeText("Loading...", 32, kWhite, ve::Vec2(320, 568)));
    // Not modal: a share whose picture never comes must not lock the game.
    overlay_.show(Overlay::Panel{kLoadingPanel, node, false, {}, {}});
}

void DesktopHost::showToast(const std::string& text) {
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(100, 150, 440, 80), ve::Color4B(0, 0, 0, 200)));
    node->addChild(Overlay::makeText(text, 28, kWhite, ve::Vec2(320, 190)));
    overlay_.show(Overlay::Panel{kToastPanel, node, false, {}, {}});
    after(kToastSeconds, [this] { overlay_.hide(kToastPanel); });
}

// Sharing here means a copy into the folder `shared` under the data folder. Only the file name is
// kept: a/b/pic.png lands as shared/pic.png, and a second pic.png replaces the first.
void DesktopHost::sharePhoto(const std::string& path) {
    showLoading();
    // File errors land in `ec` instead of being thrown, so a failed copy still reaches the timer
    // below.
    std::error_code ec;
    fs::path target = fs::path(config_.dataDir) / "shared";
    fs::create_directories(target, ec);
    if (!ec && !path.empty()) {
        target /= fs::path(path).filename();
        fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
    }
    // An empty path skips the copy and may leave `ec` clear, so it is tested separately, here and
    // for the message.
    if (ec || path.empty()) {
        VE_LOGW(kTag, "share sheet: cannot copy '%s': %s", path.c_str(),
                path.empty() ? "no path" : ec.message().c_str());
    } else {
        VE_LOGI(kTag, "share sheet: picture copied to %s", target.c_str());
#ifdef __EMSCRIPTEN__
        // In a page the player gets the picture: the browser's share sheet, or a download.
        if (config_.window)
            EM_ASM(
                {
                    if (Module.vpShare)
                        Module.vpShare(UTF8ToString($0));
                },
                target.c_str());
#endif
    }
    // Set after success and failure alike, so the loading bar comes down and the game gets its
    // callback either way.
    after(kShareSeconds, [this] {
        shareReported();
        phone_.host.callNative("saveShareCallback", vp::host::FromThread::Separate);
    });
}

void DesktopHost::shareReported() {
    overlay_.hide(kLoadingPanel);
}

// --- AdMob plug-in ---

void DesktopHost::onPluginCall(const vp::host::HostCall& call) {
    const std::string name = call.argument.value_or("");
    // Only the home ad is simulated; other names fall through without effect. A configured height
    // of 0 means no banner is on offer, so the cache request gets no event.
    if (call.method == "AdMob.cache" && name == vp::host::kAdHome && config_.bannerHeight > 0) {
        float height = config_.bannerHeight;
        // Height and availability are in place before the event fires, since a listener may show
        // the banner at once and the show branch reads the height back from the plug-in.
        after(kBannerLoadSeconds, [this, height] {
            phone_.ads.setBannerHeight(str(vp::host::kAdHome), height);
            phone_.ads.setAvailable(str(vp::host::kAdHome), true);
            phone_.ads.fire(vp::host::AdEvent::BannerReceived, str(vp::host::kAdHome),
                            vp::host::FromThread::Separate);
        });
    } else if (call.method == "AdMob.show" && name == vp::host::kAdHome) {
        showBanner(phone_.ads.getBannerHeight(name));
    } else if (call.method == "AdMob.hide" && name == vp::host::kAdHome) {
        overlay_.hide(kBannerPanel);
    }
}

void DesktopHost::showBanner(float height) {
    const float frame = static_cast<float>(FrameOutput::kHeight);
    // A refused height changes nothing on screen: a banner already showing stays as it was.
    if (!vp::host::bannerFits(height, frame)) {
        VE_LOGW(kTag, "a banner %g px high does not fit the %g px frame: not drawn",
                static_cast<double>(height), static_cast<double>(frame));
        return;
    }
    if (height == 0)
        return;
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(0, 0, 640, height), ve::Color4B(236, 236, 240, 255)));
    // The text shrinks with a low banner and stops growing at 28: a height of 40 gives 20, and 56
    // or more gives 28.
    node->addChild(Overlay::makeText("Banner ad", std::min(28.0f, height * 0.5f), kDark,
                                     ve::Vec2(320, height / 2)));
    overlay_.show(Overlay::Panel{kBannerPanel, node, false, {}, {}});
}

// --- Links ---

bool DesktopHost::openUrl(const std::string& url) {
    // Recorded and printed for every address, with a window or without. A browser starts only from
    // the Open button of the prompt.
    phone_.log.record("openURL", url);
    std::fprintf(stderr, "velvet: the game opens %s\n", url.c_str());
    if (config_.window)
        showLinkPrompt(url);
    // The game is told yes at once, because the player's choice in the prompt comes later.
    return true;
}

void DesktopHost::showLinkPrompt(const std::string& url) {
    ve::Node* node = ve::Node::create();
    node->addChild(Overlay::makeBox(ve::Rect(0, 0, 640, 1136), ve::Color4B(0, 0, 0, 150)));
    node->addChild(Overlay::makeBox(ve::Rect(50, 380, 540, 380), ve::Color4B(255, 244, 250, 255)));
    node->addChild(Overlay::makeText("Open in the browser?", 34, kDark, ve::Vec2(320, 700)));
    node->addChild(
        Overlay::makeText(broken(url, 40), 20, ve::Color3B(90, 70, 110), ve::Vec2(320, 580)));
    Overlay::Panel panel{kLinkPanel, node, true, {}, {}};
    panel.buttons.push_back(Overlay::addButton(node, "Cancel", ve::Rect(90, 410, 200, 80),
                                               ve::Color4B(200, 196, 204, 255), kDark,
                                               [this] { overlay_.hide(kLinkPanel); }));
    // `url` is copied into the action, as the string behind the reference may be gone when the
    // button is pressed.
    panel.buttons.push_back(Overlay::addButton(node, "Open", ve::Rect(350, 410, 200, 80),
                                               ve::Color4B(226, 84, 140, 255), kWhite, [this, url] {
                                                   overlay_.hide(kLinkPanel);
                                                   launchBrowser(url);
                                               }));
    panel.onBack = [this] { overlay_.hide(kLinkPanel); };
    overlay_.show(std::move(panel));
}

void DesktopHost::launchBrowser(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // In a page: a new tab (the tap on Open is the user's gesture the browser asks for).
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    // argv needs writable char pointers and a null at its end, hence the named string and the
    // cast. The address goes as one argument with no shell between, so an & or a space in it does
    // not split it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Finds the program on PATH and hands on this process's environment. The error is the return
    // value, not errno, and 0 says only that the process was started, not that a page opened.
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        VE_LOGW(kTag, "cannot start xdg-open for %s", url.c_str());
        return;
    }
    // Kept so tick can collect the process when it ends; without that it would linger as a zombie.
    browsers_.push_back(pid);
#endif
}

}  // namespace velvet
