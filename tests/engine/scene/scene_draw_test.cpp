// The scene graph drawn on headless GL through the director: sprites (anchor, scale, rotation,
// opacity, flips, global z, texture rectangles) and colour layers against golden images and
// pixel probes; the erasing blend in a render texture; custom programs with uniform callbacks;
// labels; clipping by a node that wraps its children; the fade transition; textures made while
// drawing was off. Every test skips when no headless GL context can be made.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SurfaceGLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLSurface.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/scene/SceneDrawUtil.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::at;
using test::Harness;
using test::near;

// Fully opaque colours, used both to fill the test images and as the pixel values expected back.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class SceneDraw : public ::testing::Test {
protected:
    // A drawing harness of frameSize (design = frame, one unit a pixel) over the test images.
    bool start(Size frameSize) {
        assets_.addPng("red.png", 16, 16, kRed);
        assets_.addPng("blue.png", 16, 16, kBlue);
        assets_.addPng("white.png", 16, 16, kWhite);
        // Four 16 x 16 blocks: red top left, green top right, blue bottom left, white bottom
        // right. Since all four differ, a flip, a turn or a wrong texture rectangle shows up in a
        // single pixel.
        test::writeImagePng(assets_.path(), "quadrants.png", test::quadrantImage(32));
        // White at half alpha (premultiplied in memory, straight in the file).
        test::writeImagePng(assets_.path(), "half.png", Image(16, 16, {128, 128, 128, 128}));
        Harness::Options o;
        o.assetDir = assets_.path();
        o.frameSize = frameSize;
        o.drawing = true;
        h_ = std::make_unique<Harness>(o);
        // False means there is no GL to draw with, and START_OR_SKIP turns that into a skipped
        // test instead of a failed one.
        return h_->isDrawing();
    }
    // Ends the engine before the fixture's members are destroyed, so the asset directory is still
    // there while the harness shuts down.
    void TearDown() override { h_.reset(); }

    Scene* run() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Advances the engine by one frame and reads the result, so each call also moves the clock,
    // which the fade test has to count. A failed read is recorded with EXPECT, because ASSERT
    // can't be used in a function that returns a value, and the caller gets an empty image.
    Image frame() {
        h_->frames(1);
        std::optional<Image> image = h_->readFrame();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image();
    }
    // Sprites are anchored at their centre unless told otherwise, so a 32 pixel image at (64, 24)
    // covers 48..80 by 8..40. The sprite is returned so that calls can be chained on it.
    static Sprite* add(Node* parent, const std::string& file, Vec2 position) {
        Sprite* s = Sprite::create(file);
        s->setPosition(position);
        parent->addChild(s);
        return s;
    }

    // Declared before h_, so it is also destroyed after it: the harness reads its files from this
    // directory.
    test::TempAssetDir assets_;
    std::unique_ptr<Harness> h_;
};

// Has to be a macro, because GTEST_SKIP returns from the function it stands in, and from a helper
// the test body would carry on. The do/while makes it a single statement that takes a semicolon.
#define START_OR_SKIP(size)                                \
    do {                                                   \
        if (!start(size))                                  \
            GTEST_SKIP() << "no headless GL context here"; \
    } while (0)

