// The girl selection, played through the harness: entry state and what it clears, the arrows with
// their dimming and 0.75 s gate, choosing a girl, home and the back key.
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/services/CommanBridge.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

// Each test starts from a fresh harness, walks through the title to the selection and then
// alternates taps with explicit clock advances, so every check reads the scene at a known moment.
// toGirlSelection is the shared way in; its result is null when another scene runs, so callers
// assert it before use. The current girl and the arrow opacities change on the tap itself, while
// positions are compared through expectAt once the slide is over. What the scene hands on lives in
// globals such as Which_char_Girl.
const ve::Vec2 kMiddle{341, 549};
// Girls who have been shown come to rest here whichever arrow was pressed; those not yet shown
// wait 640 to the right of the middle, at x = 981.
const ve::Vec2 kLeft{-250, 549};

// The title's play button, as the player reaches the girl selection.
Level_Screen_Girl* toGirlSelection(GameHarness& h) {
    // The button is looked up and tapped only after kTitleReady has passed, and the wait after the
    // tap covers both the delay and the fade, so the lookup at the end finds the selection
    // running.
    launchToTitle(h);
    h.advance(kTitleReady);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    h.advance(1.0f + kFadeAndFrame);
    return running<Level_Screen_Girl>(h);
}

void expectAt(const ve::Node* node, ve::Vec2 at) {
    // A fatal assertion needs a void function and leaves only this helper: after a null node the
    // calling test goes on with its next line.
    ASSERT_NE(node, nullptr);
    // The tolerance absorbs the float rounding that a finished slide can leave.
    EXPECT_NEAR(node->getPositionX(), at.x, 0.01f);
    EXPECT_NEAR(node->getPositionY(), at.y, 0.01f);
}

TEST(GirlSelection, OpensWithGirlOneInTheMiddleAndThePreviousArrowDimmed) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(scene->getCurrentGirl(), 1);
    expectAt(scene->getGirl(1), kMiddle);
    for (int n = 2; n <= 5; ++n)
        expectAt(scene->getGirl(n), {341 + 640, 549});
    // An opacity of 150 marks an arrow that leads nowhere, 255 one that answers; girl one has no
    // girl before her.
    EXPECT_EQ(scene->getPreviousArrow()->getOpacity(), 150);
    EXPECT_EQ(scene->getNextArrow()->getOpacity(), 255);
    // Each girl stands on her stage, with the wheel behind her.
    for (int n = 1; n <= 5; ++n) {
        // The search is limited to the one girl, so the count is one for her and not five for the
        // whole scene.
        EXPECT_EQ(h.findByImage("Selection_stage.png", scene->getGirl(n)).size(), 1u);
        EXPECT_EQ(h.findByImage("Selection_wheel.png", scene->getGirl(n)).size(), 1u);
    }

    // The walk through the title may have left sounds behind; emptied here, the zero count below
    // speaks for the dimmed arrow alone.
    clearSounds();
    h.tapNode(scene->getPreviousArrow());
    h.advance(1.0f);
    EXPECT_EQ(scene->getCurrentGirl(), 1);
    expectAt(scene->getGirl(1), kMiddle);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
}

TEST(GirlSelection, ClearsTheLastGirlsMakeupAndItemsButKeepsEyelinerEntryZeroAndTints) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    // The globals are filled after the play tap but before the clock moves, so the selection meets
    // them on entry. toGirlSelection would return with the scene already entered, too late to
    // plant anything.
    Blush_count = 1;
    Lip_Count = 2;
    EyeLiner_Count = 3;
    // Every slot gets a value other than zero, from 1 in slot 0 to 20 in slot 19, so a cleared
    // slot can be told from a kept one. Slot 0 must still hold its 1 afterwards.
    for (int i = 0; i < 20; ++i)
        Dressup_int[i] = i + 1;
    MakeUpItemColor[2] = 0.5f;
    DressUpItemColor[5] = 0.75f;
    h.advance(1.0f + kFadeAndFrame);
    ASSERT_NE(running<Level_Screen_Girl>(h), nullptr);

    EXPECT_EQ(Blush_count, 0);
    EXPECT_EQ(Lip_Count, 0);
    EXPECT_EQ(EyeLiner_Count, 3);
    EXPECT_EQ(Dressup_int[0], 1);
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(Dressup_int[i], 0) << i;
    EXPECT_FLOAT_EQ(MakeUpItemColor[2], 0.5f);
    EXPECT_FLOAT_EQ(DressUpItemColor[5], 0.75f);
}

TEST(GirlSelection, FourNextTapsBringGirlFiveAndDimTheNextArrow) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    // Tap 1 brings girl 2 and sends girl 1 left; tap 4 brings girl 5, the last one.
    for (int tap = 1; tap <= 4; ++tap) {
        h.tapNode(scene->getNextArrow());
        EXPECT_EQ(scene->getCurrentGirl(), tap + 1);
        EXPECT_EQ(scene->getPreviousArrow()->getOpacity(), 255);
        // 0.8 s outlasts the 0.75 s gate, so the next round's tap counts, and leaves the slide
        // time to end before positions are read.
        h.advance(0.8f);
        expectAt(scene->getGirl(tap + 1), kMiddle);
        expectAt(scene->getGirl(tap), kLeft);
    }
    EXPECT_EQ(scene->getNextArrow()->getOpacity(), 150);

    // The dimmed arrow does nothing.
    h.tapNode(scene->getNextArrow());
    // Time for a whole slide passes, so a move wrongly started by the dimmed arrow would show in
    // the position.
    h.advance(0.8f);
    EXPECT_EQ(scene->getCurrentGirl(), 5);
    expectAt(scene->getGirl(5), kMiddle);
}

