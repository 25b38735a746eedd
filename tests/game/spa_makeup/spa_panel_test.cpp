// The spa's layout and tool panel as the player meets them: the brows of each girl, the arrows at
// the ends of the pages and during a slide, icons of other pages, the page change that loses an
// unrinsed mask, the banner scale kept through every face snapshot, and the art set's names.
#include <gtest/gtest.h>

#include "engine/platform/KeyValueStore.h"
#include "engine/scene/RenderTexture.h"
#include "game/app/SavedKeys.h"
#include "tests/game/spa_makeup/SpaSteps.h"

namespace {

using namespace spa_test;

// One girl number with the places expected for brow 0 (left) and brow 1 (right). The number may
// lie outside 1..5, which is how the fallback to girl 1 is tested.
struct BrowCase {
    const char* name;
    int girl;
    ve::Vec2 left, right;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure message
// instead of the struct's raw bytes.
void PrintTo(const BrowCase& c, std::ostream* os) {
    *os << c.name;
}

class SpaBrows : public testing::TestWithParam<BrowCase> {};

// The girl is handed to openSpa before the scene exists, so the brows are checked exactly as the
// scene places them on opening, with no page turned or tool used.
TEST_P(SpaBrows, SitWhereTheGirlsBrowsAre) {
    const BrowCase& c = GetParam();
    GameHarness h;
    spa_View* spa = openSpa(h, c.girl);
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(spa->getBrow(0)->getPosition(), c.left);
    EXPECT_EQ(spa->getBrow(1)->getPosition(), c.right);
    EXPECT_EQ(spa->getBrow(0)->getLocalZOrder(), 200);
    // The girl whose images are expected: 3 stays 3, while 0 and 7 both become 1. The file names
    // below are built from this number, not from the one in the case.
    const int shown = c.girl >= 1 && c.girl <= 5 ? c.girl : 1;
    EXPECT_EQ(spa->getBrow(0)->getFileName(), "brow_left_" + std::to_string(shown) + ".png");
    EXPECT_NE(h.findImage("Spa_Char_" + std::to_string(shown) + ".png"), nullptr);
    EXPECT_TRUE(h.missingAssets().empty());
}

INSTANTIATE_TEST_SUITE_P(Girls, SpaBrows,
                         testing::Values(BrowCase{"Girl1", 1, {207, 730}, {421, 728}},
                                         BrowCase{"Girl2", 2, {212, 722}, {421, 721}},
                                         BrowCase{"Girl3", 3, {213, 723}, {427, 723}},
                                         BrowCase{"Girl4", 4, {215, 723}, {427, 723}},
                                         BrowCase{"Girl5", 5, {215, 723}, {427, 723}},
                                         // Outside 1..5: girl 1's face and brows, in her places.
                                         BrowCase{"Girl0", 0, {207, 730}, {421, 728}},
                                         BrowCase{"Girl7", 7, {207, 730}, {421, 728}}),
                         [](const testing::TestParamInfo<BrowCase>& info) {
                             // The name becomes part of the test's own name, so it must be unique
                             // within the list and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(SpaPanel, StartsOnPageZeroWithOnlyItsTwoToolsActive) {
    GameHarness h;
    spa_View* spa = openSpa(h);
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(spa->getCurrentPage(), 0);
    for (int t = 1; t <= 10; ++t) {
        // Opacity doubles as the active mark: 255 answers the finger, 254 does not, and the eye
        // can't tell them apart. On page 0 that makes tools 1 and 2 active and 3 to 10 inactive.
        EXPECT_EQ(spa->getIcon(t)->getOpacity(), t <= 2 ? 255 : 254) << "icon " << t;
        EXPECT_FLOAT_EQ(spa->getIcon(t)->getGlobalZOrder(), 250);
        ve::Sprite* hand = spa->getInHand(t);
        EXPECT_FLOAT_EQ(hand->getGlobalZOrder(), 275);
        // A parked tool may stand anywhere from 9000 to 9999 on both axes, far off screen, so only
        // the range is checked. Tools 3 and 5 start in view instead and have their exact places
        // checked after the loop.
        if (t != 3 && t != 5) {
            EXPECT_GE(hand->getPositionX(), 9000) << "tool " << t << " parked";
            EXPECT_LE(hand->getPositionX(), 9999);
            EXPECT_GE(hand->getPositionY(), 9000);
            EXPECT_LE(hand->getPositionY(), 9999);
        }
    }
    EXPECT_EQ(spa->getInHand(3)->getPosition(), ve::Vec2(225, 254));
    EXPECT_EQ(spa->getInHand(5)->getPosition(), ve::Vec2(240, 234));
    EXPECT_EQ(spa->getPreviousArrow()->getOpacity(), 150);
    EXPECT_EQ(spa->getNextArrow()->getOpacity(), 255);
    // The mask is fully opaque from the start and is hidden only by the snapshot drawn over it,
    // order 35 against 30. Fading it in or swapping the two orders would break this arrangement.
    EXPECT_EQ(spa->getMask()->getOpacity(), 255) << "the mask lies under the snapshot";
    EXPECT_EQ(spa->getMask()->getLocalZOrder(), 30);
    ASSERT_NE(spa->getSnapshot(), nullptr);
    EXPECT_EQ(spa->getSnapshot()->getLocalZOrder(), 35);
}

TEST(SpaPanel, ArrowsTurnOnePageOfSevenHundredSixtyEightAndDimAtTheEnds) {
    GameHarness h;
    spa_View* spa = openSpa(h);
    ASSERT_NE(spa, nullptr);
    // Dimmed at the start: the previous arrow ignores taps.
    turnPage(h, false);
    EXPECT_EQ(spa->getCurrentPage(), 0);
    EXPECT_EQ(spa->getPageContainer()->getPosition(), ve::Vec2(0, 0));

    // The container moves left by 768 for each page, so page 3 stands at x -2304. Both arrows are
    // lit on pages 1 to 3, and the next one dims on page 4.
    for (int page = 1; page <= 4; ++page) {
        turnPage(h);
        EXPECT_EQ(spa->getCurrentPage(), page);
        EXPECT_EQ(spa->getPageContainer()->getPosition(), ve::Vec2(-768.0f * page, 0));
        EXPECT_EQ(spa->getPreviousArrow()->getOpacity(), 255);
        // Only the page's own two icons answer.
        for (int t = 1; t <= 10; ++t)
            EXPECT_EQ(spa->getIcon(t)->getOpacity(), spa_View::pageOf(t) == page ? 255 : 254)
                << "page " << page << ", icon " << t;
    }
    EXPECT_EQ(spa->getNextArrow()->getOpacity(), 150);
    turnPage(h);
    EXPECT_EQ(spa->getCurrentPage(), 4) << "the dimmed next arrow ignores taps";

    turnPage(h, false);
    EXPECT_EQ(spa->getCurrentPage(), 3);
    EXPECT_EQ(spa->getNextArrow()->getOpacity(), 255);
}

// The two extra taps fall 0.2 s and 0.3 s after the first, while the slide is still running, and
// the last 0.5 s lets it finish. Had the second next tap counted, the container would end at
// -1536; had the previous tap counted, it would be back at 0.
TEST(SpaPanel, ATapOnAnArrowWhileThePagesSlideDoesNothing) {
    GameHarness h;
    spa_View* spa = openSpa(h);
    ASSERT_NE(spa, nullptr);
    h.tap(spa_View::kNextArrowAt);
    h.advance(0.2f);
    h.tap(spa_View::kNextArrowAt);
    h.advance(0.1f);
    h.tap(spa_View::kPreviousArrowAt);
    h.advance(0.5f);
    EXPECT_EQ(spa->getCurrentPage(), 1);
    EXPECT_EQ(spa->getPageContainer()->getPosition(), ve::Vec2(-768, 0));
}

TEST(SpaPanel, AnIconOfAnotherPageNeverAnswersEvenDuringASlide) {
    GameHarness h;
    spa_View* spa = openSpa(h);
    ASSERT_NE(spa, nullptr);
    // Page 0 -> 1: while sliding, icon 1 passes under the finger; it is no longer active.
    h.tap(spa_View::kNextArrowAt);
    // Three frames are enough for the page change to begin, yet few enough that icon 1 has hardly
    // moved from its place. Tool 0 below means that no tool is in hand.
    h.frames(3);
    h.press(spa_View::iconAt(1));
    h.frames(1);
    EXPECT_EQ(spa->getCurrentTool(), 0);
    h.release(spa_View::iconAt(1));
    h.advance(0.6f);
    // Page 1 shows icon 3 where page 0 had icon 1; icon 1 of page 0 is off screen and inactive.
    h.press({150, 120});
    h.frames(1);
    EXPECT_EQ(spa->getCurrentTool(), 3);
    h.release({150, 120});
    h.frames(1);
}

// The mask is painted to done, then the pages go 0 to 1 and back to 0 without a rinse. Both the
// mask's mark and every checkpoint must be cleared, or old progress would count towards the next
// painting.
TEST(SpaPanel, LeavingAPageBeforeTheRinseLosesThePaintedMask) {
    GameHarness h;
    spa_View* spa = openSpa(h);
    ASSERT_NE(spa, nullptr);
    paintWholeMask(h, 1, spa_View::iconAt(1));
    ASSERT_EQ(spa->getMask()->getTag(), spa_View::kMarkDone);
    turnPage(h);
    turnPage(h, false);
    EXPECT_EQ(spa->getMask()->getTag(), spa_View::kMarkReset);
    for (int i = 0; i < spa_View::kCheckpointCount; ++i)
        EXPECT_EQ(spa->getCheckpoint(i)->getTag(), spa_View::kMarkUntouched) << i;

    // The shower finds nothing to rinse until the mask is painted again.
    shower(h, 2, kRinseMoves);
    // This shower makes the same number of moves as the one that succeeds at the end, so it fails
    // because there is no painted mask, not because it was too short.
    EXPECT_FALSE(spa->isToolDone(2));
    EXPECT_EQ(spa->getMask()->getOpacity(), 255);
    paintWholeMask(h, 1, spa_View::iconAt(1));
    shower(h, 2, kRinseMoves);
    EXPECT_TRUE(spa->isToolDone(2));
}

TEST(SpaPanel, ASnapshotWithNoUsableBannerRoomSavedLeavesTheFullView) {
    GameHarness h;
    menus_test::launchToTitle(h);
    menus_test::enter(h, [] { return spa_View::createScene(); });
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    // Zero is saved only after the scene has opened, so the snapshot taken on turning to page 1 is
    // the one that meets it. Used as a scale, it would flatten the whole scene to nothing; the
    // height must stay at 1.
    saved_keys::saveFloat(saved_keys::kAdScaleRatio, 0.0f);
    h.tapNode(spa->getNextArrow());
    h.advance(0.6f);
    ASSERT_EQ(spa->getCurrentPage(), 1);
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f);
}

TEST(SpaPanel, EverySnapshotPutsTheBannerScaleBack) {
    GameHarness h;
    menus_test::launchToTitle(h);
    // A banner has been shown: the scenes are squashed to 0.9.
    saved_keys::saveFloat(saved_keys::kAdScaleRatio, 0.9f);
    // The ratio is saved before entering, so the scene already opens squashed. The squash is
    // vertical only: the width stays at 1 throughout.
    menus_test::enter(h, [] { return spa_View::createScene(); });
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 0.9f);
    // Each mask page retakes the snapshot at scale 1; the squash comes back each time.
    for (int page = 1; page <= 2; ++page) {
        h.tapNode(spa->getNextArrow());
        h.advance(0.6f);
        EXPECT_EQ(spa->getCurrentPage(), page);
        EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 0.9f) << "page " << page;
        EXPECT_FLOAT_EQ(h.scene()->getScaleX(), 1.0f) << "page " << page;
    }
}

TEST(SpaArt, EverySoundParticleFileAndLaterImageOfTheSpaIsInTheArtSet) {
    GameHarness h;
    // Opening the scene doesn't reach these files, so they are looked up by name. A missing sound
    // or particle file then shows up here without every tool having to be played through.
    openSpa(h);
    // Those not on stage from the start: sounds, particle files, the closed brow tool.
    std::vector<std::string> names{"soap rub.mp3",
                                   "Shower.mp3",
                                   "particle_sparkle.mp3",
                                   "tap button.mp3",
                                   "bgshine.plist",
                                   "sparkel1.plist",
                                   "pimple.plist",
                                   "shower.plist",
                                   "steamWave.plist",
                                   "Complete_Particle.plist",
                                   "use_tool_7_1.png",
                                   "mask_2.png",
                                   "mask_3.png"};
    for (int i = 1; i <= 7; ++i)
        names.push_back("appritation_" + std::to_string(i) + ".mp3");
    for (const std::string& name : names)
        h.expectKnownAsset(name);
    EXPECT_TRUE(h.unknownAssets().empty());
}

}  // namespace
