// Trimmed images: a file that stores only its content (with oFFs and vpAg) behaves exactly as
// its full twin in every whole-image path of the sprite (file, setTexture by file and by
// texture, createWithTexture, frames from the file, rectangles of the image): the same content
// size, anchor, bounding box and hits, with drawing on and off, and the same pixels on
// headless GL (plain, flipped, scaled, rotated, tinted, on a custom program).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/engine/scene/SceneDrawUtil.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::Harness;

// Size of the full images. The trimmed files declare it as their whole size, and the expected
// offsets are computed from it.
constexpr int kW = 48, kH = 40;

// A soft blob of changing colours (straight alpha ramps to its edge) in a transparent 48 x 40
// image, off-centre so that an offset that is wrong in sign or axis shows.
Image blobImage(int cx, int cy, int rx, int ry, uint8_t hue) {
    Image image(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Measures from the pixel's centre, hence the half, in units of the radii: d is 0 at
            // the middle of the ellipse and 1 on its edge, and pixels at or beyond the edge stay
            // as the image was created.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = dx * dx + dy * dy;
            if (d >= 1)
                continue;
            // Opaque up to d = 0.3625, where (1 - d) * 400 reaches 255, then falling towards the
            // edge: d = 0.9 gives about 40.
            auto a = static_cast<uint8_t>(std::min(255.0f, (1 - d) * 400));
            // The casts would wrap above 255, but the two blobs in use stay below it: red peaks at
            // 20 + 41 * 5 = 225 and 120 + 19 * 5 = 215, green at 36 * 6 = 216.
            Color4B straight(static_cast<uint8_t>(hue + x * 5), static_cast<uint8_t>(y * 6),
                             static_cast<uint8_t>(255 - x * 3), a);
            // Colours are multiplied by alpha before they are stored, so the Image holds
            // premultiplied pixels.
            image.setPixel(x, y,
                           {premultiplyChannel(straight.r, a), premultiplyChannel(straight.g, a),
                            premultiplyChannel(straight.b, a), a});
        }
    }
    return image;
}

