// The desktop phone side: ads answered after their overlay as --ads says, the share sheet's copy
// and report, the exit dialog, the banner, the no-ad toast, links, and the overlay's input rules.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "apps/velvet/DesktopHost.h"
#include "apps/velvet/Overlay.h"
#include "engine/base/Ref.h"
#include "engine/core/Application.h"
#include "host/HostMethods.h"
#include "host/NativeMethods.h"
#include "host/sim/SimulatedPhone.h"

namespace {

namespace fs = std::filesystem;
using velvet::AdAnswer;
using velvet::DesktopHost;
using velvet::Overlay;

// The host's clock moves by this much per tick, so the frame counts in the tests read as time: 60
// make one second and 120 make two.
constexpr float kFrame = 1.0f / 60.0f;

// Makes a folder of its own for a test, so runs cannot see one another's files. The result ends in
// a slash because the tests append file names directly, and it is empty when the folder could not
// be made.
std::string tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velvet-host-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer, and one
    // that ends in a zero byte, which the copied range does not include.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    return std::string(buffer.data()) + "/";
}

// The smallest application that can be made. Its openURL() is the route by which a link reaches
// the host under test.
class AppForUrls : public ve::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

class DesktopHostTest : public ::testing::Test {
protected:
    // Puts a recorder behind each callback without arguments, so a test can check the exact list
    // of what the phone side reported, unexpected callbacks included. The name is captured by
    // value, as the handler outlives the loop's string.
    void SetUp() override {
        dataDir_ = tempFolder();
        ASSERT_FALSE(dataDir_.empty());
        for (const vp::host::NativeMethodInfo& info : vp::host::kNativeMethods) {
            std::string name(info.name);
            if (info.kind == vp::host::NativeKind::NoArguments)
                natives_.setVoidHandler(name, [this, name] { heard(name); });
        }
    }
    // The host goes first because it was built with a reference to the overlay. The folder goes
    // last, once nothing is left that might write to it, and the error_code form keeps a failed
    // removal from throwing.
    void TearDown() override {
        host_.reset();
        overlay_.reset();
        ve::AutoreleasePool::instance().drain();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    // A test calls this itself, since the settings differ from case to case. The overlay is made
    // first because the host takes a reference to it. To start a second time, reset host_
    // beforehand, or the old host is left for a moment with an overlay that is gone.
    void start(AdAnswer ads, float banner = 0, bool window = false) {
        overlay_ = std::make_unique<Overlay>();
        host_ = std::make_unique<DesktopHost>(phone_, *overlay_,
                                              DesktopHost::Config{ads, banner, dataDir_, window});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            host_->tick(kFrame);
    }
    // The optional is passed on as it is, so that a test can tell a call without an answer from
    // one answered false.
    std::optional<bool> callBoolean(const vp::host::HostMethod& m) {
        return phone_.host.callStaticBoolean(phone_.host.classPath(), m);
    }
    bool callVoid(const vp::host::HostMethod& m) {
        return phone_.host.callStaticVoid(phone_.host.classPath(), m);
    }
    // Press and release at the same point. Tests for a press that ends elsewhere call the overlay
    // directly.
    void tapAt(ve::Vec2 p) {
        overlay_->touchBegan(p);
        overlay_->touchEnded(p);
    }
    // The lock lets callbacks be recorded on one thread while a test reads them on another.
    // callbacks() hands out a copy for the same reason.
    void heard(const std::string& name) {
        std::lock_guard lock(mutex_);
        callbacks_.push_back(name);
    }
    std::vector<std::string> callbacks() {
        std::lock_guard lock(mutex_);
        return callbacks_;
    }

    std::string dataDir_;
    // Must stay declared before phone_: members are built in the order of declaration, and phone_
    // takes this one in its initializer.
    vp::host::NativeMethods natives_;
    vp::host::SimulatedPhone phone_{natives_};
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<DesktopHost> host_;
    std::mutex mutex_;
    std::vector<std::string> callbacks_;
};

struct AdCase {
    AdAnswer answer;
    bool shown;
    const char* callback;  // after 2 s of the overlay, or at once when nothing shows
};

void PrintTo(const AdCase& c, std::ostream* os) {
    *os << (c.shown ? "an ad shown, then " : "no ad, at once ") << c.callback;
}

// Supplies the suffix of the generated test names. gtest allows just letters, digits and
// underscores there, so the printed sentence of PrintTo would not do.
std::string answerName(AdAnswer answer) {
    switch (answer) {
        case AdAnswer::Reward:
            return "Reward";
        case AdAnswer::Fail:
            return "Fail";
        case AdAnswer::None:
            return "None";
    }
    return "?";
}

class DesktopHostAds : public DesktopHostTest, public ::testing::WithParamInterface<AdCase> {};

// Takes both paths: an ad that covers the screen for 2 s and is then answered, and no ad, where
// the failure comes without a single frame being run.
TEST_P(DesktopHostAds, AFullScreenAdIsAnsweredAfterItsOverlay) {
    const AdCase& c = GetParam();
    start(c.answer);
    std::optional<bool> shown = callBoolean(vp::host::kShowApplovinFullAd);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, c.shown);
    if (!c.shown) {
        // The rotation goes on to StartApp, the last network: with no ads it fails at once.
        EXPECT_FALSE(overlay_->isShown("ad"));
        // The list is compared after both networks were asked, so it shows one failure for the
        // whole round and not one per network.
        callBoolean(vp::host::kShowStartAppFullAd);
        EXPECT_FALSE(overlay_->isShown("ad"));
        EXPECT_EQ(callbacks(), std::vector<std::string>{c.callback});
        return;
    }
    EXPECT_TRUE(overlay_->isShown("ad"));
    EXPECT_TRUE(overlay_->hasModal());
    // One frame short of 2 s: 119 / 60 is about 1.98 s. The overlay must still be up and nothing
    // reported, and the next frame brings both changes together.
    frames(119);
    EXPECT_TRUE(overlay_->isShown("ad"));
    EXPECT_TRUE(callbacks().empty());
    frames(1);
    EXPECT_FALSE(overlay_->isShown("ad"));
    EXPECT_EQ(callbacks(), std::vector<std::string>{c.callback});
    frames(240);
    EXPECT_EQ(callbacks().size(), 1u) << "answered once";
}