TEST_F(SceneDraw, SpritesAndALayerMatchTheGoldenImage) {
    START_OR_SKIP(Size(160, 160));
    Scene* scene = run();
    // A half-transparent band along the top.
    LayerColor* band = LayerColor::create(Color4B(0, 128, 255, 128), 160, 40);
    // A layer is placed by its lower left corner, so the band covers y 120..160.
    band->setPosition(0, 120);
    scene->addChild(band);

    Sprite* plain = add(scene, "quadrants.png", {8, 8});
    plain->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);  // covers 8..40 in x and y
    add(scene, "quadrants.png", {64, 24})->setFlippedX(true);
    // Covers 88..120 by 8..40. Turned clockwise, the red block moves from top left to top right,
    // where the probe at (116, 36) looks for it.
    add(scene, "quadrants.png", {104, 24})->setRotation(90);
    Sprite* faint = add(scene, "quadrants.png", {140, 24});
    // Half of 32 is 16, so the sprite covers 132..148 by 16..32. The probe at x 128 lies just
    // outside, but an unscaled sprite would start at 124 and cover it.
    faint->setScale(0.5f);
    faint->setOpacity(128);
    Sprite* wide = add(scene, "quadrants.png", {72, 110});
    // The position is now the top right corner, so the sprite extends to the left and down from
    // (72, 110).
    wide->setAnchorPoint(Vec2(1, 1));
    wide->setScale(2, 1);  // covers 8..72 x 78..110
    Sprite* upright = add(scene, "quadrants.png", {40, 140});
    upright->setFlippedY(true);
    // Half the diagonal of a 32 square is about 22.6, so the corners reach past the top of the
    // frame. None of the probes below touches this sprite; the golden image covers it.
    add(scene, "quadrants.png", {130, 140})->setRotation(45);
    // Added first but in front: global z beats the order of the tree.
    add(scene, "red.png", {104, 90})->setGlobalZOrder(1);
    // Red covers 96..112 by 82..98 and blue 104..120 by 88..104. They share 104..112 by 88..98,
    // and the probe at (108, 92) lies in that overlap.
    add(scene, "blue.png", {112, 96});
    // A tinted sprite and a texture rectangle of the top-right quadrant.
    Sprite* tinted = add(scene, "white.png", {100, 60});
    // The colour multiplies the texture, so a white image shows the tint unchanged.
    tinted->setColor(Color3B(255, 255, 0));
    // Texture rectangles count from the top left of the image with y down, so x 16, y 0 is the top
    // right block. Counted from the bottom it would be the white one.
    Sprite* part = Sprite::create("quadrants.png", Rect(16, 0, 16, 16));
    part->setPosition(140, 60);
    scene->addChild(part);

    Image image = frame();
    // Stops the test when the frame could not be read, so the probes below don't run on an empty
    // image.
    ASSERT_EQ(image.width, 160);
    EXPECT_TRUE(test::matchesGolden(image, "sprites"));

    // The facts the golden image holds, probed where no edge is near.
    EXPECT_TRUE(near(at(image, 12, 36), kRed)) << "the file's top-left is drawn top-left";
    EXPECT_TRUE(near(at(image, 36, 36), kGreen));
    EXPECT_TRUE(near(at(image, 12, 12), kBlue));
    EXPECT_TRUE(near(at(image, 36, 12), kWhite));
    EXPECT_TRUE(near(at(image, 52, 36), kGreen)) << "flipped in x";
    EXPECT_TRUE(near(at(image, 76, 36), kRed));
    EXPECT_TRUE(near(at(image, 116, 36), kRed)) << "a quarter turn clockwise";
    EXPECT_TRUE(near(at(image, 92, 36), kBlue));
    EXPECT_TRUE(near(at(image, 116, 12), kGreen));
    EXPECT_TRUE(near(at(image, 92, 12), kWhite));
    EXPECT_TRUE(near(at(image, 134, 30), {128, 0, 0, 255})) << "half opacity over black";
    EXPECT_TRUE(near(at(image, 128, 24), kBlack)) << "half scale";
    EXPECT_TRUE(near(at(image, 12, 106), kRed)) << "anchor (1, 1), twice as wide";
    EXPECT_TRUE(near(at(image, 68, 82), kWhite));
    EXPECT_TRUE(near(at(image, 76, 94), kBlack));
    // The band's alpha of 128 takes about half of (0, 128, 255), and the black behind it adds
    // nothing.
    EXPECT_TRUE(near(at(image, 10, 130), {0, 64, 128, 255})) << "band blends over black";
    EXPECT_TRUE(near(at(image, 28, 130), kRed)) << "flipped in y, drawn over the band";
    EXPECT_TRUE(near(at(image, 28, 150), kBlue));
    EXPECT_TRUE(near(at(image, 108, 92), kRed)) << "global z 1 over the later sprite";
    EXPECT_TRUE(near(at(image, 116, 100), kBlue));
    EXPECT_TRUE(near(at(image, 100, 60), {255, 255, 0, 255})) << "tinted yellow";
    EXPECT_TRUE(near(at(image, 140, 60), kGreen)) << "the top-right quadrant alone";
}

