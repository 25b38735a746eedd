// A whole contest as a player plays it: from the map's contest piece over the 23 s stage, the
// judges' button, five votes, the countdown and the ceremony back to the map, each step at its
// time; the store is the same after the show as before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/contest/Contest_View.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;

int labelNumber(const ve::Label* label) {
    return label ? std::atoi(label->getString().c_str()) : -1;
}

TEST(ContestShow, FromTheMapThroughEveryStepBackToTheMap) {
    GameHarness h;
    mapToStage(h);
    const std::vector<std::string> storeBefore = storeText(h);

    // --- The stage: 23 s, eleven rival changes, ten like steps ---
    auto* stage = running<Contest_View>(h);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getLikeLabel(1)->getString(), "50000");
    EXPECT_EQ(stage->getLikeLabel(2)->getString(), "50000");
    EXPECT_EQ(stage->getBadge()->getScaleX(), 0.0f);
    h.advance(1.9f);
    EXPECT_EQ(stage->getChanges(), 0);
    EXPECT_EQ(stage->getLikeStep(), 0);
    EXPECT_FLOAT_EQ(stage->getBadge()->getScaleX(), 1.0f) << "grown from 1.0 s to 1.5 s";
    for (int step = 1; step <= 10; ++step) {
        h.advance(step == 1 ? 0.15f : 2.0f);  // just after 2 s, 4 s, ..., 20 s
        EXPECT_EQ(stage->getLikeStep(), step);
        EXPECT_EQ(stage->getChanges(), step);
        for (int side : {1, 2}) {
            const int n = labelNumber(stage->getLikeLabel(side));
            EXPECT_GE(n, 10000 * (step - 1)) << "step " << step << " side " << side;
            EXPECT_LE(n, 10000 * step) << "step " << step << " side " << side;
        }
    }
    const std::string lastLeft = stage->getLikeLabel(1)->getString();
    h.advance(2.0f);  // 22 s
    EXPECT_EQ(stage->getChanges(), 11);
    EXPECT_EQ(stage->getLikeStep(), 10) << "no step after the tenth";
    EXPECT_EQ(stage->getLikeLabel(1)->getString(), lastLeft);
    h.advance(0.8f);  // 22.95 s
    EXPECT_EQ(running<Contest_View>(h), stage);
    auto* judges = waitFor<Judge_View>(h, 0.15f);
    ASSERT_NE(judges, nullptr) << "the stage fades to the judges at 23 s";

    // --- Judge_View: the button answers once the popup has dropped in ---
    h.advance(1.0f);
    const ve::Vec2 buttonAt{320, 808};
    h.tap(buttonAt);
    h.advance(0.45f);  // 1.45 s
    EXPECT_EQ(judges->getPopupLayer(), nullptr);
    EXPECT_FALSE(judges->wasTapped()) << "no answer before the popup exists";
    h.advance(0.1f);  // 1.55 s: dropping
    ASSERT_NE(judges->getPopupLayer(), nullptr);
    EXPECT_EQ(judges->getPopupLayer()->getTag(), SceneFrame::kTagPopupLayer);
    h.tap(buttonAt);
    EXPECT_FALSE(judges->wasTapped()) << "touches are blocked while the popup drops";
    h.advance(0.5f);  // 2.05 s
    clearSounds();
    h.tapNode(judges->getPopupItem());
    EXPECT_TRUE(judges->wasTapped());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    h.advance(0.45f);
    EXPECT_EQ(running<Judge_View>(h), judges);
    auto* vote = waitFor<Vote_One>(h, 0.15f);
    ASSERT_NE(vote, nullptr) << "0.5 s after the tap";

    // --- Vote_One: five rounds ---
    h.advance(kFadeAndFrame + 0.1f);
    for (int round = 1; round <= 5; ++round) {
        clearSounds();
        const int side = round % 2 == 1 ? 1 : 2;
        h.tapNode(vote->getLikeButton(side));
        ASSERT_EQ(vote->getRound(), round);
        EXPECT_EQ(vote->getRowCounter(), 2 * round + 1);
        const int winnerRow = which_char_item[round];
        EXPECT_TRUE(winnerRow == 2 * round - 1 || winnerRow == 2 * round) << "round " << round;
        EXPECT_EQ(timesPlayed("fix_success.mp3"), 1u);
        // Blocked after a vote: a second tap is no vote.
        h.advance(0.3f);
        h.tapNode(vote->getLikeButton(side));
        EXPECT_EQ(vote->getRound(), round);
        h.advance(0.3f);  // 0.6 s: hearts shown
        EXPECT_TRUE(GameHarness::isShown(vote->getHeart(1)));
        EXPECT_TRUE(GameHarness::isShown(vote->getHeart(2)));
        h.advance(0.3f);  // 0.9 s: the verdict's sound
        const std::string verdictSound =
            side == vote->getWinnerSide() ? "voting_success.mp3" : "voting_fail.mp3";
        EXPECT_EQ(timesPlayed(verdictSound), 1u) << "round " << round;
        EXPECT_EQ(h.findImage("Vote_one_Like_Panel_one.png") != nullptr, true);
        if (round < 5) {
            h.advance(1.0f);  // 1.9 s: the next pair is in, still blocked
            h.tapNode(vote->getLikeButton(side));
            EXPECT_EQ(vote->getRound(), round) << "blocked until 2.2 s";
            h.advance(0.35f);  // 2.25 s
        }
    }
    EXPECT_EQ(vote->getRowCounter(), 11);
    h.advance(1.1f);  // 2.0 s after the last vote
    EXPECT_EQ(running<Vote_One>(h), vote);
    auto* judges2 = waitFor<Judge_View_2>(h, 0.2f);
    ASSERT_NE(judges2, nullptr) << "2.1 s after the fifth vote";
    EXPECT_EQ(vote->getRound(), 5);

    // --- Judge_View_2: 3, 2, 1 by itself ---
    h.advance(1.55f);
    ASSERT_NE(judges2->getPopupItem(), nullptr);
    EXPECT_EQ(judges2->getPopupItem()->getFileName(), "Conset_table_results_3.png");
    h.tapNode(judges2->getPopupItem());
    h.advance(1.0f);
    EXPECT_EQ(judges2->getPopupItem()->getFileName(), "Conset_table_results_2.png");
    h.advance(1.0f);
    EXPECT_EQ(judges2->getPopupItem()->getFileName(), "Conset_table_results_1.png");
    h.advance(0.9f);
    EXPECT_EQ(running<Judge_View_2>(h), judges2);
    auto* result = waitFor<Result_View>(h, 0.15f);
    ASSERT_NE(result, nullptr) << "4.5 s after the scene";

    // --- Result_View: stars, coins and volleys, then the map at 10 s ---
    clearSounds();
    h.advance(1.45f);
    EXPECT_EQ(result->getStar(1)->getScaleX(), 0.0f);
    EXPECT_EQ(timesPlayed("fireworks.mp3"), 0u);
    h.advance(0.1f);
    EXPECT_EQ(timesPlayed("fireworks.mp3"), 1u);
    h.advance(0.5f);  // 2.05 s
    EXPECT_FLOAT_EQ(result->getStar(1)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(result->getCoin(3)->getScaleX(), 1.0f);
    EXPECT_EQ(result->getCoin(2)->getScaleX(), 0.0f);
    EXPECT_FALSE(h.findByImage("Yallow_Smoke.png").empty());
    h.advance(3.0f);  // 5.05 s
    EXPECT_FLOAT_EQ(result->getCoin(2)->getScaleX(), 1.0f);
    EXPECT_EQ(result->getCoin(1)->getScaleX(), 0.0f);
    h.advance(3.0f);  // 8.05 s
    EXPECT_FLOAT_EQ(result->getCoin(1)->getScaleX(), 1.0f);
    h.advance(1.9f);  // 9.95 s
    EXPECT_EQ(timesPlayed("fireworks.mp3"), 6u);
    EXPECT_EQ(running<Result_View>(h), result);
    EXPECT_NE(waitFor<Level_Screen>(h, 0.15f), nullptr) << "back on the map at 10 s";
    h.advance(3.0f);
    EXPECT_EQ(timesPlayed("fireworks.mp3"), 6u) << "six volleys";
    EXPECT_EQ(storeText(h), storeBefore) << "the show writes nothing";
}

}  // namespace