// Reward and Fail look the same on screen and differ in the callback alone. None reports the same
// failure as Fail, but without an overlay.
INSTANTIATE_TEST_SUITE_P(Answers, DesktopHostAds,
                         ::testing::Values(AdCase{AdAnswer::Reward, true,
                                                  "rewardAdSuccessCallback"},
                                           AdCase{AdAnswer::Fail, true, "rewardAdFailedCallback"},
                                           AdCase{AdAnswer::None, false, "rewardAdFailedCallback"}),
                         [](const auto& info) { return answerName(info.param.answer); });

// The return values say who gets the input: true means the overlay has used it up, false passes it
// on to the game. The touches lie near a corner, to show that the whole frame is covered.
TEST_F(DesktopHostTest, TheAdOverlayTakesEveryTouchAndTheBackKey) {
    start(AdAnswer::Reward);
    EXPECT_FALSE(overlay_->touchBegan({320, 568})) << "nothing shown: the game gets the touch";
    overlay_->touchEnded({320, 568});
    callBoolean(vp::host::kShowApplovinFullAd);
    EXPECT_TRUE(overlay_->touchBegan({10, 10}));
    EXPECT_TRUE(overlay_->touchMoved({20, 20}));
    EXPECT_TRUE(overlay_->touchEnded({20, 20}));
    // The back key is swallowed without closing the ad or quitting, unlike on the exit dialog,
    // where it quits.
    EXPECT_TRUE(overlay_->backKey());
    EXPECT_FALSE(host_->quitRequested());
    frames(120);
    EXPECT_FALSE(overlay_->backKey());
}