TEST_F(SceneDraw, ErasingInARenderTextureShowsWhatIsBehindIt) {
    START_OR_SKIP(Size(64, 64));
    Scene* scene = run();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    RenderTexture* snapshot = RenderTexture::create(64, 64);
    ASSERT_NE(snapshot, nullptr);
    snapshot->setPosition(32, 32);
    scene->addChild(snapshot);

    // Outside any frame, as a touch handler does: an opaque blue picture, then two stamps
    // with the erasing blend, one opaque and one at half alpha.
    snapshot->beginWithClear(0, 0, 1, 1);
    Sprite* hole = Sprite::create("white.png");
    // The blend adds no colour of its own and only keeps 1 - alpha of what is there. The opaque
    // stamp therefore leaves 0, although its image is white.
    hole->setBlendFunc(BlendFunc::ERASE);
    hole->setPosition(16, 16);
    // Drawn straight into the open render texture. The stamps are never added to the scene, so the
    // later frame shows only what they did to the picture.
    hole->visit();
    Sprite* thin = Sprite::create("half.png");
    thin->setBlendFunc(BlendFunc::ERASE);
    thin->setPosition(48, 48);
    thin->visit();
    snapshot->end();

    std::optional<Image> picture = snapshot->getRenderTarget()->readPixels();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(at(*picture, 16, 16), {0, 0, 0, 0})) << "erased";
    // The stamp's alpha is 128, so 127 / 255 of the picture stays. Colour and alpha shrink
    // together, which keeps the picture premultiplied.
    EXPECT_TRUE(near(at(*picture, 48, 48), {0, 0, 127, 127})) << "half erased";
    EXPECT_TRUE(near(at(*picture, 48, 16), kBlue)) << "untouched";

    Image image = frame();
    EXPECT_TRUE(test::matchesGolden(image, "erase"));
    EXPECT_TRUE(near(at(image, 16, 16), kRed)) << "the layer behind shows through the hole";
    // The picture's blue of 127 is added as it is, and its alpha of 127 lets 255 - 127 = 128 of
    // the red layer through.
    EXPECT_TRUE(near(at(image, 48, 48), {128, 0, 127, 255}));
    EXPECT_TRUE(near(at(image, 48, 16), kBlue));
    // The hole was made at the lower left. If the picture were shown upside down, the hole would
    // be here and this pixel would be red.
    EXPECT_TRUE(near(at(image, 16, 48), kBlue)) << "the picture's top is up";
}

// An image waiting for its first draw is decoded only once its sprite can show a pixel: not
// while it lies beside the frame (touching its edge draws nothing) or is scaled to nothing,
// and as soon as it comes into view.
TEST_F(SceneDraw, AnImageIsDecodedOnlyOnceItsSpriteCanShowAPixel) {
    START_OR_SKIP(Size(64, 64));
    struct Case {
        const char* name;
        Vec2 position;
        float scaleX, scaleY;
        bool decoded;
    };
    // The images are 16 wide in a frame of 64. Centred at x -8 a sprite covers -16..0 and only
    // touches the edge; at -7 it reaches 1 and has a pixel to show. At y 73 it starts at 65, above
    // the frame. Scaled by 4 at x -40 it covers -72..-8, still outside despite its width.
    const Case cases[] = {
        {"touching the left edge from outside", {-8, 32}, 1, 1, false},
        {"one pixel over the left edge", {-7, 32}, 1, 1, true},
        {"above the frame", {32, 73}, 1, 1, false},
        {"wider than the frame, beside it", {-40, 32}, 4, 1, false},
        {"scaled to nothing", {32, 32}, 0, 0, false},
        {"flattened", {32, 32}, 1, 0, false},
        {"in the middle", {32, 32}, 1, 1, true},
    };
    Scene* scene = run();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so that none can be handed a texture which an earlier case has
        // already decoded.
        const std::string file = "case" + std::to_string(i++) + ".png";
        assets_.addPng(file, 16, 16, kBlue);
        Sprite* s = add(scene, file, c.position);
        s->setScale(c.scaleX, c.scaleY);
        Texture2D* texture = s->getTexture();
        // The check after the frame means something only if the image is still undecoded here, so
        // the test stops if it is not.
        ASSERT_TRUE(texture->isAwaitingPixels());
        frame();
        EXPECT_EQ(!texture->isAwaitingPixels(), c.decoded);

        // The same sprite is brought to the middle at full size. Skipping the decode earlier must
        // only postpone it, not lose the image.
        s->setPosition(32, 32);
        s->setScale(1);
        Image image = frame();
        EXPECT_FALSE(texture->isAwaitingPixels()) << "decoded once in view";
        EXPECT_TRUE(near(at(image, 32, 32), kBlue));
        // Otherwise this sprite would stay at the centre and colour the pixel that the next case
        // probes.
        s->removeFromParent();
    }
}

