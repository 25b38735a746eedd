// The result ceremony: the finalists drawn from the winners of rounds 1 and 2 with their own
// rows, coin 1 under the player's girl, the walks, the smoke and the squash that runs on the
// scene's layer and leaves the banner room of the engine scene alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/contest/ContestRules.h"
#include "game/contest/Result_View.h"
#include "game/services/ComposedGirl.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;

// Two recorded winners: girl 3 from row 1 and girl 3 again from row 4 (the same girl may win
// twice with different outfits).
void recordWinners() {
    // Fills the table with values from 1 to 5. Rows 1 and 4 differ in every column, since their
    // sums are 3 apart modulo 5: column 3 holds 1 + 4 % 5 = 5 in row 1 and 1 + 7 % 5 = 3 in row 4.
    // A finalist dressed from the wrong one of these rows therefore shows up.
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 25; ++c)
            contest::tableAt(r, c) = 1 + (r + c) % 5;
    // Column 14 takes only 1, 6, 7, 8 or 10, and the fill would leave 4 in row 4. The two values
    // must also differ, because a test below compares the finalists' images for this category.
    contest::tableAt(1, 14) = 7;
    contest::tableAt(4, 14) = 10;
    // Index 1 and 2 stand for the round won: check_other_char holds the girl's number,
    // which_char_item the table row of her outfit.
    check_other_char[1] = 3;
    check_other_char[2] = 3;
    which_char_item[1] = 1;
    which_char_item[2] = 4;
}

// The winners are recorded before the scene is created, because the finalists are composed from
// them. The result is null if the scene isn't running, so callers assert on it first.
Result_View* enterResult(GameHarness& h) {
    launchForContest(h);
    recordWinners();
    enter(h, [] { return Result_View::createScene(); });
    return running<Result_View>(h);
}

TEST(Result, TheFinalistsAreTheWinnersOfRoundsOneAndTwoWithTheirRows) {
    GameHarness h;
    Result_View* result = enterResult(h);
    ASSERT_NE(result, nullptr);
    for (int k = 1; k <= 2; ++k) {
        ComposedGirl* girl = result->getFinalistLayer(k);
        ASSERT_NE(girl, nullptr) << "finalist " << k;
        EXPECT_EQ(girl->body()->getFileName(), "Dressup_char_3.png");
        // Finalist 1 reads row 1 and finalist 2 reads row 4, while both have girl number 3.
        const int row = which_char_item[k];
        for (int c : {3, 5, 8, 12, 14}) {
            EXPECT_EQ(girl->clothing(c)->getFileName(),
                      ComposedGirl::clothingImage(c, contest::tableAt(row, c), 3))
                << "finalist " << k << " category " << c;
        }
        char eyes[40];
        // Column 19 of the row is the variant of makeup part 6: 1 + 20 % 5 = 1 for the first
        // finalist and 1 + 23 % 5 = 4 for the second.
        std::snprintf(eyes, sizeof eyes, "DV_use_item_3_6_%d.png", contest::tableAt(row, 19));
        EXPECT_EQ(girl->makeup(6)->getFileName(), eyes);
        EXPECT_FLOAT_EQ(girl->getScaleX(), 0.45f);
    }
    EXPECT_NE(result->getFinalistLayer(1)->clothing(14)->getFileName(),
              result->getFinalistLayer(2)->clothing(14)->getFileName())
        << "each in her own outfit";
}

TEST(Result, WalksEndUnderTheirCoinsAndCoinOneGoesToThePlayersGirl) {
    GameHarness h;
    Result_View* result = enterResult(h);
    ASSERT_NE(result, nullptr);
    ComposedGirl* player = result->getPlayerLayer();
    ASSERT_NE(player, nullptr);
    // One frame into the walks.
    EXPECT_NEAR(player->getPositionX(), 900, 2);
    EXPECT_FLOAT_EQ(player->getPositionY(), 506);
    EXPECT_NEAR(result->getFinalistLayer(1)->getPositionX(), -250, 5);
    EXPECT_NEAR(result->getFinalistLayer(2)->getPositionX(), 900, 3);
    h.advance(0.75f);
    // The walk covers 380 points, from -250 to 130. Half of it after 0.75 s means x is near -60
    // and the whole walk takes about 1.5 s; the tolerance of 8 leaves room for the frame already
    // played.
    EXPECT_NEAR(result->getFinalistLayer(1)->getPositionX(), -250 + 380 * 0.5f, 8) << "linear";
    h.advance(7.0f);
    EXPECT_EQ(result->getFinalistLayer(1)->getPosition(), ve::Vec2(130, 505));
    EXPECT_EQ(result->getFinalistLayer(2)->getPosition(), ve::Vec2(320, 507));
    EXPECT_EQ(player->getPosition(), ve::Vec2(513, 506));
    EXPECT_EQ(result->getCoin(1)->getFileName(), "Result_Coin_1.png");
    // Coins are numbered by place and not from left to right: coin 1 is near the player's x of
    // 513, coin 2 near the second finalist's 320 and coin 3 near the first finalist's 130.
    EXPECT_EQ(result->getCoin(1)->getPosition(), ve::Vec2(517, 198)) << "under the player";
    EXPECT_EQ(result->getCoin(2)->getPosition(), ve::Vec2(319, 198));
    EXPECT_EQ(result->getCoin(3)->getPosition(), ve::Vec2(125, 198));
    EXPECT_EQ(result->getStar(3)->getPosition(), ve::Vec2(512, 868));
}

