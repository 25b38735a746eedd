// The tint seen in pixels: chosen lips drawn in their own colour, and turned half way round the
// colour wheel by the slider, where the lips are and nowhere else on the face.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/Image.h"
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

}  // namespace