// The trimmed twin's stored rectangle: the content plus a 1-pixel margin, in the image.
struct Cut {
    int x, y, w, h;
};
// Scans every pixel for the bounds of non-zero alpha, then widens them by one. The image needs at
// least one such pixel, or the bounds keep their starting values and give no usable rectangle.
Cut contentCut(const Image& image) {
    // The bounds start inside out, so the first visible pixel sets all four of them.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y).a) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // The margin is clamped to the image, so content that touches a border gets none on that side.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(image.width - 1, x1 + 1), y1 = std::min(image.height - 1, y1 + 1);
    // Both ends are inclusive, hence the + 1. For full.png the visible pixels span x 18 to 41 and
    // y 5 to 22, which with the margin gives {17, 4, 26, 20}; full2.png gives {3, 16, 18, 22}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Copies the rectangle pixel by pixel. It does no clamping, so the cut must lie within the image,
// as one from contentCut does.
Image crop(const Image& image, const Cut& c) {
    Image out(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            out.setPixel(x, y, image.pixel(c.x + x, c.y + y));
    return out;
}

// full.png / trim.png and full2.png / trim2.png (another blob), and an untrimmed plain.png.
struct Fixture {
    // Kept so that the tests derive their expected rectangles and offsets from the same cuts the
    // files were written with.
    Cut cut, cut2;
    explicit Fixture(const std::string& dir) {
        Image full = blobImage(30, 14, 12, 9, 20);
        Image full2 = blobImage(12, 27, 8, 10, 120);
        cut = contentCut(full);
        cut2 = contentCut(full2);
        test::writeImagePng(dir, "full.png", full);
        // The file gets only the cropped pixels, plus where they sat and how large the whole image
        // was.
        test::writeTrimmedPng(dir + "/trim.png", crop(full, cut), cut.x, cut.y, kW, kH);
        test::writeImagePng(dir, "full2.png", full2);
        test::writeTrimmedPng(dir + "/trim2.png", crop(full2, cut2), cut2.x, cut2.y, kW, kH);
        test::writeImagePng(dir, "plain.png", Image(20, 12, {200, 100, 50, 255}));
    }
};

// One transform given to both twins.
struct Pose {
    const char* name;
    Vec2 position{80, 60};
    Vec2 anchor = Vec2::ANCHOR_MIDDLE;
    float scaleX = 1, scaleY = 1, rotation = 0;
    bool flipX = false, flipY = false;
    uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
};

// Sets every property, including those at their defaults, so a sprite that is posed again keeps
// nothing from the pose before.
void pose(Sprite* s, const Pose& p) {
    s->setPosition(p.position);
    s->setAnchorPoint(p.anchor);
    s->setScale(p.scaleX, p.scaleY);
    s->setRotation(p.rotation);
    s->setFlippedX(p.flipX);
    s->setFlippedY(p.flipY);
    s->setOpacity(p.opacity);
    s->setColor(p.color);
}

// The tests below pick entries by index (4 Scaled, 5 Shrunk, 6 Rotated, 7 RotatedFlipped), so add
// new ones at the end. The names also become test names, so they must be unique and made of
// letters, digits or underscores.
const Pose kPoses[] = {
    {"Plain"},
    {"FlippedX", {80, 60}, Vec2::ANCHOR_MIDDLE, 1, 1, 0, true},
    {"FlippedY", {80, 60}, Vec2::ANCHOR_MIDDLE, 1, 1, 0, false, true},
    {"FlippedBoth", {71, 52}, Vec2::ANCHOR_BOTTOM_LEFT, 1, 1, 0, true, true},
    {"Scaled", {80, 60}, Vec2(0.2f, 0.9f), 2.3f, 1.6f},
    {"Shrunk", {80, 60}, Vec2::ANCHOR_MIDDLE, 0.6f, 0.45f},
    {"Rotated", {80, 60}, Vec2::ANCHOR_MIDDLE, 1.5f, 1.5f, 33},
    {"RotatedFlipped", {77.5f, 61.25f}, Vec2(0.7f, 0.3f), 1.2f, 2, -71, true, true},
    {"FaintAndTinted",
     {80, 60},
     Vec2::ANCHOR_MIDDLE,
     1.4f,
     1.4f,
     0,
     false,
     false,
     140,
     Color3B(255, 120, 40)},
};

// The parameter turns drawing on or off: the geometry has to agree even when there is no GL.
class TrimmedSprite : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The files have to exist before the harness starts on their folder.
        fixture_ = std::make_unique<Fixture>(assets_.path());
        Harness::Options o;
        o.assetDir = assets_.path();
        o.frameSize = Size(160, 120);
        o.drawing = GetParam();
        h_ = std::make_unique<Harness>(o);
        // Only the run that asked for drawing can be skipped. The skip returns from here, so
        // scene_ stays null and the test body does not run.
        if (GetParam() && !h_->isDrawing())
            GTEST_SKIP() << "no headless GL context here";
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        h_->frames(1);
    }
    // Ends the harness while its asset folder still exists.
    void TearDown() override { h_.reset(); }

    // The offset a sprite showing the whole trimmed file has.
    Vec2 wholeOffset(const Cut& c) const {
        // The distance from the centre of the whole image to the centre of the stored part. Image
        // rows count downwards and node space upwards, so y is subtracted the other way round. For
        // {17, 4, 26, 20}: x = 17 - 11 = 6 and y = 10 - 4 = 6, right of and above the centre.
        return Vec2(c.x - (kW - c.w) / 2.0f, (kH - c.h) / 2.0f - c.y);
    }
    // Compares the twins exactly, with no tolerance: trimming may not leak into any measurement.
    // Both sprites need the same pose beforehand.
    static void expectSameGeometry(Sprite* full, Sprite* trim, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(trim->getContentSize(), full->getContentSize());
        EXPECT_EQ(trim->getAnchorPointInPoints(), full->getAnchorPointInPoints());
        EXPECT_EQ(trim->getBoundingBox(), full->getBoundingBox());
        EXPECT_EQ(Harness::worldBox(trim), Harness::worldBox(full));
        // For an unscaled sprite centred at (80, 60) the box is 56 to 104 by 40 to 80, so the
        // second and third points lie one unit inside opposite corners and the last lies outside.
        // Other poses move the box, but the twins must still agree on each point.
        for (Vec2 world : {Vec2(80, 60), Vec2(57, 41), Vec2(103, 79), Vec2(20, 100)}) {
            Vec2 a = full->convertToNodeSpace(world), b = trim->convertToNodeSpace(world);
            EXPECT_EQ(a, b);
            Rect box(Vec2::ZERO, full->getContentSize());
            EXPECT_EQ(box.containsPoint(a),
                      Rect(Vec2::ZERO, trim->getContentSize()).containsPoint(b));
        }
    }

    test::TempAssetDir assets_;
    std::unique_ptr<Fixture> fixture_;
    std::unique_ptr<Harness> h_;
    Scene* scene_ = nullptr;
};

