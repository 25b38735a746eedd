// The bridge as the phone side sees it: the ad rotation with the rate request, rewards, the
// banner room of the game view, the host's callbacks from its own threads, the store page and
// review mail, and the plain host requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Layer.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "tests/support/CaseNames.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/StandInPopup.h"
#include "vp_settings.h"

namespace {

using vp::test::AdEvent;
using vp::test::FromThread;
using vp::test::GameHarness;

using vp::test::StandInPopup;

// Calls CommanBridge as the game does and plays the phone through GameHarness, then reads the
// outcome from the host calls recorded, the stored keys, the global flags and the running scene.
// takeHostCalls hands over the calls made since it was last taken and empties the list, so a test
// can compare exact lists; SetUp ends by dropping those of launch. Work a host callback asks for
// is done on the next frame, which is why frames or advance follows before a check. The scene is
// an empty one, and the rate popup comes from a factory that makes a StandInPopup.
class BridgeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        bridge = CommanBridge::getInstance();
        bridge->setReviewPopupFactory([] { return StandInPopup::create(); });
        // What the splash does 2.5 s after launch.
        bridge->initAdPlugin();
        bridge->loadAdPlugin();
        // A scene of the test's own, so no menu runs on its timers meanwhile.
        ve::Director::getInstance()->replaceScene(ve::Scene::create());
        // The director changes scenes at the next frame, so one is run before the tests look at
        // scene() or hold on to it.
        h.frames(1);
        h.takeHostCalls();
    }

    ve::Scene* scene() const { return ve::Director::getInstance()->getRunningScene(); }
    ve::Node* popup() const { return scene()->getChildByName("RatePopup"); }
    // 0 is no answer yet, 1 a granted reward, 2 a failed ad.
    int reward() const { return h.store().getIntegerForKey("isRecievedVideoAd"); }

    GameHarness h;
    CommanBridge* bridge = nullptr;
};

// --- The full-screen ad rotation and the rate request ---

const std::vector<std::string> kRotation = {"showApplovinFullAd", "showStartAppFullAd"};

struct RotationCase {
    int reviewCancel;
    std::vector<int> popupRequests;  // 1-based requests that show the rate popup
    // The fourth request finds the counter at 10 and sets it back: to 1 when the popup takes the
    // request, to 2 when ads are asked for and the request is counted as well.
    int countAfterFour;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RotationCase.
void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << "isReviewCancle " << c.reviewCancel << ", the rate popup at requests "
        << ::testing::PrintToString(c.popupRequests);
}

class RotationTable : public BridgeTest, public testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTable, RequestsOneToFourteen) {
    const RotationCase& c = GetParam();
    h.store().setIntegerForKey("isReviewCancle", c.reviewCancel);
    h.store().flush();
    EXPECT_EQ(bridge->getFullAdCount(), 7);
    for (int request = 1; request <= 14; ++request) {
        bridge->showFullAd();
        // showFullAd leaves 1 here and Full_AD_SHOW 0; a failure callback is answered differently
        // after the two, as RewardResults checks.
        EXPECT_EQ(isFullAdDisplay, 1);
        bool popupWanted = std::find(c.popupRequests.begin(), c.popupRequests.end(), request) !=
                           c.popupRequests.end();
        std::vector<std::string> calls = h.takeHostCalls();
        if (popupWanted) {
            EXPECT_TRUE(calls.empty()) << "request " << request;
            ASSERT_NE(popup(), nullptr) << "request " << request;
            EXPECT_EQ(popup()->getLocalZOrder(), 5000);
            bridge->Remove_ReviewPopUP();
            // Longer than the 0.3 s after which isReviewRunning falls back to 0, so the next
            // request starts with no popup pending.
            h.advance(0.5f);
        } else {
            // No network has an ad here, so the round runs to its end. AdMob has its turn too but
            // leaves no host call without an ad.
            EXPECT_EQ(calls, kRotation) << "request " << request;
            EXPECT_EQ(popup(), nullptr) << "request " << request;
        }
        if (request == 4) {
            EXPECT_EQ(bridge->getFullAdCount(), c.countAfterFour);
        }
    }
}

// With the flag at 0 the counter goes 7, 8, 9, 10, so request 4 finds 10, shows the popup and
// leaves 1; requests 5 to 13 raise it to 10 again and request 14 shows the next popup. With 1
// stored no popup comes.
INSTANTIATE_TEST_SUITE_P(Review, RotationTable,
                         testing::Values(RotationCase{0, {4, 14}, 1}, RotationCase{1, {}, 2}),
                         vp::test::PrintedName());

