// The voting: the verdict from the audience's share, the winners recorded round by round, the
// sounds of the player's choice, touches that are no vote, the table filled on entry, the
// contestants' outfit rules, and the pairs sliding in and out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/contest/ContestRules.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Vote_One.h"
#include "game/services/ComposedGirl.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;

// One row of the verdict table: p is handed to contest::verdictFor, left and right are the
// percentages expected back, and winner is the side expected to win, 1 for left and 2 for right.
struct ShareCase {
    int p;
    int left;
    int right;
    int winner;
};

// GoogleTest finds this by the argument's namespace and uses it to print a failing case; without
// it a plain struct is shown as raw bytes.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << "share " << c.p << " of " << c.left << " and " << c.right << ": winner " << c.winner;
}

class Verdict : public testing::TestWithParam<ShareCase> {};

// Calls the rule directly with no game launched, so a failure here points at the arithmetic and
// not at the scene.
TEST_P(Verdict, FromTheLeftShare) {
    const contest::Verdict v = contest::verdictFor(GetParam().p);
    EXPECT_EQ(v.leftPercent, GetParam().left);
    EXPECT_EQ(v.rightPercent, GetParam().right);
    EXPECT_EQ(v.winnerSide, GetParam().winner);
}

// The middle rows guard the tie: a share of 50 is expected as 49 to 51, the same result as 49, so
// the right side wins. From 51 up the left wins, and the two percentages add up to 100 in each
// row.
INSTANTIATE_TEST_SUITE_P(Shares, Verdict,
                         testing::Values(ShareCase{20, 20, 80, 2}, ShareCase{49, 49, 51, 2},
                                         ShareCase{50, 49, 51, 2}, ShareCase{51, 51, 49, 1},
                                         ShareCase{99, 99, 1, 1}),
                         [](const testing::TestParamInfo<ShareCase>& info) {
                             // Appended: GCC 12 at -O3 reports a false -Wrestrict on
                             // `"literal" + std::string`.
                             std::string name = "P";
                             name += std::to_string(info.param.p);
                             return name;
                         });

// Launches the game for the contest and goes straight into the voting, skipping the stage and the
// judges. Callers check the result for null before they use it.
Vote_One* enterVoting(GameHarness& h) {
    launchForContest(h);
    enter(h, [] { return Vote_One::createScene(); });
    return running<Vote_One>(h);
}

// Reads the number from the label hanging under a heart. A missing heart or label gives -1, which
// no real share can be, and atoi stops at the first character that is not a digit, so a trailing
// percent sign would do no harm.
int percentOf(ve::Sprite* heart) {
    auto* label =
        heart ? dynamic_cast<ve::Label*>(heart->getChildByTag(Vote_One::kTagHeartLabel)) : nullptr;
    return label ? std::atoi(label->getString().c_str()) : -1;
}

// What one run of five votes left behind. The vectors count from 0, while the globals they are
// copied from are indexed by round from 1, so entry 0 belongs to round 1.
struct Record {
    std::vector<int> girls;
    std::vector<int> rows;
    std::vector<std::string> verdictSounds;
};