TEST_P(TrimmedSprite, EveryWholeImagePathMeasuresAsTheFullImage) {
    const Cut& c = fixture_->cut;
    Sprite* full = Sprite::create("full.png");
    Sprite* trim = Sprite::create("trim.png");
    ASSERT_TRUE(full && trim);
    EXPECT_EQ(trim->getContentSize(), Size(kW, kH));
    EXPECT_EQ(trim->getTextureRect(), Rect(0, 0, c.w, c.h)) << "only the stored pixels";
    EXPECT_EQ(trim->getOffsetPosition(), wholeOffset(c));
    EXPECT_EQ(trim->getFileName(), "trim.png");
    Texture2D* texture = trim->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isTrimmed());
    EXPECT_EQ(texture->getPixelsWide(), c.w);
    EXPECT_EQ(texture->getTrim().storedRect(), Rect(c.x, c.y, c.w, c.h));
    EXPECT_EQ(texture->getContentSize(), Size(kW, kH));
    EXPECT_FALSE(full->getTexture()->isTrimmed());
    // The same two sprites go through all the poses in turn, which works because pose() overwrites
    // everything.
    for (const Pose& p : kPoses) {
        pose(full, p);
        pose(trim, p);
        expectSameGeometry(full, trim, p.name);
    }

    // The texture itself, a frame of the file, and the frame the sprite reports.
    Sprite* fromTexture = Sprite::createWithTexture(texture);
    SpriteFrame* frame = SpriteFrame::createWithFile("trim.png");
    ASSERT_TRUE(fromTexture && frame);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, c.w, c.h));
    EXPECT_EQ(frame->getOriginalSize(), Size(kW, kH));
    EXPECT_EQ(frame->getOffset(), wholeOffset(c));
    Sprite* fromFrame = Sprite::createWithSpriteFrame(frame);
    // A fresh full sprite, posed in step with each of the two others, so this part does not depend
    // on the pose the loop above ended with.
    Sprite* reference = Sprite::create("full.png");
    for (Sprite* s : {fromTexture, fromFrame}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTextureRect(), Rect(0, 0, c.w, c.h));
        EXPECT_EQ(s->getOffsetPosition(), wholeOffset(c));
        pose(s, kPoses[6]);
        pose(reference, kPoses[6]);
        expectSameGeometry(reference, s, "texture or frame");
    }
    EXPECT_TRUE(fromFrame->isFrameDisplayed(frame));
    SpriteFrame* shown = trim->getSpriteFrame();
    EXPECT_TRUE(trim->isFrameDisplayed(shown));
    // Starts from an untrimmed image of another size, so the whole size, offset and texture
    // checked below can only have come from the frame.
    Sprite* copy = Sprite::create("plain.png");
    copy->setSpriteFrame(shown);
    EXPECT_EQ(copy->getContentSize(), Size(kW, kH));
    EXPECT_EQ(copy->getOffsetPosition(), trim->getOffsetPosition());
    EXPECT_EQ(copy->getTexture(), texture);
    // The full twin looks the same but uses another texture, so the frame is not the one it shows.
    EXPECT_FALSE(full->isFrameDisplayed(shown));
}

TEST_P(TrimmedSprite, SwappingImagesBetweenTrimmedAndUntrimmedKeepsEachWhole) {
    const Cut& c2 = fixture_->cut2;
    Sprite* s = Sprite::create("trim.png");
    s->setPosition(70, 50);
    s->setTexture("plain.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 20, 12));
    // A leftover offset of (6, 6) from trim.png would show here.
    EXPECT_EQ(s->getOffsetPosition(), Vec2::ZERO);
    s->setTexture("trim2.png");
    EXPECT_EQ(s->getContentSize(), Size(kW, kH));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, c2.w, c2.h));
    // The second cut lies left of and below the centre: x = 3 - 15 = -12 and y = 9 - 16 = -7, so
    // both signs differ from those of the first file.
    EXPECT_EQ(s->getOffsetPosition(), wholeOffset(c2));
    s->setTexture("full2.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, kW, kH));
    EXPECT_EQ(s->getOffsetPosition(), Vec2::ZERO);

    // By texture: a whole image stays whole across trimmed and untrimmed textures.
    TextureCache& cache = TextureCache::instance();
    // The sprite shows the whole 48 x 40 full2.png at this point. Keeping that rectangle would
    // reach outside the 26 x 20 stored pixels, so it must become the stored one.
    s->setTexture(cache.addImage("trim.png"));
    EXPECT_EQ(s->getFileName(), "trim.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, fixture_->cut.w, fixture_->cut.h));
    EXPECT_EQ(s->getOffsetPosition(), wholeOffset(fixture_->cut));
    s->setTexture(cache.addImage("plain.png"));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 20, 12));
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    EXPECT_EQ(s->getOffsetPosition(), Vec2::ZERO);
    // Untrimmed to untrimmed keeps the rectangle, as it always did.
    Sprite* part = Sprite::create("full.png", Rect(2, 3, 10, 8));
    part->setTexture(cache.addImage("full2.png"));
    EXPECT_EQ(part->getTextureRect(), Rect(2, 3, 10, 8));
}