TEST_F(SceneDraw, NodesDrawnIntoARenderTextureLandWhereTheyAreOnScreen) {
    START_OR_SKIP(Size(64, 64));
    Scene* scene = run();
    Node* holder = Node::create();
    holder->setPosition(10, 20);
    scene->addChild(holder);
    Sprite* face = Sprite::create("red.png");
    face->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    face->setPosition(4, 4);  // world 14..30 x 24..40
    holder->addChild(face);
    RenderTexture* picture = RenderTexture::create(64, 64);
    picture->beginWithClear(0, 0, 0, 0);
    // Only the sprite is visited, not its holder, so visit() must take in the parents' transforms
    // itself: 10 + 4 = 14 and 20 + 4 = 24. Without them it would cover 4..20 in both directions.
    face->visit();
    picture->end();
    std::optional<Image> pixels = picture->getRenderTarget()->readPixels();
    ASSERT_TRUE(pixels);
    // The first two probes lie two pixels inside opposite corners. The last two lie just left of
    // the sprite and just above it.
    EXPECT_TRUE(near(at(*pixels, 16, 26), kRed));
    EXPECT_TRUE(near(at(*pixels, 28, 38), kRed));
    EXPECT_TRUE(near(at(*pixels, 12, 26), {0, 0, 0, 0}));
    EXPECT_TRUE(near(at(*pixels, 16, 42), {0, 0, 0, 0}));
}

// A tint program of the kind the hue sprite uses (no MVP matrix: the renderer hands over
// clip-space positions), whose colour comes from a uniform callback at draw time.
constexpr const char* kTintFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_tint;
}
)";

TEST_F(SceneDraw, ACustomProgramsUniformCallbackDecidesTheOutput) {
    START_OR_SKIP(Size(64, 64));
    Scene* scene = run();
    RefPtr<GLProgram> program =
        GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert, kTintFrag);
    ASSERT_TRUE(program);
    Color4F tint(0, 1, 0, 1);
    int calls = 0;
    // The callback keeps the pointer, not the four numbers. Writing to the array later changes the
    // next frame without a new state, and the array has to outlive every draw that uses it.
    auto makeState = [&](float* rgba) {
        ProgramState* state = ProgramState::create(program.get());
        state->setUniformCallback("u_tint", [rgba, &calls](GLProgram*, int location) {
            ++calls;
            glUniform4f(location, rgba[0], rgba[1], rgba[2], rgba[3]);
        });
        return state;
    };
    float left[4] = {tint.r, tint.g, tint.b, tint.a};
    float right[4] = {1, 0, 1, 1};
    Sprite* a = add(scene, "white.png", {16, 32});
    a->setProgramState(makeState(left));
    Sprite* b = add(scene, "white.png", {48, 32});
    b->setProgramState(makeState(right));
    add(scene, "white.png", {48, 52});  // the standard program next to it

    Image image = frame();
    EXPECT_TRUE(near(at(image, 16, 32), kGreen));
    EXPECT_TRUE(near(at(image, 48, 32), {255, 0, 255, 255}));
    EXPECT_TRUE(near(at(image, 48, 52), kWhite));
    // This pixel is above the left sprite, which ends at y 40. It would be lit if the positions
    // handed to the shader were scaled or shifted wrongly.
    EXPECT_TRUE(near(at(image, 16, 52), kBlack)) << "positions mapped to clip space right";
    // One call for each custom sprite. Although they share a program and a texture, each needs its
    // own uniform value, so they can't be drawn together with a single one. The standard sprite
    // adds no call.
    EXPECT_EQ(calls, 2);

    // The colour is premultiplied: half blue with half alpha. Over black that leaves 0.5 x 255,
    // about 128.
    left[0] = 0, left[1] = 0, left[2] = 0.5f, left[3] = 0.5f;
    image = frame();
    EXPECT_TRUE(near(at(image, 16, 32), {0, 0, 128, 255})) << "the callback's new value";
    EXPECT_EQ(a->getProgramState()->getProgram(), program.get());
    // Null takes the custom state off again, and the sprite must draw white without being made
    // anew.
    a->setProgramState(nullptr);
    image = frame();
    EXPECT_TRUE(near(at(image, 16, 32), kWhite)) << "back on the standard program";
}

