// Locked variants: the 30 s countdown on the Apply button, the blocked scene while it runs, the
// reward ad and its polling, unlocking for good, the failure path, and leaving mid-countdown or
// mid-poll (nothing outlives the scene, isPoppupOpen included).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/widgets/MenuItem.h"
#include "game/services/CommanBridge.h"
#include "game/services/SettingPanel.h"
#include "tests/game/dressup_photo/DressupSteps.h"

namespace {

using namespace dressup_test;

constexpr int kCat = 3;     // on the first page
constexpr int kLocked = 1;  // odd variants start locked

class Locks : public testing::Test {
protected:
    void SetUp() override {
        view = openDressup(h);
        ASSERT_NE(view, nullptr);
        previewLocked();
    }
    void previewLocked(int j = kLocked) {
        toCategory(h, view, kCat);
        tapThumbnail(h, view, j);
    }
    // The first Apply tap on a locked preview: the countdown starts.
    void startCountdown() {
        ASSERT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagLocked);
        tapApply(h, view);
        ASSERT_TRUE(view->isCountdownRunning());
    }
    int rewardKey() const { return h.store().getIntegerForKey(saved_keys::kRewardAd); }
    bool savedFree(int j = kLocked) const {
        return h.store().getBoolForKey(saved_keys::dressupUnlocked(kCat, j));
    }
    size_t adRequests() {
        size_t n = 0;
        for (const std::string& call : h.takeHostCalls())
            n += call == "showApplovinFullAd";
        return n;
    }
    bool unlockedOnScreen(int j = kLocked) const {
        return !view->getLockBadge(kCat, j)->isVisible() &&
               view->getThumbnail(kCat, j)->getColor() == ve::Color3B(255, 255, 255);
    }

    GameHarness h;
    Dressup_View* view = nullptr;
};

TEST_F(Locks, ALockedPreviewOffersTheUnlockButton) {
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagLocked);
    EXPECT_EQ(imageOf(view->getApplyButton()), "Apply_Btn_2.png");
    EXPECT_EQ(imageOf(view->getPart(kCat)), "dressup_use_item_3_1.png") << "previewed all the same";
    tapThumbnail(h, view, 2);
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagApply);
    EXPECT_EQ(imageOf(view->getApplyButton()), "Apply_Btn_1.png");
}

TEST_F(Locks, TheCountdownUnlocksAfterExactlyThirtyTicksAndForGood) {
    startCountdown();  // half a second of it has passed
    EXPECT_EQ(imageOf(view->getApplyButton()), "Apply_Btn_3.png");
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagCountdown);
    EXPECT_TRUE(view->getCountdownLabel()->isVisible());
    EXPECT_EQ(view->getCountdownLabel()->getString(), "30")
        << "the last text, until the first tick";
    EXPECT_TRUE(isPoppupOpen);

    for (int second = 1; second <= 29; ++second) {
        h.advance(1.0f);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.2d", 30 - second);
        ASSERT_EQ(view->getCountdownLabel()->getString(), expected) << "second " << second;
        ASSERT_EQ(Dressup_int[kCat], 0) << "second " << second;
    }
    clearSounds();
    h.advance(1.0f);
    EXPECT_EQ(view->getCountdownLabel()->getString(), "00");
    EXPECT_FALSE(view->getCountdownLabel()->isVisible());
    EXPECT_FALSE(view->isCountdownRunning());
    EXPECT_FALSE(isPoppupOpen);
    EXPECT_EQ(Dressup_int[kCat], kLocked);
    EXPECT_EQ(imageOf(view->getPart(kCat)), "dressup_use_item_3_1.png");
    EXPECT_TRUE(unlockedOnScreen());
    EXPECT_TRUE(savedFree());
    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::dressupItemTag(kCat)), kLocked);
    EXPECT_EQ(praisesPlayed(), 1u);
    EXPECT_EQ(timesPlayed("particle1.mp3"), 1u);
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 1);
    h.advance(0.55f);
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagApply);
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    EXPECT_EQ(imageOf(view->getApplyButton()), "Apply_Btn_1.png");
    h.advance(5.0f);
    EXPECT_EQ(praisesPlayed(), 1u) << "the countdown has stopped";

    // A new countdown shows the label's last text until its first tick.
    tapThumbnail(h, view, 3);
    tapApply(h, view);
    EXPECT_TRUE(view->getCountdownLabel()->isVisible());
    EXPECT_EQ(view->getCountdownLabel()->getString(), "00");
    h.advance(1.0f);
    EXPECT_EQ(view->getCountdownLabel()->getString(), "29");

    // Leaving and coming back: still free.
    view->next_View();
    h.advance(kFade);
    view = tapDressupPiece(h, running<Level_Screen>(h));
    ASSERT_NE(view, nullptr);
    h.advance(kOpening);
    EXPECT_TRUE(unlockedOnScreen());
    EXPECT_TRUE(view->getLockBadge(kCat, 3)->isVisible()) << "only that variant";
}