// Rectangles of the whole image: the stored part of each, offset within the rectangle.
TEST_P(TrimmedSprite, ARectangleOfTheWholeImageShowsItsStoredPart) {
    const Cut& c = fixture_->cut;
    struct RectCase {
        Rect rect;
        Rect textureRect;  // in the stored pixels
    };
    // Each texture rectangle is the overlap with the stored part, moved by its origin. With the
    // cut {17, 4, 26, 20}, the second case starts at (19, 7), which becomes (2, 3). The third
    // spans x 0 to 21 and overlaps 4 columns. The fourth is (40, -1, 20, 10), which runs past the
    // image as well: 3 columns and 5 rows remain, at (23, 0). The last ends exactly where the
    // stored part begins.
    const RectCase cases[] = {
        {Rect(0, 0, kW, kH), Rect(0, 0, c.w, c.h)},
        {Rect(c.x + 2, c.y + 3, 6, 5), Rect(2, 3, 6, 5)},  // inside the content
        {Rect(0, 0, c.x + 4, kH), Rect(0, 0, 4, c.h)},     // overlaps its left edge
        {Rect(c.x + c.w - 3, c.y - 5, 20, 10), Rect(c.w - 3, 0, 3, 5)},
        {Rect(0, 0, c.x, c.y), Rect(0, 0, 0, 0)},  // only transparent pixels: nothing drawn
    };
    for (const RectCase& rc : cases) {
        Sprite* trim = Sprite::create("trim.png", rc.rect);
        Sprite* full = Sprite::create("full.png", rc.rect);
        ASSERT_TRUE(trim && full);
        EXPECT_EQ(trim->getTextureRect(), rc.textureRect);
        // The size is that of the rectangle asked for, however little of it is stored: the fourth
        // case measures 20 x 10 though only 3 x 5 pixels exist.
        EXPECT_EQ(trim->getContentSize(), rc.rect.size);
        pose(trim, kPoses[4]);
        pose(full, kPoses[4]);
        expectSameGeometry(full, trim, "rect");
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, TrimmedSprite, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// --- Pixels ---

constexpr const char* kSwapFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(c.b, c.r, c.g, c.a);
}
)";