TEST_F(SceneDraw, LabelsDrawTheirTextInsideTheirBoxInTheirColours) {
    START_OR_SKIP(Size(200, 80));
    Scene* scene = run();
    Label* label = Label::createWithSystemFont("Velvet 42", "DejaVu Sans", 28);
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 40);
    label->setTextColor(Color4B(255, 0, 0, 255));
    scene->addChild(label);
    // Taken once, before the first frame. The ink counts and the later width comparison both refer
    // to this first text's box.
    Rect box = Harness::worldBox(label);
    ASSERT_GT(box.size.width, 60);
    ASSERT_GT(box.size.height, 20);

    // Counts the lit pixels on one side of the box's border, testing each pixel by its centre,
    // hence the 0.5. A channel must exceed 40 to count, so very faint traces are ignored.
    auto ink = [&](const Image& image, bool inside) {
        int count = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 200; ++x) {
                Color4B c = at(image, x, y);
                bool in = box.containsPoint(Vec2(x + 0.5f, y + 0.5f));
                if (in == inside && (c.r > 40 || c.g > 40 || c.b > 40))
                    ++count;
            }
        }
        return count;
    };
    Image image = frame();
    EXPECT_GT(ink(image, true), 100);
    EXPECT_EQ(ink(image, false), 0) << "no ink outside the content rectangle";
    // red counts the strongly red pixels. other counts those with noticeable green or blue, which
    // would mean that the text colour was not applied to every glyph pixel.
    int red = 0, other = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color4B c = at(image, x, y);
            red += c.r > 200 && c.g < 20 && c.b < 20;
            other += c.g > 40 || c.b > 40;
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_EQ(other, 0);

    // The node colour tints white text; a longer string widens the box.
    label->setTextColor(Color4B::WHITE);
    // The node colour multiplies the text colour, so the text has to be white first: the earlier
    // red times blue would come out black.
    label->setColor(Color3B(0, 0, 255));
    label->setString("Velvet 4242");
    EXPECT_GT(label->getContentSize().width, box.size.width);
    image = frame();
    int blue = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            blue += at(image, x, y).b > 200 && at(image, x, y).r < 20;
    EXPECT_GT(blue, 30);
}

// A node that clips its children to its own box, as a scroll view does.
class ClipNode : public Node {
public:
    VE_CREATE_FUNC(ClipNode)
    void visit(Renderer* renderer, const AffineTransform& parentToWorld,
               uint32_t parentFlags) override {
        // Returns before anything is pushed, so each pushScissor is matched by a popScissor.
        if (!renderer || !isVisible())
            return;
        // Takes the node's own rectangle through its transform first and then the parent's, which
        // gives world coordinates. In the test below, (0, 0, 20, 20) at (10, 10) becomes 10..30.
        // The result is an upright rectangle, so a rotated node would clip to the box around it.
        Rect clip = (parentToWorld * getNodeToParentTransform())
                        .applyToRect(Rect(Vec2::ZERO, getContentSize()));
        // Push and pop carry the same global z as the node and enclose the base visit, so that the
        // children's drawing falls between them.
        renderer->pushScissor(getGlobalZOrder(), clip);
        Node::visit(renderer, parentToWorld, parentFlags);
        renderer->popScissor(getGlobalZOrder());
    }
};

TEST_F(SceneDraw, ANodeCanClipWhatItsChildrenDraw) {
    START_OR_SKIP(Size(64, 64));
    Scene* scene = run();
    ClipNode* clip = ClipNode::create();
    clip->setContentSize(Size(20, 20));
    clip->setPosition(10, 10);  // clips to 10..30
    scene->addChild(clip);
    Sprite* wide = Sprite::create("white.png");
    wide->setScale(3);  // 48 x 48 around (10, 10) of the clip: world -4..44
    wide->setPosition(10, 10);
    clip->addChild(wide);
    // Also shows that the clip was lifted again: (50, 50) lies outside 10..30 and would stay black
    // if the scissor were still in force.
    add(scene, "red.png", {50, 50});  // after the clip: not clipped

    Image image = frame();
    EXPECT_TRUE(near(at(image, 12, 12), kWhite));
    EXPECT_TRUE(near(at(image, 28, 28), kWhite));
    // Unclipped, the white sprite would reach 44 on the right and -4 below, so it would cover both
    // black probes.
    EXPECT_TRUE(near(at(image, 32, 20), kBlack)) << "clipped on the right";
    EXPECT_TRUE(near(at(image, 20, 6), kBlack)) << "clipped below";
    EXPECT_TRUE(near(at(image, 50, 50), kRed));
}

