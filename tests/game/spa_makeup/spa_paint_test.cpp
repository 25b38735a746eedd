// The mask painting seen in pixels: the face snapshot erased exactly along the stroke and the
// mask showing there on screen, the stamps of a stroke counted by the renderer (one per unit of
// length, none for a stroke of 2 or less, all in one draw), and a stroke that paints nothing
// between where the last one ended and where the finger went down. Skipped without GL.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/RenderTexture.h"
#include "tests/game/spa_makeup/SpaSteps.h"

namespace {

using namespace spa_test;

class SpaPaint : public testing::Test {
protected:
    void SetUp() override {
        menus_test::launchToTitle(h);
        if (!h.enableDrawing())
            GTEST_SKIP() << "no headless GL context here";
        menus_test::enter(h, [] { return spa_View::createScene(); });
        spa = running<spa_View>(h);
        ASSERT_NE(spa, nullptr);
        ASSERT_NE(spa->getSnapshot(), nullptr);
    }

    // The snapshot's alpha at a design point (its pixels are the scene's, bottom-left origin).
    int snapshotAlpha(ve::Vec2 p) const {
        std::optional<ve::Image> img = spa->getSnapshot()->getRenderTarget()->readPixels();
        if (!img)
            return -1;
        return img->pixel(static_cast<int>(p.x), img->height - 1 - static_cast<int>(p.y)).a;
    }
    // The frame's colour at a design point.
    ve::Color4B framePixel(ve::Vec2 p) const {
        std::optional<ve::Image> img = h.readFrame();
        if (!img)
            return {};
        return img->pixel(static_cast<int>(p.x), img->height - 1 - static_cast<int>(p.y));
    }
    ve::GLRenderer* renderer() const {
        return dynamic_cast<ve::GLRenderer*>(ve::Director::getInstance()->getRenderer());
    }

