// The settings panel, played through the harness in the phase scenes: unfolding to the right and
// downwards, folding, the 0.75 s busy rule, penal_open and the map button's pulse, sound switching,
// the map button, the isPoppupOpen lock, and sharing: the capture, the host's share sheet, the
// refusal while a share runs, and the mend when the capture fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/GameAudio.h"
#include "game/services/SettingPanel.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

// The panel's menu button, where the folded buttons rest (panel space).
const ve::Vec2 kMenuPoint{384, 512};
// The extra buttons come on at 0.5 s; the other 0.05 s is slack for whole frames.
constexpr float kUnfolded = 0.55f;  // slides done and the extra buttons enabled

// Starts each test in the spa scene with the panel folded and the sound log empty. A fatal failure
// in SetUp keeps the test body from running, so the bodies can use panel without a null check.
class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        launchToTitle(h);
        enter(h, [] { return spa_View::createScene(); });
        auto* spa = running<spa_View>(h);
        ASSERT_NE(spa, nullptr);
        panel = spa->getSettingPanel();
        ASSERT_NE(panel, nullptr);
        // Last, so that sounds from the launch and the scene's entry do not enter the counts.
        clearSounds();
    }

    ve::MenuItemImage* button(int i) const { return panel->getButton(i); }
    void tapButton(int i) { h.tapNode(button(i)); }
    // Leaves the menu button free to answer again, as its squash is over by 0.3 s. The tap's own
    // sounds stay in the log, so tests that count sounds clear it afterwards.
    void unfold() {
        tapButton(SettingPanel::kMenuButton);
        h.advance(kUnfolded);
    }
    // Where extra button i rests when unfolded to the right: 1.2 button widths per step from the
    // menu button, at the same height. With a width of 100, button 2 would rest at x = 384 + 240 =
    // 624.
    static ve::Vec2 rightOf(int i, float width) { return {384 + 1.2f * i * width, 512}; }

    GameHarness h;
    // Not owned: the panel belongs to the spa scene, so the pointer must not be used once a test
    // has left that scene.
    SettingPanel* panel = nullptr;
};

// Allows 0.01 because the positions are the results of float arithmetic and of finished slides.
void expectAt(const ve::Node* node, ve::Vec2 at) {
    EXPECT_NEAR(node->getPositionX(), at.x, 0.01f);
    EXPECT_NEAR(node->getPositionY(), at.y, 0.01f);
}

// The extras share the menu button's place while folded, so visibility, enabling and child order
// are all that keep them out of sight and out of reach.
TEST_F(PanelTest, SitsInTheTopLeftCornerFoldedWithOnlyTheMenuButton) {
    EXPECT_EQ(panel->getPosition(), ve::Vec2(-320, 570));
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    EXPECT_FALSE(panel->isOpen());
    const int tags[4] = {101, 102, 103, 104};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(button(i)->getTag(), tags[i]);
        expectAt(button(i), kMenuPoint);
        EXPECT_EQ(button(i)->isVisible(), i == 0);
        EXPECT_EQ(button(i)->isEnabled(), i == 0);
    }
    // Drawn on top of the three folded under it.
    const auto& items = panel->getMenu()->getChildren();
    // Asserted before back() and front(), which are undefined on an empty list. The last child is
    // the one drawn on top among equals.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.back(), button(SettingPanel::kMenuButton));
    EXPECT_EQ(items.front(), button(SettingPanel::kShareButton));
}

// Follows one unfolding at 0.1 s, 0.3 s and 0.55 s after the tap: first slide done, all slides
// done, extras enabled.
TEST_F(PanelTest, UnfoldsToTheRightOneButtonAfterAnotherAndEnablesThemAfterHalfASecond) {
    tapButton(SettingPanel::kMenuButton);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 2u) << "played twice when unfolding";
    const float w = button(1)->getContentSize().width;
    // With a width of 0 each target would equal the folded position, and the checks below would
    // pass without any movement.
    ASSERT_GT(w, 0);

    h.advance(0.1f);
    expectAt(button(1), rightOf(1, w));
    // Button 2 still short of its place while button 1 has arrived shows that the slides are
    // staggered.
    EXPECT_LT(button(2)->getPositionX(), rightOf(2, w).x);
    h.advance(0.2f);
    for (int i = 1; i <= 3; ++i) {
        expectAt(button(i), rightOf(i, w));
        EXPECT_TRUE(button(i)->isVisible());
        EXPECT_FALSE(button(i)->isEnabled()) << "not before 0.5 s";
    }
    h.advance(0.25f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(button(i)->isEnabled());
}

