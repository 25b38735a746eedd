// The dress-up scene as it opens from the map: its layout and opening animations, the lists and
// their lock marks, the paged category bar, and the input gate (1.2 s at the opening, the whole
// dispatcher, through the fade).
#include <gtest/gtest.h>

#include "engine/core/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/services/SettingPanel.h"
#include "tests/game/dressup_photo/DressupSteps.h"

namespace {

using namespace dressup_test;

ve::EventDispatcher* dispatcher() {
    return ve::Director::getInstance()->getEventDispatcher();
}

TEST(DressupScene, OpensWithTheGirlTheBarSlidingInAndTheControlsInPlace) {
    GameHarness h;
    launchToTitle(h);
    // The state is set before the scene opens because the scene builds the girl from it: 3 in slot
    // 1 gives the backdrop image 1_3, and 2 in slot 12 gives the part image 12_2.
    Dressup_int[1] = 3;
    Dressup_int[12] = 2;
    Dressup_View* view = tapDressupPiece(h, toMap(h));
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(imageOf(view->getBackdrop()), "dressup_use_item_1_3.png");
    EXPECT_EQ(view->getBackdrop()->getLocalZOrder(), 0);
    ASSERT_NE(view->getGirl(), nullptr);
    EXPECT_EQ(view->getGirl()->getLocalZOrder(), 10);
    EXPECT_EQ(imageOf(view->getPart(12)), "dressup_use_item_12_2.png");

    // The item panel waits 0.8 s, then slides in from the right in 0.6 s.
    EXPECT_EQ(view->getItemPanel()->getPosition(), ve::Vec2(1000, 565));
    h.advance(0.75f);
    EXPECT_EQ(view->getItemPanel()->getPosition(), ve::Vec2(1000, 565));
    // 0.75 s and 0.7 s make 1.45 s, just past the 1.4 s at which the 0.8 s wait and the 0.6 s
    // slide end. The check at 0.75 s falls inside the wait, so the panel has to be at its start
    // there.
    h.advance(0.7f);
    EXPECT_EQ(view->getItemPanel()->getPosition(), ve::Vec2(585, 565));
    // The bar has slid in from the left within 1 s.
    EXPECT_EQ(view->getPageContainer()->getPosition(), ve::Vec2(0, 0));
    h.advance(0.7f);

    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagApply);
    // These two are hidden by a scale of 0 and not by the visible flag, so a test has to read the
    // scale to know whether they are on screen.
    EXPECT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 0) << "Done is hidden";
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 0) << "the colour panel is hidden";
    EXPECT_FLOAT_EQ(view->getColourPanel()->getRotation(), -90);
    EXPECT_EQ(view->getCameraButton()->getPosition(), ve::Vec2(149, 1080));
    EXPECT_EQ(view->getRightArrow()->getOpacity(), 255);
    // 150 marks an arrow with no page behind it; the bar opens on its first page, so only the
    // right arrow is at full opacity.
    EXPECT_EQ(view->getLeftArrow()->getOpacity(), 150);
    EXPECT_TRUE(view->getLeftArrow()->isFlippedX());
    EXPECT_FALSE(view->getCountdownLabel()->isVisible());
    EXPECT_EQ(view->getCountdownLabel()->getString(), "30");
    EXPECT_FALSE(view->getSuccessParticles()->isActive());
    EXPECT_FALSE(view->getCompletionParticles()->isActive());
    EXPECT_EQ(view->getSettingPanel()->getPosition(), ve::Vec2(-335, 570));
    // Checked last, so that images and sounds requested at any moment of the opening are counted.
    EXPECT_TRUE(h.unknownAssets().empty());
    EXPECT_TRUE(h.missingAssets().empty());
}