// Five rounds tapping `side` (1 or 2), each as soon as it can be voted on.
Record playFiveRounds(GameHarness& h, Vote_One* vote, int side) {
    Record r;
    // Waits past the 0.6 s block that follows a newly shown pair; an earlier tap would be no vote
    // and the round would stay at 0.
    h.advance(0.65f);
    for (int round = 1; round <= 5; ++round) {
        clearSounds();
        // Both numbers are read before the tap, so the winner recorded below is compared with the
        // pair that was on show when the vote was cast.
        const int left = vote->getLeftGirl();
        const int right = vote->getRightGirl();
        h.tapNode(vote->getLikeButton(side));
        EXPECT_EQ(vote->getRound(), round);
        const int lp = percentOf(vote->getHeart(1));
        const int rp = percentOf(vote->getHeart(2));
        EXPECT_EQ(lp + rp, 100);
        EXPECT_NE(lp, 50) << "no tie";
        // The winner is worked out from the percentages on the hearts and then compared with the
        // scene's own answer, so the display and the recorded result cannot drift apart unnoticed.
        const int winner = lp > rp ? 1 : 2;
        EXPECT_EQ(vote->getWinnerSide(), winner);
        EXPECT_EQ(vote->getHeart(winner)->getFileName(), "hart_2.png");
        // 3 - winner is the other side: 3 - 1 = 2 and 3 - 2 = 1.
        EXPECT_EQ(vote->getHeart(3 - winner)->getFileName(), "hart_1.png");
        EXPECT_EQ(check_other_char[round], winner == 1 ? left : right);
        // Each round uses two table rows, the odd one for the left contestant and the even one for
        // the right. A win for the right in round 3 therefore records row 6, a win for the left
        // row 5.
        EXPECT_EQ(which_char_item[round], winner == 1 ? 2 * round - 1 : 2 * round);
        EXPECT_EQ(vote->getMark(round)->getFileName(), "Vote_one_Like_Panel_one.png");
        // The next mark must still be unvoted, which shows that a vote changes one mark and not
        // the whole row. Round 5 has no mark after it.
        if (round < 5) {
            EXPECT_EQ(vote->getMark(round + 1)->getFileName(), "Vote_one_Like_Panel_two.png");
        }
        // Long enough for the verdict's sound to have played. With the 1.4 s at the end of the
        // loop it makes 2.25 s, just past the moment the next pair can be voted on.
        h.advance(0.85f);
        for (const std::string& s : effectsPlayed())
            if (s == "voting_success.mp3" || s == "voting_fail.mp3")
                r.verdictSounds.push_back(s);
        // The recorded sounds are cleared at the start of each round but this list is not, so its
        // size equals the round just when every round so far gave exactly one verdict sound.
        EXPECT_EQ(r.verdictSounds.size(), static_cast<size_t>(round));
        EXPECT_EQ(r.verdictSounds.back(),
                  side == winner ? "voting_success.mp3" : "voting_fail.mp3");
        r.girls.push_back(check_other_char[round]);
        r.rows.push_back(which_char_item[round]);
        if (round < 5)
            h.advance(1.4f);
    }
    return r;
}

class VotingSeeds : public testing::TestWithParam<int> {};

