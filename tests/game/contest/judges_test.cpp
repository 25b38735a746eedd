// The judges' scenes: the popup layer built 1.5 s in above the settings panel and dropped in from
// the top, its table and item, and one answer per scene to the button.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Vote_One.h"
#include "game/services/SettingPanel.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;

// Launched for the contest, then judges scene J entered directly; null when it is not running.
template <class J>
J* openJudges(GameHarness& h) {
    launchForContest(h);
    enter(h, [] { return J::createScene(); });
    return running<J>(h);
}

template <class J>
void popupDropsInAboveThePanel() {
    GameHarness h;
    auto* judges = openJudges<J>(h);
    ASSERT_NE(judges, nullptr);
    EXPECT_NE(h.findImage("Judges_bg.png"), nullptr);
    EXPECT_NE(h.findImage("Judges_Main.png"), nullptr);
    h.advance(1.45f);
    EXPECT_EQ(judges->getChildByTag(SceneFrame::kTagPopupLayer), nullptr);
    h.advance(0.1f);
    ve::Layer* popup = judges->getPopupLayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(judges->getChildByTag(SceneFrame::kTagPopupLayer), popup);
    EXPECT_EQ(popup->getLocalZOrder(), 100);
    EXPECT_GT(popup->getPositionY(), 900) << "dropping from above the screen";
    EXPECT_FALSE(judges->isTouchEnabled());
    // Same z-order as the panel, added later: drawn above it.
    auto children = judges->getChildren();
    auto at = [&](const ve::Node* n) {
        return std::find(children.begin(), children.end(), n) - children.begin();
    };
    EXPECT_LT(at(judges->getSettingPanel()), at(popup));
    ve::Sprite* table = h.findImage("Conset_table_popup.png");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getParent(), popup);
    EXPECT_EQ(table->getPosition(), ve::Vec2(320, 871));
    EXPECT_EQ(judges->getPopupItem()->getPosition(), ve::Vec2(320, 808));
    h.advance(0.5f);
    EXPECT_EQ(popup->getPosition(), ve::Vec2(0, 0));
    EXPECT_TRUE(judges->isTouchEnabled());
}

TEST(Judges, ThePopupDropsInAboveThePanel) {
    popupDropsInAboveThePanel<Judge_View>();
}

TEST(Judges, TheCountdownPopupDropsInTheSameWay) {
    popupDropsInAboveThePanel<Judge_View_2>();
}

TEST(Judges, TheButtonAnswersOncePerSceneEvenWhenTheGateOpensBeforeTheFade) {
    GameHarness h;
    auto* judges = openJudges<Judge_View>(h);
    ASSERT_NE(judges, nullptr);
    h.advance(2.05f);
    clearSounds();
    h.tapNode(judges->getPopupItem());
    ASSERT_TRUE(judges->wasTapped());
    // The gate opens again 0.5 s later, in the frame that asks for the voting.
    bool tappedAgain = false;
    for (int f = 0; f < 60 && running<Judge_View>(h) == judges; ++f) {
        if (judges->isTouchEnabled()) {
            h.tapNode(judges->getPopupItem());
            tappedAgain = true;
        }
        h.frames(1);
    }
    EXPECT_TRUE(tappedAgain);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u) << "one answer";
    ASSERT_NE(waitFor<Vote_One>(h, 0.2f), nullptr);
    // One fade, not a second one queued behind it.
    auto* vote = running<Vote_One>(h);
    h.advance(1.5f);
    EXPECT_EQ(running<Vote_One>(h), vote);
}

TEST(Judges, ATapBesideTheButtonDoesNothing) {
    GameHarness h;
    auto* judges = openJudges<Judge_View>(h);
    ASSERT_NE(judges, nullptr);
    h.advance(2.05f);
    h.tap({320, 700});
    h.tap({100, 808});
    EXPECT_FALSE(judges->wasTapped());
    h.advance(3.0f);
    EXPECT_EQ(running<Judge_View>(h), judges) << "it waits without a time limit";
}

}  // namespace