TEST(DressupScene, ListsStackVariantZeroLowestFortyUnitsApartWithLockMarks) {
    GameHarness h;
    launchToTitle(h);
    // A variant unlocked earlier, and a free one locked by hand.
    saved_keys::saveBool(saved_keys::dressupUnlocked(4, 3), true, h.store());
    // Both saves come before the scene opens, since the lock marks are expected to follow the
    // store as it stands at that moment.
    saved_keys::saveBool(saved_keys::dressupUnlocked(4, 2), false, h.store());
    Dressup_View* view = openDressup(h, false);
    ASSERT_NE(view, nullptr);

    for (int c = 1; c <= 18; ++c) {
        ve::ScrollView* list = view->getList(c);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getParent(), view->getItemPanel());
        EXPECT_EQ(list->getViewSize(), ve::Size(140, 560));
        float y = 0;
        // The count is the highest variant number, not the number of thumbnails: variant 0 comes
        // on top of it, hence the <=.
        for (int j = 0; j <= Dressup_View::kVariantCount[c]; ++j) {
            ve::Sprite* thumb = view->getThumbnail(c, j);
            ASSERT_NE(thumb, nullptr) << c << "," << j;
            const float h2 = thumb->getContentSize().height / 2;
            EXPECT_EQ(thumb->getPosition(), ve::Vec2(50, y + h2)) << c << "," << j;
            // y is the lower edge of the next thumbnail. With thumbnails 100 high, the first has
            // its centre at 50, y becomes 140, and the second has its centre at 190.
            y += 2 * h2 + 40;
            // Odd variants are locked by default and even ones are free, but a saved value wins
            // over both: 4,3 is odd and open, 4,2 is even and locked.
            const bool locked = !(c == 4 && j == 3) && ((j % 2 == 1) || (c == 4 && j == 2));
            EXPECT_EQ(view->getLockBadge(c, j)->isVisible(), locked) << c << "," << j;
            EXPECT_EQ(thumb->getColor(),
                      locked ? ve::Color3B(150, 150, 150) : ve::Color3B(255, 255, 255))
                << c << "," << j;
        }
        // After the loop y also holds the gap above the topmost thumbnail, so the content height
        // is the sum of all heights plus 40 for each thumbnail.
        EXPECT_FLOAT_EQ(list->getContentSize().height, y) << "category " << c;
        EXPECT_EQ(imageOf(view->getThumbnail(c, 0)), "btn_Colse.png");
        if (c == 1) {
            EXPECT_EQ(list->getPosition(), ve::Vec2(30, 80));
        } else {
            EXPECT_EQ(list->getPosition(), ve::Vec2(760, 80)) << "parked out of view";
        }
    }
    EXPECT_EQ(imageOf(view->getThumbnail(9, 2)), "dressup_Thumb_1_9_2.png");
    EXPECT_EQ(imageOf(view->getThumbnail(7, 2)), "dressup_Thumb_7_2.png");
    // A list of five variants holds six thumbnails.
    EXPECT_EQ(view->getList(4)->getContainer()->getChildrenCount(), 6u);
}

TEST(DressupScene, TheFirstListOpensAtItsFarEndAndGlidesBackInTwoSeconds) {
    GameHarness h;
    launchToTitle(h);
    Dressup_View* view = tapDressupPiece(h, toMap(h));
    ASSERT_NE(view, nullptr);
    ve::ScrollView* list = view->getList(1);
    // Offset 0 shows the bottom of the content, where variant 0 lies, and the far end is negative:
    // content 1000 high in the 560 view gives -440, which shows the highest variants.
    const float far = -(list->getContentSize().height - 560);
    EXPECT_NEAR(list->getContentOffset().y, far, 16) << "at its far end, a frame into the glide";
    h.advance(1.0f);
    EXPECT_GT(list->getContentOffset().y, far);
    EXPECT_LT(list->getContentOffset().y, 0);
    // 2.1 s in all since the scene opened, just past the 2 s glide.
    h.advance(1.1f);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
}

TEST(DressupScene, InputStaysOffForTheFirstSecondsEvenAfterTheFadeEnds) {
    GameHarness h;
    launchToTitle(h);
    Dressup_View* view = tapDressupPiece(h, toMap(h));
    ASSERT_NE(view, nullptr);
    h.advance(0.6f);
    // This must hold before the next check means anything: during the fade, input that is off
    // would say nothing about the opening gate.
    ASSERT_TRUE(settled()) << "the fade is over";
    EXPECT_FALSE(dispatcher()->isEnabled()) << "the opening gate holds after the fade";
    // The settings panel's button does not answer yet.
    SettingPanel* panel = view->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    // The wait gives an answered tap time to show its effect, and at 1.1 s it still ends before
    // the 1.2 s gate does.
    h.advance(0.5f);
    EXPECT_FALSE(panel->isOpen());
    h.advance(0.15f);  // 1.25 s after the scene was made
    EXPECT_TRUE(dispatcher()->isEnabled());
    // The same tap now works, which shows that the first one failed because of the gate and not
    // because it missed the button.
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.frames(1);
    EXPECT_TRUE(panel->isOpen());
}

