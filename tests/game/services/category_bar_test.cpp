// The paged category bar from a layout of its own: the page count with a partial last page, the
// buttons in their pages, which buttons answer, and the arrows turning the pages to both ends
// (sound, slide, dimming, the slide's end hook, taps during a slide).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/services/CategoryBar.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// Half the size is added to the box's origin, so a box at (600, 60) measuring 20 by 30 gives (610,
// 75).
ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Rect box = GameHarness::worldBox(node);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// The bar is declared after the harness and so is destroyed before it. The arrived hook captures
// the fixture itself, so slides must not outlast the fixture.
class CategoryBarTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        scene = ve::Scene::create();
        ve::Director::getInstance()->replaceScene(scene);
        h.frames(1);
        picker::CategoryBarLayout layout;
        layout.categories = 5;  // three pages, the last one holding one button
        layout.perPage = 2;
        layout.buttonPattern = "MV_panel_button_%d.png";
        // Odd categories sit at x 200 and even ones at 450. The same two places repeat on each
        // page, since the page node supplies the rest of the offset.
        layout.buttonAt = [](int c) { return ve::Vec2(c % 2 ? 200.0f : 450.0f, 100); };
        // Pages lie 640 apart, at 0, 640 and 1280, which is why the container must stand at -640
        // times the page to show one.
        layout.pageAt = [](int k) { return ve::Vec2(640.0f * static_cast<float>(k), 0); };
        layout.z = 5;
        layout.arrowImage = "MV_next_arrow.png";
        layout.nextAt = {610, 75};
        layout.previousAt = {30, 75};
        layout.arrived = [this] { ++arrivals; };
        bar.build(scene, layout);
        bar.buildArrows(scene);
        // Drains whatever launch and building played, so the first sound check sees the arrow's
        // tap alone.
        h.takeSounds();
    }

    // The two opacities differ by a single step, so the state can be read here though the eye
    // would hardly notice it. Page 0 owns categories 1 and 2, page 1 owns 3 and 4, page 2 owns 5.
    void expectPageActive(int page) {
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(bar.button(c)->getOpacity(), bar.pageOf(c) == page ? 255 : 254)
                << "category " << c << " on page " << page;
    }

    GameHarness h;
    ve::Scene* scene = nullptr;
    picker::CategoryBar bar;
    int arrivals = 0;
};

TEST_F(CategoryBarTest, PagesHoldTheirButtonsAndPageZeroAnswers) {
    EXPECT_EQ(bar.pages(), 3) << "5 buttons, 2 a page";
    ASSERT_NE(bar.container(), nullptr);
    EXPECT_EQ(bar.container()->getParent(), scene);
    EXPECT_EQ(bar.container()->getLocalZOrder(), 5);
    for (int c = 1; c <= 5; ++c) {
        ASSERT_NE(bar.button(c), nullptr) << c;
        EXPECT_EQ(bar.button(c)->getFileName(), "MV_panel_button_" + std::to_string(c) + ".png");
        // Pairs 1 with 2 and 3 with 4. Category 5 is left out because its partner would be
        // button(6), which is null.
        if (c < 5) {
            EXPECT_EQ(bar.button(c)->getParent(), bar.button(c % 2 ? c + 1 : c - 1)->getParent());
        }
        EXPECT_EQ(bar.button(c)->getParent()->getParent(), bar.container());
    }
    EXPECT_NE(bar.button(1)->getParent(), bar.button(3)->getParent());
    EXPECT_NE(bar.button(3)->getParent(), bar.button(5)->getParent());
    // Categories count from 1, so 0 is as far out of range as 6 and -1, and each must give null.
    for (int c : {0, 6, -1})
        EXPECT_EQ(bar.button(c), nullptr) << c;
    expectPageActive(0);
    EXPECT_FALSE(bar.nextArrow()->isFlippedX());
    EXPECT_TRUE(bar.previousArrow()->isFlippedX());
    EXPECT_EQ(bar.nextArrow()->getOpacity(), 255);
    EXPECT_EQ(bar.previousArrow()->getOpacity(), 150);
}

TEST_F(CategoryBarTest, ArrowsTurnThePagesToBothEnds) {
    EXPECT_EQ(bar.tapArrow(centreOf(bar.previousArrow())), 0) << "the dimmed arrow";
    EXPECT_EQ(bar.tapArrow({320, 600}), 0) << "no arrow there";
    for (int page = 1; page <= 2; ++page) {
        ASSERT_EQ(bar.tapArrow(centreOf(bar.nextArrow())), 1) << page;
        // The page number changes with the tap itself, before the slide has run.
        EXPECT_EQ(bar.page(), page);
        // Taking the sounds also empties the list. A sound from the refused mid-slide tap on page
        // 1 would therefore turn up in the next round and fail it.
        EXPECT_EQ(h.takeSounds(), std::vector<std::string>{"tap button.mp3"});
        EXPECT_TRUE(bar.isSliding());
        EXPECT_EQ(bar.tapArrow(centreOf(bar.nextArrow())), 0) << "mid-slide";
        EXPECT_EQ(bar.previousArrow()->getOpacity(), 255);
        h.advance(0.6f);
        EXPECT_FALSE(bar.isSliding());
        // The hook fires once per finished slide, so the count equals the page on the way forward:
        // 1, then 2.
        EXPECT_EQ(arrivals, page);
        EXPECT_EQ(bar.container()->getPosition(), ve::Vec2(-640.0f * page, 0));
    }
    EXPECT_EQ(bar.nextArrow()->getOpacity(), 150) << "the last page";
    EXPECT_EQ(bar.tapArrow(centreOf(bar.nextArrow())), 0);
    ASSERT_EQ(bar.tapArrow(centreOf(bar.previousArrow())), -1);
    EXPECT_EQ(bar.nextArrow()->getOpacity(), 255);
    h.advance(0.6f);
    EXPECT_EQ(bar.container()->getPosition(), ve::Vec2(-640.0f, 0));
    // The hook in this fixture only counts, so the test calls showPage() itself before it checks
    // the buttons of page 1.
    bar.showPage();
    expectPageActive(1);
}

}  // namespace
