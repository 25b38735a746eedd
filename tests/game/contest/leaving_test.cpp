// Leaving the show early: from each scene, at several moments, by the back key or by the
// settings panel's map button, the player lands on the phase map and stays there; no job or
// delayed call of the scene left behind starts a later scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/widgets/MenuItem.h"
#include "game/contest/ContestRules.h"
#include "game/contest/Contest_View.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "game/services/SettingPanel.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;

enum class Road { BackKey, MapButton };

constexpr float kPanelUnfolded = 0.55f;

// Plays a scene entered at time t0 up to a moment.
using Moment = std::function<void(GameHarness&, double t0)>;

struct LeaveCase {
    const char* name;
    std::function<ve::Scene*()> make;
    // Plays the scene up to the moment of leaving.
    Moment playUntil;
    Road road;
};

// Advances to `seconds` after the scene was entered at `t0`.
void until(GameHarness& h, double t0, float seconds) {
    const double left = t0 + seconds - h.time();
    if (left > 0)
        h.advance(static_cast<float>(left));
}

ve::Scene* resultWithWinners() {
    contest::fillContestantsTable();
    check_other_char[1] = 2;
    check_other_char[2] = 4;
    which_char_item[1] = 1;
    which_char_item[2] = 4;
    return Result_View::createScene();
}

Moment at(float seconds) {
    return [seconds](GameHarness& h, double t0) { until(h, t0, seconds); };
}

// Votes `n` rounds, each as soon as its pair can be voted on (0.65 s, then every 2.25 s), then
// waits `extra` seconds.
Moment votes(int n, float extra) {
    return [n, extra](GameHarness& h, double t0) {
        auto* vote = running<Vote_One>(h);
        ASSERT_NE(vote, nullptr);
        for (int i = 0; i < n; ++i) {
            until(h, t0, 0.65f + 2.25f * static_cast<float>(i));
            h.tapNode(vote->getLikeButton(1));
            ASSERT_EQ(vote->getRound(), i + 1);
        }
        h.advance(extra);
    };
}

// The judges' button tapped at 2.1 s, then `extra` seconds.
Moment judgeTapped(float extra) {
    return [extra](GameHarness& h, double t0) {
        until(h, t0, 2.1f);
        auto* judges = running<Judge_View>(h);
        ASSERT_NE(judges, nullptr);
        h.tapNode(judges->getPopupItem());
        ASSERT_TRUE(judges->wasTapped());
        h.advance(extra);
    };
}

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeaveEarly : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveEarly, LandsOnTheMapAndNothingOfTheShowFollows) {
    const LeaveCase& c = GetParam();
    GameHarness h;
    launchForContest(h);
    enter(h, c.make);
    auto* layer = running<ContestFrame>(h);
    ASSERT_NE(layer, nullptr);
    const double t0 = h.time();

    if (c.road == Road::MapButton) {
        // The panel is unfolded at once, so the map button is tapped at the moment itself.
        SettingPanel* panel = layer->getSettingPanel();
        ASSERT_NE(panel, nullptr);
        h.tapNode(panel->getButton(SettingPanel::kMenuButton));
        h.advance(kPanelUnfolded);
        c.playUntil(h, t0);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(running<ContestFrame>(h), layer) << "the show moved on before the tap";
        ASSERT_TRUE(panel->isOpen());
        h.tapNode(panel->getButton(SettingPanel::kMapButton));
    } else {
        c.playUntil(h, t0);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(running<ContestFrame>(h), layer) << "the show moved on before the key";
        h.back();
    }

    ASSERT_NE(waitFor<Level_Screen>(h, 0.7f), nullptr) << c.name;
    // Long enough for every pending step of any contest scene (the stage's 23 s included).
    for (int frame = 0; frame < 30 * 60; ++frame) {
        h.frames(1);
        ASSERT_EQ(running<ContestFrame>(h), nullptr)
            << c.name << ": a contest scene came back " << frame / 60.0f << " s later";
    }
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

ve::Scene* stage() {
    return Contest_View::createScene();
}
ve::Scene* judges() {
    return Judge_View::createScene();
}
ve::Scene* judges2() {
    return Judge_View_2::createScene();
}
ve::Scene* voting() {
    return Vote_One::createScene();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LeaveEarly,
    testing::Values(
        LeaveCase{"StageAtOnce_Back", stage, at(0.5f), Road::BackKey},
        LeaveCase{"StageMidShow_Back", stage, at(10.0f), Road::BackKey},
        LeaveCase{"StageJustBeforeJudges_Back", stage, at(22.8f), Road::BackKey},
        LeaveCase{"StageMidShow_Map", stage, at(9.0f), Road::MapButton},
        LeaveCase{"StageMapFadeAfterTheShowsTime_Map", stage, at(22.7f), Road::MapButton},
        LeaveCase{"JudgesBeforePopup_Back", judges, at(1.0f), Road::BackKey},
        LeaveCase{"JudgesPopupDropping_Back", judges, at(1.7f), Road::BackKey},
        LeaveCase{"JudgesAfterTheButton_Back", judges, judgeTapped(0.2f), Road::BackKey},
        LeaveCase{"JudgesBeforePopup_Map", judges, at(1.0f), Road::MapButton},
        LeaveCase{"JudgesAfterTheButton_Map", judges, judgeTapped(0.05f), Road::MapButton},
        LeaveCase{"VotingAtOnce_Back", voting, at(0.3f), Road::BackKey},
        LeaveCase{"VotingAfterAVote_Back", voting, votes(1, 0.5f), Road::BackKey},
        LeaveCase{"VotingBeforeTheNextPair_Back", voting, votes(2, 1.55f), Road::BackKey},
        LeaveCase{"VotingAfterTheFifth_Back", voting, votes(5, 2.0f), Road::BackKey},
        LeaveCase{"VotingAfterAVote_Map", voting, votes(1, 0.0f), Road::MapButton},
        LeaveCase{"VotingAfterTheFifth_Map", voting, votes(5, 1.0f), Road::MapButton},
        LeaveCase{"CountdownAtTwo_Back", judges2, at(2.6f), Road::BackKey},
        LeaveCase{"CountdownAtOne_Back", judges2, at(4.4f), Road::BackKey},
        LeaveCase{"CountdownAtOne_Map", judges2, at(4.2f), Road::MapButton},
        LeaveCase{"CeremonyFirstStar_Back", resultWithWinners, at(1.8f), Road::BackKey},
        LeaveCase{"CeremonySquash_Back", resultWithWinners, at(5.05f), Road::BackKey},
        LeaveCase{"CeremonyLastMoment_Back", resultWithWinners, at(9.9f), Road::BackKey},
        LeaveCase{"CeremonyLastStar_Map", resultWithWinners, at(7.5f), Road::MapButton},
        LeaveCase{"CeremonyMapFadeAfterItsTime_Map", resultWithWinners, at(9.7f), Road::MapButton}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

}  // namespace
