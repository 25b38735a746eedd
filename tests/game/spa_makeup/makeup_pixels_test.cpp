// The tint seen in pixels: chosen lips drawn in their own colour, and turned half way round the
// colour wheel by the slider, where the lips are and nowhere else on the face; the highlight's
// sparkles drawn over the category button they mark.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/Image.h"
#include "engine/widgets/ParticleSystem.h"
#include "tests/game/spa_makeup/MakeupSteps.h"

namespace {

using namespace makeup_test;

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour of a box of design points (the frame is the design size, top row first).
Mean meanOf(const ve::Image& frame, int x0, int y0, int w, int h) {
    Mean m;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const ve::Color4B c = frame.pixel(x, frame.height - 1 - y);
            m.r += c.r, m.g += c.g, m.b += c.b;
        }
    }
    const double n = static_cast<double>(w) * h;
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

double distance(const Mean& a, const Mean& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(MakeupPixels, TheSliderTurnsTheChosenLipsAndNothingElse) {
    GameHarness h;
    menus_test::launchToTitle(h);
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    Which_char_Girl = 1;
    menus_test::enter(h, [] { return Makeup::createScene(); });
    h.advance(kPanelsIn);
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);
    tapCategory(h, mk, 7);
    tapEntry(h, mk, 8);
    h.advance(1.5f);  // the apply sparkle is over
    std::optional<ve::Image> before = h.readFrame();
    ASSERT_TRUE(before);

    dragSlider(h, mk, 0.5f);
    ASSERT_NEAR(mk->getSlider()->getValue(), 0.5f, 0.05f);
    h.advance(0.5f);
    std::optional<ve::Image> after = h.readFrame();
    ASSERT_TRUE(after);

    // The lips' middle (the face layer stands 15 right and 10 down of the girl centre).
    const Mean lipsBefore = meanOf(*before, 305, 455, 50, 10);
    const Mean lipsAfter = meanOf(*after, 305, 455, 50, 10);
    EXPECT_GT(lipsBefore.r, lipsBefore.g + 40) << "pink lips";
    EXPECT_GT(lipsAfter.g, lipsAfter.r) << "turned by half a turn";
    EXPECT_GT(distance(lipsBefore, lipsAfter), 120);
    // The nose and a cheek stay as they were.
    EXPECT_LT(distance(meanOf(*before, 320, 520, 20, 20), meanOf(*after, 320, 520, 20, 20)), 12);
    EXPECT_LT(distance(meanOf(*before, 200, 500, 20, 20), meanOf(*after, 200, 500, 20, 20)), 12);
}

bool differs(const ve::Color4B& p, const ve::Color4B& q) {
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
}

// Of the pixels the button itself paints (those `plain` and `noButton` differ in), how many
// `withSparkles` changes.
int coveredButtonPixels(const ve::Image& withSparkles, const ve::Image& plain,
                        const ve::Image& noButton) {
    int covered = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (differs(plain.pixel(x, y), noButton.pixel(x, y)) &&
                differs(withSparkles.pixel(x, y), plain.pixel(x, y)))
                ++covered;
    return covered;
}

// The sparkles of the highlight circle the current category's button and reach over its rim:
// where the button paints, some of its pixels must change when they show, so they are drawn over
// it, not behind it.
TEST(MakeupPixels, TheHighlightSparklesDrawOverTheCategoryButton) {
    GameHarness h;
    menus_test::launchToTitle(h);
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    Which_char_Girl = 1;
    menus_test::enter(h, [] { return Makeup::createScene(); });
    h.advance(kPanelsIn);
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);
    for (int category : {1, 2}) {
        tapCategory(h, mk, category);
        h.advance(1.0f);  // the sparkles fill their ring
        ve::Sprite* button = mk->getCategoryButton(category);
        int covered = 0;
        for (int moment = 0; moment < 4; ++moment) {  // the ring turns and its sparkles grow
            h.advance(0.3f);
            std::optional<ve::Image> withSparkles = h.readFrame();
            mk->getHighlight()->setVisible(false);
            h.frames(1);
            std::optional<ve::Image> plain = h.readFrame();
            button->setVisible(false);
            h.frames(1);
            std::optional<ve::Image> noButton = h.readFrame();
            button->setVisible(true);
            mk->getHighlight()->setVisible(true);
            ASSERT_TRUE(withSparkles && plain && noButton);
            covered += coveredButtonPixels(*withSparkles, *plain, *noButton);
        }
        // Behind the button only its soft outer edge lets a few sparkle pixels through.
        EXPECT_GT(covered, 250) << "category " << category
                                << ": the sparkles are hidden behind the button";
    }
}

}  // namespace