struct DrawCase {
    const char* name;
    std::string full, trim;  // files; a rectangle when rect is set
    // Only its width is tested: Rect::ZERO selects the whole file.
    Rect rect;
    Pose pose;
    bool program = false;
    bool byTexture = false;        // createWithTexture of the cached texture
    bool decodeWhenDrawn = false;  // the pixels come at the first draw (headless on demand)
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

// One case for each pose, then the extra paths. The names must stay unique across both groups,
// since they name the tests.
std::vector<DrawCase> drawCases() {
    std::vector<DrawCase> out;
    for (const Pose& p : kPoses)
        out.push_back({p.name, "full.png", "trim.png", Rect::ZERO, p});
    out.push_back({"CustomProgram", "full.png", "trim.png", Rect::ZERO, kPoses[6], true});
    out.push_back({"OtherBlob", "full2.png", "trim2.png", Rect::ZERO, kPoses[7]});
    out.push_back({"ByTexture", "full.png", "trim.png", Rect::ZERO, kPoses[5], false, true});
    // The rectangle spans x 20 to 44 and y 2 to 32, while the stored part ends at x = 43 and
    // covers y 4 to 24. So 23 of its 24 columns and 20 of its 30 rows have pixels.
    out.push_back({"RectOverTheEdge", "full.png", "trim.png", Rect(20, 2, 24, 30), kPoses[4]});
    out.push_back({"DecodedWhenFirstDrawn", "full.png", "trim.png", Rect::ZERO, kPoses[7], false,
                   false, true});
    return out;
}

class TrimmedPixels : public ::testing::TestWithParam<DrawCase> {};

// Draws the two files in otherwise identical scenes, one after the other in the same harness, and
// compares the frames read back.
TEST_P(TrimmedPixels, TheFrameIsTheFullImagesFrame) {
    test::TempAssetDir assets;
    Fixture fixture(assets.path());
    Harness::Options o;
    o.assetDir = assets.path();
    o.frameSize = Size(160, 120);
    o.drawing = true;
    Harness h(o);
    if (!h.isDrawing())
        GTEST_SKIP() << "no headless GL context here";
    const DrawCase& c = GetParam();
    // Created once and held across both draws, so the twins share one program. Null leaves the
    // sprite on its default program.
    RefPtr<GLProgram> program =
        c.program ? GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert, kSwapFrag)
                  : nullptr;
    auto frameOf = [&](const std::string& file) {
        Scene* scene = Scene::create();
        // An opaque background over the whole frame. The count of drawn pixels below compares
        // against its red and green, so the numbers must change together.
        scene->addChild(LayerColor::create(Color4B(40, 90, 70, 255), 160, 120));
        Sprite* s = nullptr;
        if (c.byTexture)
            s = Sprite::createWithTexture(TextureCache::instance().addImage(file));
        else if (c.rect.size.width > 0)
            s = Sprite::create(file, c.rect);
        else
            s = Sprite::create(file);
        pose(s, c.pose);
        Texture2D* texture = s->getTexture();
        // Has to be checked before any frame runs, as the first draw fills the texture.
        if (c.decodeWhenDrawn) {
            EXPECT_TRUE(texture->isAwaitingPixels()) << file << " waits for its first draw";
        }
        if (program)
            s->setProgramState(ProgramState::create(program.get()));
        scene->addChild(s);
        Director::getInstance()->replaceScene(scene);
        h.frames(2);
        if (c.decodeWhenDrawn) {
            EXPECT_FALSE(texture->isAwaitingPixels()) << file << " filled by the draw";
            // Expected to be true for the trimmed file and false for its full twin.
            EXPECT_EQ(texture->isTrimmed(), file == c.trim) << "filling keeps the trim";
        }
        std::optional<Image> frame = h.readFrame();
        // A failed read gives an empty image, which the assertions after the two calls turn into a
        // failure.
        return frame ? *frame : Image();
    };
    // Set before frameOf, because the textures are loaded inside it. The cache is a shared
    // instance, so the setting is put back to true afterwards and does not carry over into later
    // tests.
    TextureCache::instance().setDecodeWhenDrawn(c.decodeWhenDrawn);
    Image full = frameOf(c.full), trim = frameOf(c.trim);
    TextureCache::instance().setDecodeWhenDrawn(true);
    ASSERT_FALSE(full.empty());
    ASSERT_EQ(full.pixels.size(), trim.pixels.size());
    int worst = 0, differing = 0, drawn = 0;
    // Steps by one RGBA pixel. A pixel's difference is its worst channel, so it counts once
    // however many channels differ.
    for (size_t i = 0; i < full.pixels.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k)
            d = std::max(d, std::abs(full.pixels[i + k] - trim.pixels[i + k]));
        worst = std::max(worst, d);
        differing += d > 0;
        // Counts a pixel as drawn when its red or green departs from the background.
        drawn += full.pixels[i] != 40 || full.pixels[i + 1] != 90;
    }
    // Without this, two frames showing only the background would pass as equal.
    EXPECT_GT(drawn, 50) << "the blob is on screen";
    // Where the quad's texel grid lines up with the pixels, the very same bytes; scaled or
    // turned, the two quads interpolate their texture coordinates over different extents, so
    // a sample may round to the next 1/256 of a texel: at most one step, in a few pixels.
    const bool aligned = c.pose.scaleX == 1 && c.pose.scaleY == 1 && c.pose.rotation == 0;
    // Flips, anchors and tints do not matter here; only scale and rotation bring in the tolerance.
    if (aligned) {
        EXPECT_EQ(differing, 0) << "worst " << worst;
    } else {
        EXPECT_LE(worst, 1);
        // At most one drawn pixel in twenty, rounded down: 400 drawn pixels allow 20 to differ.
        EXPECT_LE(differing, drawn / 20) << "worst " << worst;
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, TrimmedPixels, ::testing::ValuesIn(drawCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ve