TEST(GirlSelection, ArrowsAreGatedForThreeQuartersOfASecondAfterATap) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    h.tapNode(scene->getNextArrow());
    h.advance(0.3f);
    // Taps come at 0.3, 0.7 and 0.8 s after the accepted one, and only the last counts. An ignored
    // tap must not restart the gate: restarted at 0.3 s it would run until 1.05 s and swallow the
    // tap at 0.8 s.
    h.tapNode(scene->getNextArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 2);
    h.advance(0.4f);  // 0.7 s
    h.tapNode(scene->getNextArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 2);
    h.advance(0.1f);  // 0.8 s
    h.tapNode(scene->getNextArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 3);
}

TEST(GirlSelection, PreviousBringsTheGirlBackFromTheLeftAndDimsAtGirlOne) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    // Two steps forward first, so that one step back lands on girl 2, where both arrows have
    // somewhere to lead and are at full opacity.
    h.tapNode(scene->getNextArrow());
    h.advance(0.8f);
    h.tapNode(scene->getNextArrow());
    h.advance(0.8f);
    EXPECT_EQ(scene->getCurrentGirl(), 3);

    h.tapNode(scene->getPreviousArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 2);
    EXPECT_EQ(scene->getNextArrow()->getOpacity(), 255);
    EXPECT_EQ(scene->getPreviousArrow()->getOpacity(), 255);
    h.advance(0.8f);
    expectAt(scene->getGirl(2), kMiddle);
    expectAt(scene->getGirl(3),
             kLeft);  // the outgoing girl waits on the left as well

    h.tapNode(scene->getPreviousArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 1);
    EXPECT_EQ(scene->getPreviousArrow()->getOpacity(), 150);
    h.advance(0.8f);
    expectAt(scene->getGirl(1), kMiddle);
}

TEST(GirlSelection, ChoosingGirlThreeStoresHerAndReachesTheMapHalfASecondLater) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    // The starting value differs from 3, so the later check proves that the choice was written.
    ASSERT_EQ(Which_char_Girl, 1);
    h.tapNode(scene->getNextArrow());
    h.advance(0.8f);
    h.tapNode(scene->getNextArrow());
    h.advance(0.8f);
    clearSounds();

    // The tap goes to a point on the screen, not to a node: whichever girl stands in the middle is
    // the one chosen.
    h.tap(kMiddle);
    EXPECT_EQ(Which_char_Girl, 3);
    // The girl pulses, and the helper's burst starts on the next frame with its sounds.
    h.frames(2);
    EXPECT_GE(timesPlayed("particle_sparkle.mp3"), 1u);
    EXPECT_LT(scene->getGirl(3)->getScale(), 1.0f);

    // The two frames already run count towards the half second: 0.45 s more still falls short of
    // it, and another 0.05 s passes it.
    h.advance(0.45f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr);
    h.advance(0.05f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
    // The map is the running scene before its fade has ended, so settled is asked only after this
    // wait.
    h.advance(kFadeAndFrame);
    EXPECT_TRUE(settled());
    EXPECT_EQ(Which_char_Girl, 3);
}

TEST(GirlSelection, OutsideTheChoosingAreaNothingIsChosen) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    h.tap({341, 90});   // below the area
    h.tap({530, 549});  // right of it, left of the next arrow
    // A choice would have opened the map after half a second, so a full second without a change
    // shows that neither tap chose.
    h.advance(1.0f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr);
    EXPECT_EQ(Which_char_Girl, 1);
}

TEST(GirlSelection, HomeGoesBackToTheTitle) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    clearSounds();
    h.tapNode(scene->getHomeButton());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    // The two waits enclose the half second between tap and scene change: still here at 0.45 s,
    // gone at 0.55 s.
    h.advance(0.45f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr) << "the pulse is seen first";
    h.advance(0.1f);
    EXPECT_NE(running<Main_Scrren>(h), nullptr);
}

TEST(GirlSelection, TapsAreIgnoredWhileTheRatePopupShows) {
    GameHarness h;
    Level_Screen_Girl* scene = toGirlSelection(h);
    ASSERT_NE(scene, nullptr);
    CommanBridge::getInstance()->showReviewPopUp();
    ASSERT_TRUE(isReviewRunning);
    // Nothing was tapped in this scene before and the next arrow is not dimmed, so neither the
    // gate nor the end of the row can explain an ignored tap.
    h.tapNode(scene->getNextArrow());
    EXPECT_EQ(scene->getCurrentGirl(), 1);
}

}  // namespace