TEST_F(Locks, WhileCountingOnlyApplyAndTheCameraAnswer) {
    startCountdown();
    const int page = view->getPage();
    // Thumbnails, category buttons, arrows and the settings panel ignore the player.
    tapThumbnail(h, view, 2);
    EXPECT_EQ(view->getSelection(), kLocked);
    h.tap(centre(view->getCategoryButton(2)));
    h.advance(0.3f);
    EXPECT_EQ(view->getCurrentCategory(), kCat);
    h.tapNode(view->getRightArrow());
    h.advance(0.6f);
    EXPECT_EQ(view->getPage(), page);
    SettingPanel* panel = view->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(0.6f);
    EXPECT_FALSE(panel->isOpen());
    h.back();
    h.advance(0.6f);
    EXPECT_NE(running<Dressup_View>(h), nullptr);

    // The camera still captures (and fails, drawing off).
    h.expectErrorLog("screen capture into Saved_Image.png failed");
    h.takeHostCalls();
    h.tapNode(view->getCameraButton());
    h.advance(0.1f);
    const auto calls = h.takeHostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showLoadingBar"), calls.end());
    // Apply asks for the ad.
    h.advance(0.5f);
    tapApply(h, view);
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_TRUE(view->isCountdownRunning());
}

TEST_F(Locks, ARewardUnlocksAtOnceAndStopsTheCountdown) {
    startCountdown();
    h.advance(3.0f);
    h.takeHostCalls();
    tapApply(h, view);  // the ad
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_EQ(rewardKey(), 0);
    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", vp::test::FromThread::Separate));
    h.advance(0.2f);
    EXPECT_EQ(Dressup_int[kCat], kLocked);
    EXPECT_TRUE(unlockedOnScreen());
    EXPECT_TRUE(savedFree());
    EXPECT_EQ(rewardKey(), 0) << "the result is consumed";
    EXPECT_FALSE(isPoppupOpen);
    EXPECT_FALSE(view->getCountdownLabel()->isVisible());
    clearSounds();
    h.advance(30.0f);
    EXPECT_EQ(praisesPlayed(), 0u) << "neither countdown nor poll goes on";
}

TEST_F(Locks, AResultReportedDuringTheRequestIsNotErased) {
    // A host that grants the reward while the game's request is still in progress.
    h.phone().host.setHandler("showApplovinFullAd", [](const vp::host::HostCall&) {
        CommanBridge::getInstance()->rewardAdSuccess();
    });
    startCountdown();
    tapApply(h, view);
    h.advance(0.2f);
    EXPECT_TRUE(savedFree());
    EXPECT_TRUE(unlockedOnScreen());
}

TEST_F(Locks, AStaleRewardIsWipedBeforeTheRequest) {
    saved_keys::saveInt(saved_keys::kRewardAd, 1, h.store());  // left over from before
    startCountdown();
    tapApply(h, view);
    h.advance(1.0f);
    EXPECT_FALSE(savedFree());
    EXPECT_TRUE(view->isCountdownRunning());
}

TEST_F(Locks, AFailedAdKeepsTheCountdownAndAnotherTapTriesAgain) {
    startCountdown();
    h.takeHostCalls();
    tapApply(h, view);
    ASSERT_TRUE(h.hostCallback("rewardAdFailedCallback"));
    h.advance(0.2f);
    EXPECT_EQ(rewardKey(), 0);
    EXPECT_TRUE(view->isCountdownRunning());
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagCountdown);
    EXPECT_FALSE(savedFree());
    EXPECT_EQ(adRequests(), 1u);

    tapApply(h, view);
    EXPECT_EQ(adRequests(), 1u) << "another tap, another ad";
    ASSERT_TRUE(h.hostCallback("rewardAdFailedCallback"));
    h.advance(30.0f);
    EXPECT_TRUE(savedFree()) << "the countdown still unlocks";
    EXPECT_FALSE(view->isCountdownRunning());
}