TEST_F(DesktopHostTest, TheShareSheetCopiesThePictureAndReportsDoneAfterASecond) {
    start(AdAnswer::Reward);
    std::string picture = dataDir_ + "Saved_Image.png";
    {
        // The inner scope closes the stream, so the bytes are on disk before the host copies the
        // file.
        std::ofstream out(picture, std::ios::binary);
        out << "picture bytes";
    }
    ASSERT_TRUE(callVoid(vp::host::kShowLoadingBar));
    EXPECT_TRUE(overlay_->isShown("loading"));
    EXPECT_FALSE(overlay_->hasModal()) << "a share that never comes must not lock the game";
    ASSERT_TRUE(
        phone_.host.callStaticVoidString(phone_.host.classPath(), vp::host::kSharePhoto, picture));
    // Read before a single frame has run, so the copy must be made within the call; what takes a
    // second is the report.
    std::ifstream copy(dataDir_ + "shared/Saved_Image.png", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The iterators read raw bytes, so spaces and line ends survive.
    std::string bytes((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "picture bytes");
    frames(59);
    EXPECT_TRUE(callbacks().empty());
    EXPECT_TRUE(overlay_->isShown("loading"));
    frames(1);
    EXPECT_EQ(callbacks(), std::vector<std::string>{"saveShareCallback"});
    EXPECT_FALSE(overlay_->isShown("loading"));
}

// The path the game takes when its capture fails: the indicator is shown and taken down again
// without a picture being handed over. The 120 frames are twice the time a report would need.
TEST_F(DesktopHostTest, TheGameTakesTheLoadingIndicatorDownWhenAShareEndsEarly) {
    start(AdAnswer::Reward);
    ASSERT_TRUE(callVoid(vp::host::kShowLoadingBar));
    EXPECT_TRUE(overlay_->isShown("loading"));
    ASSERT_TRUE(callVoid(vp::host::kHideLoadingBar));
    EXPECT_FALSE(overlay_->isShown("loading"));
    frames(120);
    EXPECT_TRUE(callbacks().empty()) << "no share was made, so none is reported";
}

// The game refuses to share again until this callback arrives, so it has to come even when there
// was nothing to copy; otherwise one missing file would block sharing from then on.
TEST_F(DesktopHostTest, AShareOfAMissingPictureIsStillReportedDone) {
    start(AdAnswer::Reward);
    phone_.host.callStaticVoidString(phone_.host.classPath(), vp::host::kSharePhoto,
                                     dataDir_ + "nothing.png");
    frames(60);
    EXPECT_EQ(callbacks(), std::vector<std::string>{"saveShareCallback"});
    EXPECT_FALSE(fs::exists(dataDir_ + "shared/nothing.png"));
}

TEST_F(DesktopHostTest, TheExitDialogQuitsOnExitOrTheBackKeyAndStaysOnStay) {
    start(AdAnswer::Reward);
    // The two buttons lie at equal distances from the middle of the frame, 320 - 115 and 320 +
    // 115. The third point is well above them.
    const ve::Vec2 stay{205, 488}, exitButton{435, 488}, outside{320, 900};

    ASSERT_TRUE(callVoid(vp::host::kShowExitPop));
    EXPECT_TRUE(overlay_->isShown("exit"));
    tapAt(outside);
    EXPECT_TRUE(overlay_->isShown("exit")) << "a tap beside the buttons does nothing";
    // A press on Exit that ends elsewhere is no tap.
    overlay_->touchBegan(exitButton);
    overlay_->touchEnded(outside);
    EXPECT_FALSE(host_->quitRequested());
    tapAt(stay);
    EXPECT_FALSE(overlay_->isShown("exit"));
    EXPECT_FALSE(host_->quitRequested());

    // The dialog is asked for again, as Stay has closed it. This also shows that staying once does
    // not stop a later exit.
    callVoid(vp::host::kShowExitPop);
    tapAt(exitButton);
    EXPECT_TRUE(host_->quitRequested());
}

TEST_F(DesktopHostTest, TheBackKeyOnTheExitDialogQuits) {
    start(AdAnswer::Reward);
    callVoid(vp::host::kShowExitPop);
    EXPECT_TRUE(overlay_->backKey());
    EXPECT_TRUE(host_->quitRequested());
}

// A toast is not modal, so the game keeps its input while the message is up.
TEST_F(DesktopHostTest, NoAdShowsAToastForTwoSeconds) {
    start(AdAnswer::Reward);
    callVoid(vp::host::kAdsNoDisplay);
    EXPECT_TRUE(overlay_->isShown("toast"));
    EXPECT_FALSE(overlay_->hasModal());
    frames(120);
    EXPECT_FALSE(overlay_->isShown("toast"));
}

// Writes each event down as one string of what happened and to which ad, so a test can compare the
// whole sequence at once.
class RecordingListener : public vp::host::AdListener {
public:
    void onBannerReceived(const std::string& name) override { add("received " + name); }
    void onBannerFailed(const std::string& name) override { add("failed " + name); }
    void onFullScreenWillPresent(const std::string& name) override { add("present " + name); }
    void onFullScreenDismissed(const std::string& name) override { add("dismissed " + name); }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex);
        return list;
    }

private:
    void add(std::string e) {
        std::lock_guard lock(mutex);
        list.push_back(std::move(e));
    }
    std::mutex mutex;
    std::vector<std::string> list;
};