TEST_F(BridgeTest, ReviewDoneMakesEveryNinthRequestFindTheCounterAtTen) {
    h.store().setIntegerForKey("isReviewCancle", 1);
    std::vector<int> atTen;
    for (int request = 1; request <= 22; ++request) {
        if (bridge->getFullAdCount() == 10)
            atTen.push_back(request);
        bridge->showFullAd();
        EXPECT_EQ(h.takeHostCalls(), kRotation) << request;
    }
    // Starting from 7, the counter stands at 10 before request 4. That request leaves 2, eight
    // more bring it to 10 before request 13, and the same nine steps lead to 22.
    EXPECT_EQ(atTen, (std::vector<int>{4, 13, 22}));
}

TEST_F(BridgeTest, RotationStopsAtTheFirstNetworkThatShows) {
    // AppLovin shows: nothing else is asked.
    h.phone().host.setBooleanResult("showApplovinFullAd", true);
    bridge->showFullAd();
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"showApplovinFullAd"});
    EXPECT_TRUE(h.logged("Show Applovin FullAd"));
    EXPECT_FALSE(h.logged("Show AdMob FullAd 1"));

    // AppLovin has none, AdMob has one.
    h.phone().host.setBooleanResult("showApplovinFullAd", false);
    h.phone().ads.setAvailable("gameover", true);
    h.clearLogs();
    bridge->showFullAd();
    // StartApp is missing from the list: AdMob's turn comes before it, and an ad shown ends the
    // round.
    EXPECT_EQ(h.takeHostCalls(),
              (std::vector<std::string>{"showApplovinFullAd", "AdMob.show gameover"}));
    EXPECT_TRUE(h.logged("Show AdMob FullAd 1"));
    EXPECT_TRUE(h.logged("Show AdMob FullAd 2"));

    // The reward request: its own log line, and the counter is not touched.
    h.clearLogs();
    int count = bridge->getFullAdCount();
    bridge->Full_AD_SHOW();
    EXPECT_EQ(isFullAdDisplay, 0);
    EXPECT_EQ(bridge->getFullAdCount(), count);
    EXPECT_EQ(h.countLogs("Show AdMob FullAd"), 1u);
    EXPECT_EQ(h.takeHostCalls(),
              (std::vector<std::string>{"showApplovinFullAd", "AdMob.show gameover"}));
}

TEST_F(BridgeTest, MissingHostMethodsAreSkipped) {
    h.phone().host.setMissing("showApplovinFullAd");
    h.phone().host.setMissing("showStartAppFullAd");
    h.phone().host.setMissing("showExitPop");
    bridge->showFullAd();
    bridge->showExitDialog();
    EXPECT_TRUE(h.takeHostCalls().empty());
    EXPECT_FALSE(h.logged("Show Applovin FullAd"));
    // The AdMob line is written although no ad is ready, which shows that the round went on past
    // the missing method.
    EXPECT_TRUE(h.logged("Show AdMob FullAd 1"));
}

// --- The rate popup ---