TEST_F(Locks, ALateRewardAfterTheCountdownUnlocksNothing) {
    startCountdown();
    tapApply(h, view);  // an ad that never reports in time
    h.advance(30.0f);
    ASSERT_TRUE(savedFree());
    // Another locked variant is previewed; the old ad's reward arrives only now.
    tapThumbnail(h, view, 3);
    ASSERT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagLocked);
    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", vp::test::FromThread::Separate));
    h.advance(2.0f);
    EXPECT_FALSE(savedFree(3));
    EXPECT_TRUE(view->getLockBadge(kCat, 3)->isVisible());
    EXPECT_EQ(Dressup_int[kCat], kLocked);
}

TEST_F(Locks, LeavingMidCountdownThroughThePanelLeavesNothingRunningOrBlocked) {
    // The map button is accepted just before the Apply tap; its navigation fires 0.5 s later.
    SettingPanel* panel = view->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(1.0f);
    ASSERT_TRUE(panel->isOpen());
    h.tapNode(panel->getButton(SettingPanel::kMapButton));
    h.frames(1);
    h.tap(centre(view->getApplyButton()));
    h.frames(1);
    ASSERT_TRUE(view->isCountdownRunning());
    h.advance(0.5f + kFade);
    ASSERT_NE(running<Level_Screen>(h), nullptr);
    EXPECT_FALSE(isPoppupOpen) << "the shared flag goes with the scene";

    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", vp::test::FromThread::Separate));
    h.advance(31.0f);
    EXPECT_FALSE(savedFree());
    EXPECT_EQ(Dressup_int[kCat], 0);

    // The next visit answers the player.
    view = tapDressupPiece(h, running<Level_Screen>(h));
    ASSERT_NE(view, nullptr);
    h.advance(kOpening);
    h.tapNode(view->getSettingPanel()->getButton(SettingPanel::kMenuButton));
    h.frames(1);
    EXPECT_TRUE(view->getSettingPanel()->isOpen());
}

TEST_F(Locks, LeavingMidPollThenARewardFromAnotherThreadCrashesAndUnlocksNothing) {
    startCountdown();
    tapApply(h, view);  // polling now
    view->next_View();
    h.advance(0.1f);
    // The reward arrives while the scene fades out, and again once it is gone.
    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", vp::test::FromThread::Separate));
    h.advance(kFade);
    ASSERT_NE(running<Level_Screen>(h), nullptr);
    ASSERT_TRUE(h.hostCallback("rewardAdSuccessCallback", vp::test::FromThread::Separate));
    h.advance(31.0f);
    EXPECT_FALSE(savedFree());
    EXPECT_FALSE(isPoppupOpen);
    EXPECT_EQ(Dressup_int[kCat], 0);
}

TEST_F(Locks, AnUnlockThatCompletesTheLookShowsDoneAndDoneKeepsInputOff) {
    for (int c = 1; c <= 18; ++c)
        if (c != kCat)
            wear(h, view, c, 2);
    previewLocked();
    startCountdown();
    for (int f = 0; f < 31 * 60 && view->isCountdownRunning(); ++f)
        h.frames(1);
    ASSERT_FALSE(view->isCountdownRunning());
    EXPECT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 1) << "shown at once";
    h.tapNode(view->getDoneButton());
    EXPECT_EQ(h.store().getIntegerForKey("Which_Phase_Done_4"), 1);
    // The unlock's own reopening of input, 0.5 s after it, does not come: input stays off
    // until the fade away is over.
    const int worn = Dressup_int[kCat];
    for (int f = 0; f < 40; ++f) {
        h.frames(1);
        ASSERT_FALSE(ve::Director::getInstance()->getEventDispatcher()->isEnabled()) << f;
        h.tap(centre(view->getThumbnail(kCat, 0)));
    }
    EXPECT_EQ(Dressup_int[kCat], worn);
}

}  // namespace