TEST_F(SceneDraw, TheFadeTransitionDrawsBothScenesUnderAVeil) {
    START_OR_SKIP(Size(32, 32));
    Scene* from = run();
    from->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(at(frame(), 16, 16), kRed));
    Scene* to = Scene::create();
    to->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));

    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, to));
    // 14 frames here and one more inside frame() make 15, a quarter of a second at 60 frames a
    // second. The half veil leaves about 128 of the old scene's red, and the wide limits allow for
    // a step more or less.
    h_->frames(14);
    Color4B quarter = at(frame(), 16, 16);  // 0.25 s: the old scene under a half veil
    EXPECT_GT(quarter.r, 90);
    EXPECT_LT(quarter.r, 165);
    EXPECT_EQ(quarter.g, 0);
    // Now 30 frames in all, the middle of the one second fade. The veil is at its darkest and
    // neither scene should be visible.
    h_->frames(14);
    Color4B half = at(frame(), 16, 16);
    EXPECT_LT(half.r + half.g, 30) << "black at half time";
    // At 45 frames the scenes have changed places: no red is left, and the new scene's green is
    // about half veiled.
    h_->frames(14);
    Color4B threeQuarters = at(frame(), 16, 16);
    EXPECT_EQ(threeQuarters.r, 0);
    EXPECT_GT(threeQuarters.g, 90);
    EXPECT_LT(threeQuarters.g, 165);
    // Takes the count well past the 60 frames of the fade, so the transition has ended and the new
    // scene runs alone without a veil.
    h_->frames(30);
    EXPECT_EQ(Director::getInstance()->getRunningTransition(), nullptr);
    EXPECT_TRUE(near(at(frame(), 16, 16), kGreen));
}

TEST(SceneDrawLate, ImagesAndTextMadeWhileDrawingWasOffDrawOnceItIsOn) {
    test::TempAssetDir assets;
    assets.addPng("red.png", 16, 16, kRed);
    // drawing is not switched on in these options, and the check below makes sure that the harness
    // really starts without it.
    Harness::Options o;
    o.assetDir = assets.path();
    o.frameSize = Size(64, 64);
    Harness h(o);
    ASSERT_FALSE(h.isDrawing());
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Sprite* sprite = Sprite::create("red.png");
    sprite->setPosition(16, 32);
    scene->addChild(sprite);
    // Name 0 means that no GL texture exists yet, so the later check for a nonzero name proves
    // that one was made afterwards.
    ASSERT_EQ(sprite->getTexture()->getName(), 0u);
    Label* label = Label::createWithSystemFont("WWW", "DejaVu Sans", 20);
    label->setPosition(48, 32);
    scene->addChild(label);
    Size measured = label->getContentSize();
    // A frame also has to run without GL, with both nodes in the scene, before the view is
    // exchanged.
    h.frames(1);

    SurfaceGLView* view = SurfaceGLView::createHeadless("late", Size(64, 64));
    if (!view->isOpenGLReady())
        GTEST_SKIP() << "no headless GL context here";
    // The view is exchanged while the scene is running. Sprite and label stay the same objects and
    // have to get their GL textures from here on.
    Director::getInstance()->setOpenGLView(view);
    ASSERT_TRUE(h.isDrawing());
    h.frames(1);
    std::optional<Image> image = h.readFrame();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(*image, 16, 32), kRed)) << "the image is loaded again with GL";
    EXPECT_NE(sprite->getTexture()->getName(), 0u);
    EXPECT_EQ(label->getContentSize(), measured) << "measured the same with drawing off";
    // Counts lit pixels in a 24 x 24 square around the label's centre at (48, 32). The red sprite
    // ends at x 24, so only the text can add to the count.
    int ink = 0;
    for (int x = 36; x < 60; ++x)
        for (int y = 20; y < 44; ++y)
            ink += at(*image, x, y).r > 100;
    EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace ve