TEST(DressupScene, TheBarPagesWithTheArrowsAndDimsThemAtBothEnds) {
    GameHarness h;
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);

    // Collects the category buttons at full opacity. These are the three of the page on screen:
    // page p holds 3p + 1 to 3p + 3, so page 1 has 4, 5 and 6, and page 5 has 16, 17 and 18.
    auto activeButtons = [&] {
        std::vector<int> active;
        for (int c = 1; c <= 18; ++c)
            if (view->getCategoryButton(c)->getOpacity() == 255)
                active.push_back(c);
        return active;
    };
    EXPECT_EQ(activeButtons(), (std::vector<int>{1, 2, 3}));
    clearSounds();

    // A tap while the bar still moves does nothing.
    h.tapNode(view->getRightArrow());
    h.advance(0.2f);
    h.tapNode(view->getRightArrow());
    h.advance(0.35f);
    // Had the second tap counted, the page would be 2 and two sounds would have played. The
    // container's x is -640 times the page.
    EXPECT_EQ(view->getPage(), 1);
    EXPECT_EQ(view->getPageContainer()->getPosition(), ve::Vec2(-640, 0));
    EXPECT_EQ(view->getLeftArrow()->getOpacity(), 255);
    EXPECT_EQ(activeButtons(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);

    for (int i = 0; i < 4; ++i) {
        h.tapNode(view->getRightArrow());
        // Each step waits for the bar to come to rest, as a tap during the move would be dropped
        // and the count of pages would come out short.
        h.advance(0.55f);
    }
    EXPECT_EQ(view->getPage(), 5);
    EXPECT_EQ(view->getRightArrow()->getOpacity(), 150);
    EXPECT_EQ(activeButtons(), (std::vector<int>{16, 17, 18}));
    h.tapNode(view->getRightArrow());
    h.advance(0.55f);
    EXPECT_EQ(view->getPage(), 5) << "the dimmed arrow does nothing";
    EXPECT_EQ(view->getPageContainer()->getPosition(), ve::Vec2(-3200, 0));

    for (int i = 0; i < 5; ++i) {
        h.tapNode(view->getLeftArrow());
        h.advance(0.55f);
    }
    EXPECT_EQ(view->getPage(), 0);
    EXPECT_EQ(view->getLeftArrow()->getOpacity(), 150);
    EXPECT_EQ(view->getRightArrow()->getOpacity(), 255);
    h.tapNode(view->getLeftArrow());
    h.advance(0.55f);
    EXPECT_EQ(view->getPage(), 0);
    EXPECT_EQ(activeButtons(), (std::vector<int>{1, 2, 3}));
}

TEST(DressupScene, TheGateSwitchesTheWholeDispatcherAndAFadeAwaySwitchesItBack) {
    GameHarness h;
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);
    // The tap below goes to the thumbnail's place on screen, so the thumbnail has to be scrolled
    // into view first.
    scrollToThumbnail(h, view, 2);
    h.tap(centre(view->getThumbnail(1, 2)));
    h.frames(1);
    EXPECT_EQ(view->getSelection(), 2);
    EXPECT_FALSE(dispatcher()->isEnabled());
    // Within the thumbnail's 0.5 s gate nothing answers, not even the back key.
    h.tap(centre(view->getThumbnail(1, 1)));
    h.back();
    h.advance(0.6f);
    EXPECT_NE(running<Dressup_View>(h), nullptr) << "the back key is gated too";
    // Checked after the gate has ended, so a tap that was kept for later instead of dropped would
    // show up here as selection 1.
    EXPECT_EQ(view->getSelection(), 2);
    EXPECT_TRUE(dispatcher()->isEnabled());

    // Leaving with the gate off: the map has input once the fade is over.
    view->gateFor(5.0f);
    view->next_View();
    h.advance(0.6f);
    ASSERT_NE(running<Level_Screen>(h), nullptr);
    EXPECT_TRUE(settled());
    EXPECT_TRUE(dispatcher()->isEnabled());
}

}  // namespace

namespace {

TEST(DressupScene, ASceneMadeButNeverShownLeavesInputOn) {
    GameHarness h;
    launchToTitle(h);
    ve::Scene* unused = Dressup_View::createScene();
    ASSERT_NE(unused, nullptr);
    // The gate starts when the scene is made, not when it is shown.
    EXPECT_FALSE(dispatcher()->isEnabled()) << "its opening gate";
    h.frames(1);  // the unused scene is released at the end of the frame
    // The dispatcher is shared by the whole game. A scene that went away without switching it back
    // would leave every other scene without input.
    EXPECT_TRUE(dispatcher()->isEnabled());
}

// The look complete, Done grows in where the scene puts it (x 585, 55 from the right edge): the
// whole button lies inside the frame, and a tap in its box's middle finishes the phase.
TEST(DressupScene, DoneShowsInsideTheFrameOnceEveryCategoryIsApplied) {
    GameHarness h;
    launchToTitle(h);
    Dressup_View* view = tapDressupPiece(h, toMap(h));
    ASSERT_NE(view, nullptr);
    h.advance(kOpening);
    for (int c = 1; c <= Dressup_View::kCategories; ++c)
        wear(h, view, c, 2);
    ve::Sprite* done = view->getDoneButton();
    ASSERT_GT(done->getScaleX(), 0.1f) << "Done shows once all are applied";
    const ve::Rect box = GameHarness::worldBox(done);
    EXPECT_EQ(done->getPosition(), ve::Vec2(585, 1077));
    // Without this check a box of zero width would pass the bounds below.
    EXPECT_GT(box.size.width, 0);
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), 640);
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxY(), 1136);
    h.tapNode(done);
    EXPECT_EQ(h.store().getIntegerForKey("Which_Phase_Done_4"), 1);
}

}  // namespace
