// Fill culling seen in real scenes: each scene's frame drawn with the render queue's fill
// culling on and off is the same to the last byte, and in the spa (an opaque backdrop under
// the girl, transparent sparkles, a dim overlay, the face's paint layer holding the face alone)
// culling draws fewer quads. Skipped without GL.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"
#include "game/app/GameGlobals.h"
#include "game/contest/Contest_View.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using vp::test::GameHarness;

struct SceneCase {
    std::string name;
    std::function<ve::Scene*()> make;
    float seconds;  // played before the frames are compared
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

class FillCullingPixels : public testing::TestWithParam<SceneCase> {};

struct Drawn {
    std::optional<ve::Image> frame;
    ve::GLRenderer::Stats stats;
};

Drawn draw(ve::GLRenderer& renderer, bool culling) {
    renderer.setFillCulling(culling);
    Drawn d;
    if (ve::Director::getInstance()->drawForReading()) {
        d.frame = renderer.readFrame();
        d.stats = renderer.lastFrameStats();
    }
    renderer.setFillCulling(true);
    return d;
}

TEST_P(FillCullingPixels, FramesWithAndWithoutCullingAreIdentical) {
    GameHarness h;
    menus_test::launchToTitle(h);
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context here";
    Which_char_Girl = 1;
    menus_test::enter(h, GetParam().make);
    h.advance(GetParam().seconds);
    auto* renderer = dynamic_cast<ve::GLRenderer*>(ve::Director::getInstance()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    const Drawn on = draw(*renderer, true), off = draw(*renderer, false);
    ASSERT_TRUE(on.frame && off.frame);
    ASSERT_EQ(on.frame->pixels.size(), off.frame->pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < on.frame->pixels.size(); i += 4)
        differing += on.frame->pixels[i] != off.frame->pixels[i] ||
                     on.frame->pixels[i + 1] != off.frame->pixels[i + 1] ||
                     on.frame->pixels[i + 2] != off.frame->pixels[i + 2] ||
                     on.frame->pixels[i + 3] != off.frame->pixels[i + 3];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(off.stats.coveredQuads + off.stats.trimmedQuads, 0u);
    EXPECT_EQ(on.stats.quads + on.stats.coveredQuads, off.stats.quads);
    if (GetParam().name == "spa") {
        EXPECT_LT(on.stats.quads, off.stats.quads) << "the spa's frame culls nothing";
        // The face's paint layer (the face drawn into it on the first page) knows it holds
        // less than all of itself.
        spa_View* spa = menus_test::running<spa_View>(h);
        ASSERT_TRUE(spa && spa->getSnapshot());
        const ve::Texture2D* layer = spa->getSnapshot()->getRenderTarget()->getTexture();
        const ve::PixelRect& holds = layer->alphaExtent().visible;
        EXPECT_LT(holds.area(), 1LL * layer->getPixelsWide() * layer->getPixelsHigh())
            << holds.x0 << "," << holds.y0 << " - " << holds.x1 << "," << holds.y1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FillCullingPixels,
    testing::Values(SceneCase{"spa", [] { return spa_View::createScene(); }, 3.0f},
                    SceneCase{"dressup", [] { return Dressup_View::createScene(); }, 2.0f},
                    SceneCase{"contest", [] { return Contest_View::createScene(); }, 4.0f},
                    SceneCase{"map", [] { return Level_Screen::createScene(); }, 2.0f}),
    [](const testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

}  // namespace