TEST_F(BridgeTest, PopupIsNotShownOnceReviewIsDone) {
    h.store().setIntegerForKey("isReviewCancle", 1);
    bridge->showReviewPopUp();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(BridgeTest, RemovingThePopupClearsTheFlagAfterPointThreeSeconds) {
    bridge->showReviewPopUp();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(isReviewRunning, 1);
    bridge->Remove_ReviewPopUP();
    EXPECT_EQ(popup(), nullptr);
    // 0.25 s falls short of the 0.3 s delay and 0.35 s passes it, while the popup itself is gone
    // at once.
    h.advance(0.25f);
    EXPECT_EQ(isReviewRunning, 1);
    h.advance(0.1f);
    EXPECT_EQ(isReviewRunning, 0);

    // A scene change right after the removal does not keep the flag set.
    bridge->showReviewPopUp();
    bridge->Remove_ReviewPopUP();
    // A delay run by the old scene would be lost with it, and isReviewRunning would stay at 1.
    ve::Director::getInstance()->replaceScene(ve::Scene::create());
    h.advance(0.35f);
    EXPECT_EQ(isReviewRunning, 0);
}

struct OpenCase {
    // Doubles as the test's name through the last argument of the INSTANTIATE below, so it must be
    // unique and made of letters, digits and underscores.
    const char* what;
    bool mailOpens;
    bool storeOpens;
    bool contact;  // contactUs, else giveRate
    std::vector<std::string> attempts;
    // True where one address opened: the popup closes and the review is stored as done. Otherwise
    // the popup stays and the stored flag stays 0, so the player can try again.
    bool done;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.what;
}

class OpenTable : public BridgeTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTable, StorePageAndReviewMail) {
    const OpenCase& c = GetParam();
    // The harness asks whether to fail, so the wanted result is negated. Addresses that start with
    // "mailto:" follow mailOpens, others storeOpens.
    h.urls().setFailingWhen([&](const std::string& url) {
        return !(url.rfind("mailto:", 0) == 0 ? c.mailOpens : c.storeOpens);
    });
    bridge->showReviewPopUp();
    ASSERT_NE(popup(), nullptr);
    if (c.contact) {
        bridge->contactUs();
    } else {
        bridge->giveRate();
    }
    // The order counts: the mail comes first and the store page is tried only when the mail fails,
    // never the other way round.
    EXPECT_EQ(h.urls().attempts(), c.attempts);
    EXPECT_EQ(popup() == nullptr, c.done);
    EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), c.done ? 1 : 0);
    h.advance(0.5f);
    EXPECT_EQ(isReviewRunning, c.done ? 0 : 1);
}

const std::string kMail = std::string("mailto:to=") + vp::settings::kSupportEmail +
                          "?cc=&subject=Velvetpageant Review &body=Write us your valuable review";
const std::string kStore = vp::settings::kStorePage;

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTable,
    testing::Values(OpenCase{"rate_opens", true, true, false, {kStore}, true},
                    OpenCase{"rate_fails", true, false, false, {kStore}, false},
                    OpenCase{"mail_opens", true, true, true, {kMail}, true},
                    OpenCase{"mail_fails_store_opens", false, true, true, {kMail, kStore}, true},
                    OpenCase{"both_fail", false, false, true, {kMail, kStore}, false}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.what); });

// --- Rewards and volume ---

TEST_F(BridgeTest, RewardResults) {
    EXPECT_TRUE(h.hostCallback("rewardAdSuccessCallback"));
    h.frames(1);
    EXPECT_EQ(reward(), 1);

    // A failed reward request: the host tells the player, and 2 is stored.
    bridge->Full_AD_SHOW();
    // Drops the ad requests themselves, so that the list below holds only what the failure
    // callback caused.
    h.takeHostCalls();
    h.hostCallback("rewardAdFailedCallback");
    h.frames(1);
    EXPECT_EQ(reward(), 2);
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"Ads_No_Display"});

    // A failed ad of the phase map: no message.
    h.store().setIntegerForKey("isRecievedVideoAd", 0);
    bridge->showFullAd();
    h.takeHostCalls();
    h.hostCallback("rewardAdFailedCallback");
    h.frames(1);
    EXPECT_EQ(reward(), 2);
    EXPECT_TRUE(h.takeHostCalls().empty());

    // The AdMob ad being dismissed grants the reward, also after a phase-map request.
    h.store().setIntegerForKey("isRecievedVideoAd", 0);
    ASSERT_TRUE(h.adEvent(AdEvent::FullScreenDismissed, "gameover"));
    h.frames(1);
    EXPECT_EQ(reward(), 1);
    // A second store reads the file afresh, which shows that the reward was written to disk and
    // not just held in memory.
    ve::KeyValueStore reread;
    ASSERT_TRUE(reread.open(h.storePath()));
    EXPECT_EQ(reread.getIntegerForKey("isRecievedVideoAd"), 1);
}

TEST_F(BridgeTest, VolumeOffAndOn) {
    h.adEvent(AdEvent::FullScreenWillPresent, "gameover");
    h.frames(1);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);
    h.hostCallback("volumeOn");
    h.frames(1);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 1.0f);

    h.hostCallback("volumeOff");
    h.frames(1);
    // With isMusicOn at 0 the host's volumeOn leaves both volumes silent, effects included.
    isMusicOn = 0;
    h.hostCallback("volumeOn");
    h.frames(1);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);

    // Events of other ads are not ours.
    isMusicOn = 1;
    h.adEvent(AdEvent::FullScreenWillPresent, "home");
    h.frames(1);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);
}

// --- The banner room ---