// Both ads are cached, but the banner comes for "home" alone. It is not available straight after
// the call; the second of frames that follows brings it and the listener's event.
TEST_F(DesktopHostTest, TheBannerReportsItsHeightOnceLoadedAndShowsWhenAsked) {
    start(AdAnswer::Reward, 96);
    RecordingListener listener;
    phone_.ads.setListener(&listener);
    phone_.ads.cache("gameover");
    phone_.ads.cache("home");
    EXPECT_FALSE(phone_.ads.isAvailable("home"));
    frames(60);
    EXPECT_EQ(listener.events(), std::vector<std::string>{"received home"});
    EXPECT_TRUE(phone_.ads.isAvailable("home"));
    EXPECT_FALSE(phone_.ads.isAvailable("gameover"));
    EXPECT_EQ(phone_.ads.getBannerHeight("home"), 96);

    phone_.ads.show("home");
    EXPECT_TRUE(overlay_->isShown("banner"));
    // The touch lies within 96 of the frame's edge while a banner of that height is shown, and
    // still goes to the game.
    EXPECT_FALSE(overlay_->touchBegan({320, 40})) << "the banner takes no touch";
    overlay_->touchEnded({320, 40});
    phone_.ads.hide("home");
    EXPECT_FALSE(overlay_->isShown("banner"));
    // The listener is a local of the test, while phone_ lives on into TearDown, so it must be
    // taken out before it goes out of scope.
    phone_.ads.setListener(nullptr);
}

// The heights are set on the plugin directly, past the host's own setting. The limit is sharp:
// 1136, the full height of the frame, is refused, and 1135 is still drawn. A negative height is
// refused too.
TEST_F(DesktopHostTest, ABannerThatDoesNotFitTheFrameIsNotDrawn) {
    start(AdAnswer::Reward);
    for (float height : {1136.0f, 2000.0f, -4.0f}) {
        phone_.ads.setBannerHeight("home", height);
        phone_.ads.show("home");
        EXPECT_FALSE(overlay_->isShown("banner")) << height;
    }
    phone_.ads.setBannerHeight("home", 1135);
    phone_.ads.show("home");
    EXPECT_TRUE(overlay_->isShown("banner"));
}

TEST_F(DesktopHostTest, WithoutABannerHeightThePluginNeverGetsOne) {
    start(AdAnswer::Reward, 0);
    RecordingListener listener;
    phone_.ads.setListener(&listener);
    phone_.ads.cache("home");
    // Ten seconds, where a banner with a height arrives within one.
    frames(600);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_FALSE(phone_.ads.isAvailable("home"));
    phone_.ads.setListener(nullptr);
}

// Whether a link was accepted and whether a prompt appears are separate matters: openURL() returns
// true in both modes, but only the windowed host asks on screen.
TEST_F(DesktopHostTest, LinksArePrintedAndRecordedAndPromptedOnlyInAWindow) {
    AppForUrls app;
    start(AdAnswer::Reward, 0, /*window=*/false);
    EXPECT_TRUE(app.openURL("market://details?id=x"));
    EXPECT_FALSE(overlay_->isShown("link"));
    std::vector<std::string> lines = phone_.log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "openURL market://details?id=x");

    // Needed before the second start(). An assignment would build the new host first and destroy
    // the old one after it, and the link opener goes when a host goes.
    host_.reset();
    start(AdAnswer::Reward, 0, /*window=*/true);
    EXPECT_TRUE(app.openURL("mailto:to=a@b"));
    EXPECT_TRUE(overlay_->isShown("link"));
    EXPECT_TRUE(overlay_->backKey());
    EXPECT_FALSE(overlay_->isShown("link")) << "back cancels; nothing is launched";
    host_.reset();
    EXPECT_FALSE(app.openURL("market://x")) << "the opener goes with the host";
}

}  // namespace