    GameHarness h;
    spa_View* spa = nullptr;
};

TEST_F(SpaPaint, TheMaskShowsExactlyWhereTheStrokeWent) {
    // The face covers the snapshot before any stroke; the frame shows skin, not the mask.
    const ve::Vec2 along{300, 585}, away{300, 660};
    ASSERT_EQ(snapshotAlpha(along), 255);
    const ve::Color4B skinBefore = framePixel(along);
    EXPECT_GT(skinBefore.r, skinBefore.g) << "skin";

    // A stroke with mask 1: the finger goes from (250, 520) to (400, 520), the stamps 30 units
    // left of and 65 above it, from x 220 to 369 on y 585.
    std::vector<ve::Vec2> path{spa_View::iconAt(1)};
    h.press(path.front());
    h.frames(1);
    h.move({250, 520});
    h.frames(1);
    auto part = segment({250, 520}, {400, 520}, 10);
    for (const ve::Vec2& p : part) {
        h.move(p);
        h.frames(1);
    }
    h.release({400, 520});
    h.frames(1);

    for (float x : {230.0f, 260.0f, 300.0f, 340.0f, 365.0f})
        EXPECT_EQ(snapshotAlpha({x, 585}), 0) << "erased at x " << x;
    for (ve::Vec2 p : {away, ve::Vec2(300, 540), ve::Vec2(400, 585), ve::Vec2(190, 585)})
        EXPECT_EQ(snapshotAlpha(p), 255) << "kept at " << p.x << "," << p.y;

    // On screen the mask's green shows along the stroke, the face elsewhere.
    const ve::Color4B painted = framePixel(along);
    EXPECT_GT(painted.g, painted.r) << "mask green along the stroke";
    const ve::Color4B untouched = framePixel(away);
    EXPECT_GT(untouched.r, untouched.g) << "skin away from it";
}

TEST_F(SpaPaint, AFinishedMaskShowsWholeAndTheNextMaskPageCoversItAgain) {
    paintWholeMask(h, 1, spa_View::iconAt(1));
    ASSERT_TRUE(spa->isToolDone(1));
    for (int i = 0; i < spa_View::kCheckpointCount; i += 6)
        EXPECT_EQ(snapshotAlpha(spa_View::checkpointAt(i)), 0) << "checkpoint " << i;
    const ve::Color4B cheek = framePixel({160, 560});
    EXPECT_GT(cheek.g, cheek.r) << "the whole mask shows";
    // Page 1 retakes the snapshot over mask 2.
    turnPage(h);
    EXPECT_EQ(snapshotAlpha({160, 560}), 255);
    const ve::Color4B covered = framePixel({160, 560});
    EXPECT_GT(covered.r, covered.g) << "the face again";
}

struct StampCase {
    const char* name;
    float length;
    int stamps;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

class SpaStamps : public SpaPaint, public testing::WithParamInterface<StampCase> {};

TEST_P(SpaStamps, OneStampPerUnitOfLengthInOneDraw) {
    const StampCase& c = GetParam();
    // Tool 1 picked on its icon; the first stroke starts where the finger is already down.
    h.press(spa_View::iconAt(1));
    h.frames(1);
    const ve::Vec2 from{300, 500};
    h.move(from);
    h.frames(1);
    const ve::GLRenderer::Stats frame = renderer()->lastPassStats();
    const int alphaBefore = snapshotAlpha(from + spa_View::strokeOffset(1) + ve::Vec2(c.length, 0));

    h.move(from + ve::Vec2(c.length, 0));
    const ve::GLRenderer::Stats pass = renderer()->lastPassStats();
    if (c.stamps == 0) {
        // No pass into the snapshot: the last pass is still the frame's.
        EXPECT_EQ(pass.commands, frame.commands);
        EXPECT_EQ(pass.quads, frame.quads);
        EXPECT_EQ(snapshotAlpha(from + spa_View::strokeOffset(1) + ve::Vec2(c.length, 0)),
                  alphaBefore);
    } else {
        EXPECT_EQ(pass.quads, static_cast<uint32_t>(c.stamps));
        EXPECT_EQ(pass.drawCalls, 1u);
    }
    h.release(from);
    h.frames(1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SpaStamps,
                         testing::Values(StampCase{"Two", 2.0f, 0},
                                         StampCase{"TwoAndAHalf", 2.5f, 2},
                                         StampCase{"TenExactly", 10.0f, 10},
                                         StampCase{"ThirtySevenPointSix", 37.6f, 37}),
                         [](const testing::TestParamInfo<StampCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SpaPaint, ANewStrokeLeavesNoStreakFromWhereTheLastOneEnded) {
    const ve::Vec2 o = spa_View::strokeOffset(1);
    // Midway between the first stroke's end and the second's start, and between (0, 0) and
    // the very first stroke's start.
    const ve::Vec2 between = (ve::Vec2(560, 600) + ve::Vec2(203, 183)) / 2 + o;
    const ve::Vec2 fromOrigin = ve::Vec2(203, 183) / 2 + o;
    const int betweenBefore = snapshotAlpha(between);
    const int originBefore = snapshotAlpha(fromOrigin);
    ASSERT_EQ(betweenBefore, 255) << "the face covers the check point";

    // Stroke 1: from the icon right along the panel, then up the right edge of the face.
    std::vector<ve::Vec2> first{spa_View::iconAt(1)};
    for (ve::Vec2 corner : {ve::Vec2(560, 173), ve::Vec2(560, 600)}) {
        auto part = segment(first.back(), corner, 10);
        first.insert(first.end(), part.begin(), part.end());
    }
    stroke(h, first);
    // Stroke 2: down on the icon again, then up the left of the face.
    std::vector<ve::Vec2> second{spa_View::iconAt(1)};
    auto part = segment(second.back(), {200, 480}, 10);
    second.insert(second.end(), part.begin(), part.end());
    stroke(h, second);

    EXPECT_EQ(snapshotAlpha(between), betweenBefore) << "no streak between the strokes";
    EXPECT_EQ(snapshotAlpha(fromOrigin), originBefore) << "no streak from (0, 0)";
    EXPECT_EQ(snapshotAlpha(ve::Vec2(200, 480) + o), 0) << "the second stroke itself painted";
    EXPECT_EQ(snapshotAlpha(ve::Vec2(560, 600) + o), 0) << "the first stroke itself painted";
}

}  // namespace