TEST(Result, AFinalistWhoseColumnTwoHoldsTwoShows18And2AndNot14) {
    GameHarness h;
    launchForContest(h);
    recordWinners();
    // These cells are changed after recordWinners, which would overwrite them, and before the
    // scene is made, so enterResult can't be used here. Row 4 needs its own value too: the fill
    // gives it 1 + 6 % 5 = 2, the very value that brings out 18 and 2. Column 11 is set to 0 in
    // both rows so that nobody wears it.
    contest::tableAt(1, 2) = 2;
    contest::tableAt(1, 11) = 0;
    contest::tableAt(4, 2) = 3;
    contest::tableAt(4, 11) = 0;
    enter(h, [] { return Result_View::createScene(); });
    auto* result = running<Result_View>(h);
    ASSERT_NE(result, nullptr);
    ComposedGirl* first = result->getFinalistLayer(1);
    ComposedGirl* second = result->getFinalistLayer(2);
    EXPECT_TRUE(first->isClothingVisible(18));
    EXPECT_TRUE(first->isClothingVisible(2));
    EXPECT_FALSE(first->isClothingVisible(14));
    EXPECT_FALSE(first->isClothingVisible(11));
    EXPECT_TRUE(second->isClothingVisible(14));
    EXPECT_FALSE(second->isClothingVisible(11));
}

TEST(Result, EachStarBringsSmokeAndTheSquashRunsOnTheLayerNotTheBannerScene) {
    GameHarness h;
    Result_View* result = enterResult(h);
    ASSERT_NE(result, nullptr);
    ve::Scene* scene = h.scene();
    // Gives the engine scene a scale other than 1, so a squash run on the scene instead of the
    // layer would change it and be noticed.
    scene->setScaleY(0.9f);  // the banner's room, as the bridge keeps it
    h.advance(1.9f);
    EXPECT_TRUE(h.findByImage("Yallow_Smoke.png").empty());
    h.advance(0.15f);  // 2.05 s
    const size_t puffs = h.findByImage("Yallow_Smoke.png").size();
    EXPECT_GE(puffs, 20u);
    EXPECT_LE(puffs, 30u);
    bool squashed = false;
    for (int f = 0; f < 30; ++f) {
        // The squash is only passing, so the flag remembers whether any of the 30 frames showed
        // it. The layer's own scale is read, which doesn't include the 0.9 of its parent.
        squashed = squashed || result->getScaleY() < 0.9f;
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f) << "the engine scene keeps its scale";
        h.frames(1);
    }
    EXPECT_TRUE(squashed);
    EXPECT_FLOAT_EQ(result->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(result->getScaleY(), 1.0f);
    h.advance(0.3f);
    EXPECT_TRUE(h.findByImage("Yallow_Smoke.png").empty()) << "puffs removed after 0.5 s";
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
}

TEST(Result, FireworksVolleysOfThreeBurstsEachGoneAfterHalfASecond) {
    GameHarness h;
    Result_View* result = enterResult(h);
    ASSERT_NE(result, nullptr);
    h.advance(1.55f);
    auto bursts = h.findAll<ve::ParticleSystem>(result);
    int fireworks = 0;
    // The layer can hold other particle systems, so the bursts are told apart by their z-order.
    for (ve::ParticleSystem* p : bursts)
        if (p->getLocalZOrder() == Result_View::kZFireworks)
            ++fireworks;
    EXPECT_EQ(fireworks, 3);
    h.advance(0.5f);
    fireworks = 0;
    // Searches the layer afresh: the pointers in the first list belong to bursts that should be
    // gone by now.
    for (ve::ParticleSystem* p : h.findAll<ve::ParticleSystem>(result))
        if (p->getLocalZOrder() == Result_View::kZFireworks)
            ++fireworks;
    EXPECT_EQ(fireworks, 0);
    h.expectKnownAsset(Result_View::kFireworksFile);
    h.expectKnownAsset(Result_View::kFireworksSound);
}

}  // namespace