// Plays the same seed twice, once tapping left throughout and once right. The winners and their
// rows must match, as the audience decides them, while the verdict sounds must differ in each
// round because exactly one of the two taps agrees with the winner.
TEST_P(VotingSeeds, ThePlayersSideChangesOnlyTheSound) {
    GameHarness::Options options;
    options.seed = static_cast<uint64_t>(GetParam());
    Record left;
    Record right;
    {
        // The inner block ends this game before the second one starts, and both get the same
        // options, so the second run begins from the same seed.
        GameHarness h(options);
        Vote_One* vote = enterVoting(h);
        ASSERT_NE(vote, nullptr);
        left = playFiveRounds(h, vote, 1);
        EXPECT_EQ(vote->getRowCounter(), 11);
    }
    {
        GameHarness h(options);
        Vote_One* vote = enterVoting(h);
        ASSERT_NE(vote, nullptr);
        right = playFiveRounds(h, vote, 2);
    }
    EXPECT_EQ(left.girls, right.girls);
    EXPECT_EQ(left.rows, right.rows);
    // The sizes are asserted first because the loop below indexes both lists up to 4.
    ASSERT_EQ(left.verdictSounds.size(), 5u);
    ASSERT_EQ(right.verdictSounds.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(left.verdictSounds[i], right.verdictSounds[i]) << "round " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Seeds, VotingSeeds, testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

TEST(Voting, BeforeTheFirstVoteTheHeartsWaitHiddenAtFiftyPercent) {
    GameHarness h;
    Vote_One* vote = enterVoting(h);
    ASSERT_NE(vote, nullptr);
    EXPECT_EQ(vote->getHeart(1)->getFileName(), "hart_1.png");
    EXPECT_EQ(vote->getHeart(2)->getFileName(), "hart_2.png");
    for (int side : {1, 2}) {
        EXPECT_FALSE(vote->getHeart(side)->isVisible());
        EXPECT_EQ(percentOf(vote->getHeart(side)), 50);
    }
    // The tags equal the side numbers used throughout, 1 for left and 2 for right.
    EXPECT_EQ(vote->getLikeButton(1)->getTag(), 1);
    EXPECT_EQ(vote->getLikeButton(2)->getTag(), 2);
    EXPECT_EQ(h.findByImage("Vote_one_Like_Panel_two.png").size(), 5u);
}

TEST(Voting, ATouchOutsideBothButtonsOrDuringTheBlocksIsNoVote) {
    GameHarness h;
    Vote_One* vote = enterVoting(h);
    ASSERT_NE(vote, nullptr);
    h.advance(0.3f);
    h.tapNode(vote->getLikeButton(1));
    EXPECT_EQ(vote->getRound(), 0) << "blocked 0.6 s after a pair is shown";
    h.advance(0.35f);
    clearSounds();
    // Three points that miss both buttons, tapped while voting is open, so it is the place and not
    // the block that makes them no vote.
    for (ve::Vec2 p : {ve::Vec2{320, 215}, ve::Vec2{161, 600}, ve::Vec2{480, 80}})
        h.tap(p);
    EXPECT_EQ(vote->getRound(), 0);
    EXPECT_EQ(timesPlayed("fix_success.mp3"), 0u);
    h.tapNode(vote->getLikeButton(2));
    EXPECT_EQ(vote->getRound(), 1);
    // At 1.5 s the old block still holds. The next pair comes at 1.6 s and brings its own 0.6 s,
    // so voting opens at 2.2 s and the next tap waits until 2.25 s.
    h.advance(1.5f);
    h.tapNode(vote->getLikeButton(2));
    EXPECT_EQ(vote->getRound(), 1) << "blocked for 1.6 s after a vote and 0.6 s after the pair";
    h.advance(0.75f);  // 2.25 s
    h.tapNode(vote->getLikeButton(2));
    EXPECT_EQ(vote->getRound(), 2);
}

TEST(Voting, NoSixthVoteInTheFrameTheGateOpensBeforeTheFade) {
    GameHarness h;
    Vote_One* vote = enterVoting(h);
    ASSERT_NE(vote, nullptr);
    h.advance(0.65f);
    for (int round = 1; round <= 5; ++round) {
        h.tapNode(vote->getLikeButton(1));
        if (round < 5)
            h.advance(2.25f);
    }
    ASSERT_EQ(vote->getRound(), 5);
    clearSounds();
    // The gate opens again 2.1 s after the last vote, in the frame that asks for the fade.
    bool tapped = false;
    // Steps one frame at a time to catch the short spell in which touches are enabled but the
    // scene has not left yet. The scene is compared before each use of vote, and the limit of 200
    // frames ends the loop if the fade never comes.
    for (int f = 0; f < 200 && running<Vote_One>(h) == vote; ++f) {
        if (vote->isTouchEnabled()) {
            h.tapNode(vote->getLikeButton(1));
            h.tapNode(vote->getLikeButton(2));
            tapped = true;
        }
        h.frames(1);
    }
    EXPECT_TRUE(tapped) << "the gate opened before the scene left";
    EXPECT_EQ(timesPlayed("fix_success.mp3"), 0u) << "no sixth vote";
    EXPECT_NE(waitFor<Judge_View_2>(h, 1.0f), nullptr);
    h.advance(2.0f);
}

TEST(Voting, TheTableIsFilledAfreshOnEntryWithinItsRanges) {
    GameHarness h;
    launchForContest(h);
    // The table is zeroed before the scene is made, so a value found afterwards was written on
    // entry and a cell still at 0 where none is expected was left alone.
    check_other_char_item[0] = 0;
    for (int i = 0; i < 600; ++i)
        check_other_char_item[i] = 0;
    enter(h, [] { return Vote_One::createScene(); });
    for (int r = 0; r < contest::kRows; ++r) {
        for (int c = 0; c < contest::kColumns; ++c) {
            const int v = contest::tableAt(r, c);
            // Five rounds of two contestants use rows 1 to 10; row 0 and column 0 stay unused
            // because both counts start at 1.
            const bool filled = r >= 1 && r <= 10 && c >= 1 && c <= 25;
            if (!filled) {
                EXPECT_EQ(v, 0) << "row " << r << " column " << c << " is never written";
            } else if (c == 14) {
                // Column 14 has its own set of five values with gaps, so a plain range check would
                // let 2 to 5 or 9 through.
                EXPECT_TRUE(v == 1 || v == 6 || v == 7 || v == 8 || v == 10) << r;
            } else if (c == 11 && r <= 2) {
                // Rows 1 and 2 belong to the pair already on show, whose row rules may have set
                // column 11 to 0; the rows of later pairs still hold their drawn values.
                EXPECT_TRUE(v >= 0 && v <= 5) << "shown contestants may lose 11";
            } else {
                EXPECT_TRUE(v >= 1 && v <= 5) << "row " << r << " column " << c;
            }
        }
    }
    // Column 6 is never 0: category 17 is always hidden on a contestant.
    auto* vote = running<Vote_One>(h);
    ASSERT_NE(vote, nullptr);
    for (int side : {1, 2}) {
        auto* girl = dynamic_cast<ComposedGirl*>(vote->getPairLayer(side));
        ASSERT_NE(girl, nullptr);
        EXPECT_FALSE(girl->isClothingVisible(17));
        EXPECT_TRUE(girl->isClothingVisible(6));
        char body[40];
        std::snprintf(body, sizeof body, "Dressup_char_%d.png",
                      side == 1 ? vote->getLeftGirl() : vote->getRightGirl());
        EXPECT_EQ(girl->body()->getFileName(), body);
        // A mirrored girl would have -0.65 here.
        EXPECT_FLOAT_EQ(girl->getScaleX(), 0.65f) << "not mirrored";
    }
}

TEST(Voting, PairsSlideInAndOutAndTheNextPairComesAtOnePointSix) {
    GameHarness h;
    Vote_One* vote = enterVoting(h);
    ASSERT_NE(vote, nullptr);
    // Kept to recognise the first pair again: at 0.95 s the scene must still return this same
    // node, and after that the pointer is not used.
    ve::Node* left = vote->getPairLayer(1);
    ve::Node* right = vote->getPairLayer(2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    h.advance(0.65f);
    EXPECT_EQ(left->getPosition(), ve::Vec2(167, 566));
    EXPECT_EQ(right->getPosition(), ve::Vec2(486, 563));
    h.tapNode(vote->getLikeButton(1));
    h.advance(0.95f);
    EXPECT_EQ(vote->getPairLayer(1), left) << "still standing at 0.95 s";
    h.advance(0.6f);  // 1.55 s
    EXPECT_EQ(vote->getPairLayer(1), nullptr) << "gone at 1.5 s";
    EXPECT_EQ(vote->getPairLayer(2), nullptr);
    h.advance(0.1f);  // 1.65 s
    ASSERT_NE(vote->getPairLayer(1), nullptr);
    EXPECT_NE(vote->getPairLayer(1)->getPosition(), ve::Vec2(167, 566)) << "sliding in";
}

// Columns 11, 2 and 6 are written into the row before the call, and draw replaces the random
// number so the outcome is fixed. The lists name categories expected on and off, and column11After
// is the value left in the table.
struct RowRuleCase {
    const char* name;
    int column11;
    int column2;
    int column6;
    int draw;
    bool finalist;
    std::vector<int> shown;
    std::vector<int> hidden;
    int column11After;
};

void PrintTo(const RowRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class RowRules : public testing::TestWithParam<RowRuleCase> {};

TEST_P(RowRules, ShowWhatTheRulesSay) {
    const RowRuleCase& c = GetParam();
    const int row = 3;
    for (int col = 1; col <= 25; ++col)
        contest::tableAt(row, col) = 4;
    // These come after the loop, which would otherwise overwrite them with 4.
    contest::tableAt(row, 11) = c.column11;
    contest::tableAt(row, 2) = c.column2;
    contest::tableAt(row, 6) = c.column6;
    const contest::Shown shown = contest::applyRowRulesWithDraw(row, c.finalist, c.draw);
    for (int k : c.shown)
        EXPECT_TRUE(shown.test(k)) << k << " shown";
    for (int k : c.hidden)
        EXPECT_FALSE(shown.test(k)) << k << " hidden";
    EXPECT_EQ(contest::tableAt(row, 11), c.column11After) << "the table keeps the change";
}

// Draws 1 and 2 set column 11 to 0, which brings back 14 and hides 18 and 2, while draw 3 keeps it
// and hides the parts that clash with it. A finalist whose column 2 is 2 gets 18 and 2 in place of
// 14 once 11 is cleared. A column 11 that is 0 from the start leaves 18, 2 and 14 all on.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRules,
    testing::Values(
        RowRuleCase{"DrawOneClears11", 3, 4, 4, 1, false, {14, 4, 9, 7, 6}, {11, 18, 2, 17}, 0},
        RowRuleCase{"DrawTwoClears11", 3, 4, 4, 2, false, {14}, {11, 18, 2}, 0},
        RowRuleCase{"DrawThreeKeeps11", 3, 4, 4, 3, false, {11}, {18, 14, 2, 4, 6, 17, 9, 7}, 3},
        RowRuleCase{"Column6WinsOver17", 0, 4, 4, 3, false, {6, 18, 2, 14}, {17, 11}, 0},
        RowRuleCase{"ZeroColumn6Shows17", 0, 4, 0, 3, false, {17}, {6}, 0},
        RowRuleCase{"FinalistWithColumn2Of2", 3, 2, 4, 1, true, {18, 2}, {14, 11}, 0},
        RowRuleCase{"VoterWithColumn2Of2", 3, 2, 4, 1, false, {14}, {18, 2, 11}, 0},
        RowRuleCase{"FinalistKeeping11", 3, 2, 4, 3, true, {11}, {18, 14, 2, 4, 6, 9, 7}, 3}),
    [](const testing::TestParamInfo<RowRuleCase>& info) { return std::string(info.param.name); });

}  // namespace