// Folding disables the extras at the tap itself but hides them only after they have slid back,
// hence the checks before and after the wait.
TEST_F(PanelTest, FoldsBackUnderTheMenuButtonAndHides) {
    unfold();
    clearSounds();
    tapButton(SettingPanel::kMenuButton);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(button(i)->isEnabled());
    h.advance(0.35f);
    for (int i = 1; i <= 3; ++i) {
        expectAt(button(i), kMenuPoint);
        EXPECT_FALSE(button(i)->isVisible());
        EXPECT_FALSE(button(i)->isEnabled());
    }
    // Folded, they take no taps where they stood unfolded.
    const float w = button(1)->getContentSize().width;
    // A tap reaching the sound button would flip isMusicOn, and one reaching the map button would
    // leave the spa in about half a second. The one-second wait below lets either show.
    const bool musicBefore = isMusicOn;
    h.tap(panel->convertToWorldSpace(rightOf(1, w)));
    h.tap(panel->convertToWorldSpace(rightOf(2, w)));
    h.advance(1.0f);
    EXPECT_EQ(isMusicOn, musicBefore);
    EXPECT_NE(running<spa_View>(h), nullptr);
}

// Unfolding schedules the extras to be enabled at 0.5 s. The fold at 0.35 s has to cancel that, or
// the buttons would come on while hidden; the wait runs well past the moment.
TEST_F(PanelTest, FoldingBeforeTheExtraButtonsWereEnabledLeavesThemDisabled) {
    tapButton(SettingPanel::kMenuButton);
    h.advance(0.35f);  // the squash is over, the re-enable not yet
    tapButton(SettingPanel::kMenuButton);
    ASSERT_FALSE(panel->isOpen());
    h.advance(1.0f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(button(i)->isEnabled()) << i;
}

TEST_F(PanelTest, ATapDuringTheSquashIsIgnoredAndKeepsTheButtonBusyFor075) {
    tapButton(SettingPanel::kMenuButton);
    ASSERT_TRUE(panel->isOpen());
    h.advance(0.15f);
    tapButton(SettingPanel::kMenuButton);  // busy until 0.9 s
    EXPECT_TRUE(panel->isOpen());
    h.advance(0.5f);  // 0.65 s: the squash ended at 0.3 s, but the button is still busy
    tapButton(SettingPanel::kMenuButton);  // busy again, until 1.4 s
    EXPECT_TRUE(panel->isOpen());
    h.advance(0.7f);  // 1.35 s
    tapButton(SettingPanel::kMenuButton);
    EXPECT_TRUE(panel->isOpen());
    // The tap at 1.35 s kept the button busy until 2.1 s; the next lands at 2.15 s.
    h.advance(0.8f);
    tapButton(SettingPanel::kMenuButton);
    EXPECT_FALSE(panel->isOpen()) << "folds once the button is free";
}

// One button switches both flags, the saved values, the image and the music volume. The sounds
// differ by direction: one tap sound when switching off, none when switching on.
TEST_F(PanelTest, SoundOffPlaysATapAndSoundOnDoesNot) {
    ASSERT_TRUE(isMusicOn);
    unfold();
    clearSounds();
    tapButton(SettingPanel::kSoundButton);
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    // The default given is true, so false can only come from a value that was really saved; a key
    // never written would fail here.
    EXPECT_FALSE(h.store().getBoolForKey("isMusicOn", true));
    EXPECT_FALSE(h.store().getBoolForKey("isSoundOn", true));
    EXPECT_EQ(imageOf(button(SettingPanel::kSoundButton)->getNormalImage()), "Setting_3_off.png");
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    // Disabled for 0.3 s with the other extras.
    EXPECT_FALSE(button(SettingPanel::kMapButton)->isEnabled());

    // Past the 0.3 s for which the extras are disabled, otherwise the second tap would not be
    // answered.
    h.advance(0.35f);
    EXPECT_TRUE(button(SettingPanel::kMapButton)->isEnabled());
    clearSounds();
    tapButton(SettingPanel::kSoundButton);
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_TRUE(h.store().getBoolForKey("isMusicOn"));
    // The two images differ in the case of their first letter as well, and the comparison is
    // exact.
    EXPECT_EQ(imageOf(button(SettingPanel::kSoundButton)->getNormalImage()), "setting_3.png");
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.6f);
}