TEST_F(BridgeTest, AdMobBannerSquashesTheRunningSceneAndEveryNextOne) {
    h.phone().ads.setBannerHeight("home", 96);
    ASSERT_TRUE(h.adEvent(AdEvent::BannerReceived, "home"));
    h.frames(1);
    // 1 - 96 / 1136 is about 0.915: the 96 units of banner leave 1040 of the frame's height to the
    // game.
    const float ratio = 1.0f - 96.0f / 1136.0f;
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), ratio);
    EXPECT_EQ(h.takeHostCalls(), (std::vector<std::string>{"AdMob.show home", "BannerUnLoad"}));

    // The running scene shrinks over 1 s.
    ve::Scene* first = scene();
    h.advance(0.5f);
    EXPECT_LT(first->getScaleY(), 1.0f);
    EXPECT_GT(first->getScaleY(), ratio);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1.0f);
    // 0.5 s and 0.55 s together pass the 1 s shrink, so the end value is reached.
    h.advance(0.55f);
    EXPECT_FLOAT_EQ(first->getScaleY(), ratio);

    // The next scene starts at that scale; the outgoing one is back at 1.
    first->retain();
    ve::Scene* next = ve::Scene::create();
    ve::Director::getInstance()->replaceScene(next);
    h.frames(1);
    EXPECT_EQ(scene(), next);
    EXPECT_FLOAT_EQ(next->getScaleY(), ratio);
    EXPECT_FLOAT_EQ(first->getScaleY(), 1.0f);
    // Matches the retain above. Without that pair the director could free the outgoing scene
    // before its scale is read.
    first->release();
}

TEST_F(BridgeTest, CallbackFromAnotherThreadWaitsForTheNextFrame) {
    ASSERT_TRUE(h.hostCallbackFloat("resetviewscale", 96, FromThread::Separate));
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
    h.frames(1);
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f - 96.0f / 1136.0f);

    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", FromThread::Separate));
    EXPECT_EQ(reward(), 0);
    h.frames(1);
    EXPECT_EQ(reward(), 1);

    ASSERT_TRUE(h.adEvent(AdEvent::BannerFailed, "home", FromThread::Separate));
    EXPECT_TRUE(h.takeHostCalls().empty());
    h.frames(1);
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"BannerLoad"});

    // Build settings are answered at once, on the caller's thread.
    EXPECT_EQ(h.hostCallbackString("initScaleVal", FromThread::Separate),
              std::string(vp::settings::kAppLovinSdkKey));
    // The caller waits for this string, so it cannot be put off to the next frame as the other
    // callbacks are.
    EXPECT_EQ(h.hostCallbackString("initStartApp"), std::string(vp::settings::kStartAppAppId));
}

TEST_F(BridgeTest, UnusableBannerHeightsAreIgnored) {
    // A banner as tall as the frame would leave the game no room: it is no height either.
    for (float height : {std::numeric_limits<float>::quiet_NaN(), -5.0f, 5000.0f,
                         std::numeric_limits<float>::infinity(), 1136.0f}) {
        // Cleared on each round so that the two lines counted below are this height's: one from
        // the host's callback, one from the AdMob event.
        h.clearLogs();
        h.hostCallbackFloat("resetviewscale", height);
        h.phone().ads.setBannerHeight("home", height);
        h.adEvent(AdEvent::BannerReceived, "home");
        h.advance(1.1f);
        EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f) << height;
        EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f) << height;
        EXPECT_EQ(h.countLogs("banner height"), 2u) << height;
    }
    // The edges of the range are heights.
    h.hostCallbackFloat("resetviewscale", 0);
    h.frames(1);
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f);
    h.hostCallbackFloat("resetviewscale", 1135);
    h.frames(1);
    // 1 - 1135 / 1136 is about 0.00088. Subtracting nearly equal floats loses digits, so an
    // absolute tolerance is used in place of EXPECT_FLOAT_EQ.
    EXPECT_NEAR(h.store().getFloatForKey("AdScaleRatio"), 1.0f / 1136, 1e-6);
    EXPECT_GT(h.store().getFloatForKey("AdScaleRatio"), 0.0f);
}

// A saved ratio outside (0, 1] is no banner room: the next scene keeps its full height.
class SavedRatioTable : public BridgeTest, public testing::WithParamInterface<float> {};

TEST_P(SavedRatioTable, NextSceneKeepsItsFullHeight) {
    // Written straight to the store, as a saved file could hold it, without the checks made on a
    // banner's height.
    h.store().setFloatForKey("AdScaleRatio", GetParam());
    ve::Director::getInstance()->replaceScene(ve::Scene::create());
    h.frames(1);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
}