// Brackets the change of scene: the spa still runs at 0.45 s and the map runs by 0.55 s.
TEST_F(PanelTest, MapButtonLeavesForThePhaseMap) {
    unfold();
    clearSounds();
    tapButton(SettingPanel::kMapButton);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    h.advance(0.45f);
    EXPECT_NE(running<spa_View>(h), nullptr);
    h.advance(0.1f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

// Opening by call plays the tap sound once, where a tap on the menu button plays it twice. The
// pulse waits until the slides are long over, so scale is checked on both sides of 1 s.
TEST_F(PanelTest, PenalOpenUnfoldsAndThePulseStartsAfterOneSecond) {
    const float w = button(1)->getContentSize().width;
    panel->penal_open();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    h.advance(0.35f);
    for (int i = 1; i <= 3; ++i)
        expectAt(button(i), rightOf(i, w));

    ve::MenuItemImage* map = button(SettingPanel::kMapButton);
    h.advance(0.6f);  // 0.95 s
    EXPECT_FLOAT_EQ(map->getScale(), 1.0f);
    h.advance(0.2f);  // 1.15 s: shrinking
    EXPECT_LT(map->getScale(), 1.0f);
    // Endless: still pulsing seconds later.
    float smallest = 1.0f;
    // A single look could fall anywhere in the pulse, so every frame is sampled and the smallest
    // scale kept; it should come down to about 0.9.
    for (int f = 0; f < 60; ++f) {
        h.frames(1);
        smallest = std::min(smallest, map->getScale());
    }
    EXPECT_NEAR(smallest, 0.9f, 0.02f);

    // The map button answers while it pulses.
    tapButton(SettingPanel::kMapButton);
    h.advance(0.55f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

// On a panel that is already open nothing slides, and the pulse begins within a quarter of a
// second instead of after the one second a folded panel takes.
TEST_F(PanelTest, PenalOpenOnAnOpenPanelOnlyRestartsThePulse) {
    unfold();
    // Copies taken before the call, to show afterwards that no button has moved from its place.
    const ve::Vec2 before[4] = {button(0)->getPosition(), button(1)->getPosition(),
                                button(2)->getPosition(), button(3)->getPosition()};
    panel->penal_open();
    EXPECT_TRUE(panel->isOpen());
    h.advance(0.05f);
    EXPECT_FLOAT_EQ(button(SettingPanel::kMapButton)->getScale(), 1.0f);
    h.advance(0.2f);
    EXPECT_LT(button(SettingPanel::kMapButton)->getScale(), 1.0f);
    for (int i = 0; i < 4; ++i)
        expectAt(button(i), before[i]);
    // Folding ends the pulse: the scale stays wherever it was stopped.
    h.advance(0.5f);
    tapButton(SettingPanel::kMenuButton);
    ASSERT_FALSE(panel->isOpen());
    // Read right after the fold, when the pulse has just been stopped. The value may lie below 1,
    // so the test compares with it and not with 1.
    const float stopped = button(SettingPanel::kMapButton)->getScale();
    h.advance(0.4f);
    EXPECT_FLOAT_EQ(button(SettingPanel::kMapButton)->getScale(), stopped);
}

// The lock covers both ways in, the menu button's tap and the back key. The flag is set by hand
// here, with no countdown running.
TEST_F(PanelTest, NothingAnswersWhileTheUnlockCountdownRuns) {
    isPoppupOpen = 1;
    tapButton(SettingPanel::kMenuButton);
    h.advance(0.1f);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FLOAT_EQ(button(0)->getScaleX(), 1.0f) << "not even the squash";
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
    // Lets any late answer to the tap show before the back key is tried under the same lock.
    h.advance(1.0f);
    h.back();
    h.advance(1.0f);
    EXPECT_NE(running<spa_View>(h), nullptr);
    // With the lock released the same back key leads to the map, which shows that the flag alone
    // had held it back.
    isPoppupOpen = 0;
    h.back();
    h.advance(0.55f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

TEST_F(PanelTest, MakingAPanelClearsTheRateFlag) {
    isReviewRunning = 1;
    // The panel is made but never put into a scene, so the flag must be cleared by the creation
    // itself.
    ASSERT_NE(SettingPanel::create(), nullptr);
    EXPECT_FALSE(isReviewRunning);
}

// Uses its own harness instead of PanelTest, whose SetUp would enter the spa.
TEST(PanelDown, TheDressupPanelUnfoldsDownwardsOneImageHeightApart) {
    GameHarness h;
    launchToTitle(h);
    enter(h, [] { return Dressup_View::createScene(); });
    auto* dressup = running<Dressup_View>(h);
    ASSERT_NE(dressup, nullptr);
    SettingPanel* panel = dressup->getSettingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), ve::Vec2(-335, 570));
    EXPECT_EQ(panel->getLocalZOrder(), 1001);
    EXPECT_EQ(panel->getUnfoldDirection(), SettingPanel::kUnfoldDown);

    h.advance(1.25f);  // the scene's input is off for its first 1.2 s
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(0.35f);
    for (int i = 1; i <= 3; ++i) {
        const float height = panel->getButton(i)->getContentSize().height;
        // Down is towards smaller y, and each step is one full image height without the 1.2 factor
        // used to the right. With a height of 100, button 3 would rest at 512 - 300 = 212.
        expectAt(panel->getButton(i), {384, 512 - i * height});
    }
}

// --- Sharing ---

TEST_F(PanelTest, ShareRefusedWhileAShareRunsUntilTheHostReportsTheEnd) {
    unfold();
    // Set by hand to stand for a share already under way, so the tap below is refused without a
    // real capture before it.
    isShareRunning = 1;
    h.takeHostCalls();
    clearSounds();
    tapButton(SettingPanel::kShareButton);
    h.frames(1);
    EXPECT_TRUE(h.takeHostCalls().empty());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
    EXPECT_FLOAT_EQ(button(SettingPanel::kShareButton)->getScaleX(), 1.0f) << "no squash";
    EXPECT_TRUE(panel->isVisible());

    ASSERT_TRUE(h.hostCallback("saveShareCallback"));
    h.frames(1);
    EXPECT_FALSE(isShareRunning);
    tapButton(SettingPanel::kShareButton);
    // The loading indicator is requested by the tap itself, so it shows that a share has started
    // without waiting for the capture.
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showLoadingBar"), 1u);
}

// The successful path: the tap sets isShareRunning and hides the panel, the capture writes the
// file, then the panel returns and the host gets the path. The flag outlives all of this and falls
// only with saveShareCallback.
TEST_F(PanelTest, ShareCapturesTheSceneAndHandsThePictureToTheShareSheetOnce) {
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    unfold();
    h.takeHostCalls();
    const std::string path = h.writablePath() + SettingPanel::kShareFile;

    tapButton(SettingPanel::kShareButton);
    EXPECT_TRUE(isShareRunning);
    EXPECT_FALSE(panel->isVisible());
    h.advance(0.2f);
    const auto calls = h.takeHostCalls();
    EXPECT_EQ(countCalls(calls, "showLoadingBar"), 1u);
    EXPECT_EQ(countCalls(calls, "sharePhoto " + path), 1u);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(isShareRunning) << "until the host reports the end of sharing";
    // Decoding the file shows that it was completely written and is a readable PNG, not just that
    // it exists.
    std::optional<ve::Image> picture = ve::Image::decodePngFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 1136);
    // The panel is not in the picture: where its menu button stands, the picture shows what
    // the frame shows once the button is hidden again.
    const ve::Vec2 menu = panel->convertToWorldSpace(kMenuPoint);
    // World y counts up from the bottom and image rows count down from the top, so the last row,
    // 1135, minus y gives the row. With the layer at the origin and unscaled, the point is (-320 +
    // 384, 570 + 512) = (64, 1082), which is column 64, row 53.
    const int x = static_cast<int>(menu.x), y = 1135 - static_cast<int>(menu.y);
    panel->setVisible(false);
    h.frames(1);
    std::optional<ve::Image> withoutPanel = h.readFrame();
    ASSERT_TRUE(withoutPanel);
    EXPECT_EQ(picture->pixel(x, y), withoutPanel->pixel(x, y));
    // Shown again because the share button has to take the next taps.
    panel->setVisible(true);

    // A second share is refused until the host's callback.
    h.advance(0.5f);
    tapButton(SettingPanel::kShareButton);
    h.advance(0.2f);
    EXPECT_TRUE(h.takeHostCalls().empty());
    ASSERT_TRUE(h.hostCallback("saveShareCallback"));
    h.frames(1);
    EXPECT_FALSE(isShareRunning);
    tapButton(SettingPanel::kShareButton);
    h.advance(0.2f);
    // Each share is handed over under the same path, so the same line is expected a second time.
    EXPECT_EQ(countCalls(h.takeHostCalls(), "sharePhoto " + path), 1u);
}

// The failing path must undo what the tap did: show the panel, scale the scene back, take down the
// loading indicator and clear isShareRunning. No host callback comes in this case, as the sheet
// was never opened.
TEST_F(PanelTest, AFailedCaptureGivesThePanelBackRestoresTheBannerRoomAndEndsTheShare) {
    // Headless without drawing: the capture always reports failure.
    ASSERT_FALSE(h.isDrawing());
    // The saved ratio and the scene's own scale below are set to the same 0.9, the state with room
    // kept for a banner.
    h.store().setFloatForKey("AdScaleRatio", 0.9f);
    h.store().flush();
    h.scene()->setScaleY(0.9f);
    unfold();
    h.takeHostCalls();
    // Announced before the tap that leads to it, so the line counts as expected when it is logged.
    h.expectErrorLog("screen capture into Saved_Image.png failed; share cancelled");

    tapButton(SettingPanel::kShareButton);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showLoadingBar"), 1u);
    EXPECT_FALSE(panel->isVisible()) << "out of the picture";
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f) << "the full view is captured";
    EXPECT_TRUE(isShareRunning);

    h.advance(0.2f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(isShareRunning);
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 0.9f);
    const std::vector<std::string> calls = h.takeHostCalls();
    EXPECT_EQ(countCalls(calls, "hideLoadingBar"), 1u) << "the loading indicator goes too";
    // rfind with position 0 matches only at the start of the line. A prefix is needed because the
    // call carries a path after its name, which countCalls, comparing whole lines, would not
    // match.
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("sharePhoto", 0), std::string::npos) << call;
    EXPECT_FALSE(std::filesystem::exists(h.writablePath() + SettingPanel::kShareFile));

    // Sharing can start again.
    h.advance(0.3f);
    // This second share starts with no saveShareCallback in between, so the failure alone must
    // have freed the flag.
    tapButton(SettingPanel::kShareButton);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showLoadingBar"), 1u);
}

TEST_F(PanelTest, AFailedCaptureWithNoUsableBannerRoomSavedLeavesTheFullView) {
    ASSERT_FALSE(h.isDrawing());
    // A ratio of 0 applied as the scene's vertical scale would flatten it to nothing, so the scale
    // has to stay at 1.
    h.store().setFloatForKey("AdScaleRatio", 0.0f);
    h.store().flush();
    unfold();
    h.expectErrorLog("screen capture into Saved_Image.png failed; share cancelled");
    tapButton(SettingPanel::kShareButton);
    h.advance(0.2f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f);
}

}  // namespace