std::string ratioName(const testing::TestParamInfo<float>& info) {
    // Indexed by position, so the names must keep the order and number of the values below. The
    // values themselves, such as -0.5, are no valid test names.
    const char* const names[] = {"Zero", "Negative", "AboveOne", "NotANumber"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Unusable, SavedRatioTable,
                         testing::Values(0.0f, -0.5f, 1.5f,
                                         std::numeric_limits<float>::quiet_NaN()),
                         ratioName);

TEST_F(BridgeTest, SavedRatioWithinRangeSquashesTheNextScene) {
    h.store().setFloatForKey("AdScaleRatio", 0.25f);
    ve::Director::getInstance()->replaceScene(ve::Scene::create());
    h.frames(1);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.25f);
}

TEST_F(BridgeTest, HostBannerGivesWayToAdMob) {
    h.phone().ads.setAvailable("home", true);
    // While AdMob has a banner ready the host's height makes no room; the host is told to take its
    // banner down instead.
    h.hostCallbackFloat("resetviewscale", 96);
    h.frames(1);
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f);
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"BannerUnLoad"});
    // Ratio 1.0 is not below 0.99: nothing at all.
    h.hostCallback("resetviewscale1");
    h.frames(1);
    EXPECT_TRUE(h.takeHostCalls().empty());

    // Without the AdMob banner the host's banner gets its room, and "resetviewscale1" gives it
    // back.
    h.phone().ads.setAvailable("home", false);
    h.hostCallbackFloat("resetviewscale", 96);
    h.advance(1.1f);
    EXPECT_LT(scene()->getScaleY(), 1.0f);
    // The ratio is now about 0.915, below the 0.99 limit, so this call acts and the scene grows
    // back.
    h.hostCallback("resetviewscale1");
    h.advance(1.1f);
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
}

// --- Plain requests ---

TEST_F(BridgeTest, HostRequests) {
    // SetUp made these two calls already but dropped what they caused, so they are repeated to be
    // checked.
    bridge->initAdPlugin();
    bridge->loadAdPlugin();
    bridge->showLoadingBar();
    bridge->openShareSheet("/data/Saved_Image.png");
    bridge->showExitDialog();
    bridge->hideBannerAd();
    bridge->loadBanner();
    bridge->Ads_No_Display();
    EXPECT_EQ(h.takeHostCalls(),
              (std::vector<std::string>{"AdMob.init", "AdMob.setListener", "AdMob.cache gameover",
                                        "AdMob.cache home", "showLoadingBar",
                                        "sharePhoto /data/Saved_Image.png", "showExitPop",
                                        "BannerUnLoad", "BannerLoad", "Ads_No_Display"}));
    // Set by hand as if a share were under way. The callback from another thread must leave it
    // until the next frame.
    isShareRunning = 1;
    h.hostCallback("saveShareCallback", FromThread::Separate);
    EXPECT_EQ(isShareRunning, 1);
    h.frames(1);
    EXPECT_EQ(isShareRunning, 0);
}

// Without the share sheet's call no "saveShareCallback" comes: the share must end at once, or
// sharing stays refused for the rest of the process.
TEST_F(BridgeTest, AShareTheHostCannotTakeEndsAtOnceAndTakesTheLoadingIndicatorDown) {
    h.phone().host.setMissing("sharePhoto");
    isShareRunning = 1;
    bridge->openShareSheet("/data/Saved_Image.png");
    EXPECT_EQ(isShareRunning, 0);
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"hideLoadingBar"});

    // A host without the indicator's hide call is skipped, as every missing method is.
    h.phone().host.setMissing("hideLoadingBar");
    isShareRunning = 1;
    bridge->openShareSheet("/data/Saved_Image.png");
    EXPECT_EQ(isShareRunning, 0);
    EXPECT_TRUE(h.takeHostCalls().empty());
}

TEST_F(BridgeTest, AShareTheHostTakesRunsUntilItsCallback) {
    isShareRunning = 1;
    bridge->openShareSheet("/data/Saved_Image.png");
    // Taking the request is not the end of the share; the flag waits for saveShareCallback, as
    // HostRequests shows.
    EXPECT_EQ(isShareRunning, 1);
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"sharePhoto /data/Saved_Image.png"});
}

}  // namespace
