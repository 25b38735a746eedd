// Pictures written to files: the screen capture of the next frame (a 640 x 1136 PNG with
// alpha, reported on the game thread) and a render texture's saveToFile, with drawing on and
// with drawing off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SurfaceGLView.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/scene/SceneDrawUtil.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::at;
using test::Harness;
using test::near;

// Saves pictures by two routes and decodes the files again to check size, alpha and orientation.
// captureScreen reports through a callback during the next frame, so those tests run a frame
// before looking; saveToFile returns its result directly. Capture counts the reports and keeps the
// last one, and as its callback points back at it, it has to outlive the frame that reports.
// CaptureTest draws through a Harness and skips without a GL context, while the drawing-off tests
// build their own Harness.
struct Capture {
    int calls = 0;
    bool succeeded = false;
    std::string path;
    std::function<void(bool, const std::string&)> callback() {
        return [this](bool ok, const std::string& p) {
            ++calls;
            succeeded = ok;
            path = p;
        };
    }
};

// The colour type byte of a PNG file's header (6 = RGBA).
int pngColourType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The signature (8), the chunk's length and type (8), width and height (8) and bit depth (1)
    // come first, so the colour type is byte 25 and 26 bytes are enough. A shorter file gives -1.
    std::vector<char> head(26);
    if (!in.read(head.data(), 26))
        return -1;
    return static_cast<unsigned char>(head[25]);
}

Harness::Options drawingOptions(const std::string& assets) {
    Harness::Options o;
    o.assetDir = assets;
    o.drawing = true;
    return o;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets_.addPng("red.png", 16, 16, Color4B(255, 0, 0, 255));
        h_ = std::make_unique<Harness>(drawingOptions(assets_.path()));
        if (!h_->isDrawing())
            GTEST_SKIP() << "no headless GL context here";
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { h_.reset(); }

    // Declared before h_ and so destroyed after it: the folder outlasts the harness that reads
    // from it.
    test::TempAssetDir assets_;
    std::unique_ptr<Harness> h_;
    Scene* scene_ = nullptr;
};

TEST_F(CaptureTest, TheNextFrameIsWrittenAsA640x1136PngWithAlpha) {
    // The clear colour is reached through the renderer, which needs the concrete view type.
    auto* view = dynamic_cast<SurfaceGLView*>(Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    // A transparent background lets the check between the two strips tell kept alpha from a
    // flattened picture.
    view->getGLRenderer()->setClearColor(Color4F(0, 0, 0, 0));
    LayerColor* bottom = LayerColor::create(Color4B(255, 0, 0, 255), 640, 100);
    scene_->addChild(bottom);
    LayerColor* top = LayerColor::create(Color4B(0, 0, 255, 128), 640, 100);
    // 1136 - 100 = 1036 puts the strip against the top edge.
    top->setPosition(0, 1036);
    scene_->addChild(top);
    // The red strip is drawn once before the request, so a capture of an already finished frame
    // would show red, not green.
    h_->frames(1);

    Capture capture;
    captureScreen(capture.callback(), "Saved_Image.png");
    EXPECT_EQ(capture.calls, 0) << "reported after the next frame, not at once";
    bottom->setColor(Color3B(0, 255, 0));  // changed before that frame: in the picture
    h_->frames(1);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_TRUE(capture.succeeded);
    EXPECT_EQ(capture.path, h_->writablePath() + "Saved_Image.png");
    EXPECT_EQ(pngColourType(capture.path), 6);
    std::optional<Image> picture = Image::decodePngFile(capture.path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 1136);
    EXPECT_TRUE(near(at(*picture, 320, 50), {0, 255, 0, 255}));
    // Blue at alpha 128 over a transparent background is stored premultiplied: 255 * 128 / 255 =
    // 128 in both blue and alpha.
    EXPECT_TRUE(near(at(*picture, 320, 1100), {0, 0, 128, 128})) << "alpha kept, top up";
    EXPECT_TRUE(near(at(*picture, 320, 568), {0, 0, 0, 0}));
    // Further frames must not repeat the report or take another picture.
    h_->frames(2);
    EXPECT_EQ(capture.calls, 1) << "one capture, one report";
}

TEST_F(CaptureTest, AnAbsolutePathIsUsedAsItIsAndAnEarlierFileIsReplaced) {
    fs::path file = fs::path(h_->writablePath()) / "elsewhere" / "shot.png";
    fs::create_directories(file.parent_path());
    // The old content is not a PNG, so the decode below succeeds only if the file was replaced.
    std::ofstream(file) << "old";
    scene_->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Capture capture;
    captureScreen(capture.callback(), file.string());
    h_->frames(1);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_TRUE(capture.succeeded);
    EXPECT_EQ(capture.path, file.string());
    std::optional<Image> picture = Image::decodePngFile(file.string());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(at(*picture, 5, 5), {0, 0, 255, 255}));
}

TEST_F(CaptureTest, ARenderTextureSavesItsPictureWithAlphaIntoTheWritableFolder) {
    RenderTexture* photo = RenderTexture::create(640, 1136);
    ASSERT_NE(photo, nullptr);
    photo->setPosition(320, 568);
    // What is visited between begin and end is drawn into the texture, so this test needs no frame
    // of the director.
    photo->beginWithClear(0, 0, 0, 0);
    Sprite* red = Sprite::create("red.png");
    red->setPosition(20, 1116);  // near the top-left corner
    red->visit();
    photo->end();
    ASSERT_TRUE(photo->saveToFile("Drawing_Photo_1.png"));
    std::string path = h_->writablePath() + "Drawing_Photo_1.png";
    std::optional<Image> picture = Image::decodePngFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 1136);
    // World y 1116 is row 1136 - 1 - 1116 = 19 counted from the top.
    EXPECT_TRUE(near(picture->pixel(20, 19), {255, 0, 0, 255})) << "top row first in the file";
    EXPECT_TRUE(near(picture->pixel(320, 568), {0, 0, 0, 0}));

    // False drops the alpha, so the area cleared to transparent comes out as opaque black.
    ASSERT_TRUE(photo->saveToFile("flat.png", false));
    std::optional<Image> flat = Image::decodePngFile(h_->writablePath() + "flat.png");
    ASSERT_TRUE(flat);
    EXPECT_TRUE(near(flat->pixel(320, 568), {0, 0, 0, 255})) << "flattened onto black";

    // The saved photo shown again through a sprite.
    Sprite* shown = Sprite::create(path);
    // A file that could not be loaded would have left the sprite with the placeholder.
    EXPECT_FALSE(shown->isPlaceholder());
    EXPECT_EQ(shown->getContentSize(), Size(640, 1136));
}

TEST(CaptureDrawingOff, ReportsFailureOnTheNextFrameAndWritesNothing) {
    test::TempAssetDir assets;
    Harness::Options o;
    o.assetDir = assets.path();
    Harness h(o);
    // Options.drawing was left at its default; the rest of the test means something only if that
    // is off.
    ASSERT_FALSE(h.isDrawing());
    Director::getInstance()->runWithScene(Scene::create());
    Capture capture;
    captureScreen(capture.callback(), "Saved_Image.png");
    // A failure keeps to the same timing as a success: nothing is reported inside the call.
    EXPECT_EQ(capture.calls, 0);
    h.frames(1);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_FALSE(capture.succeeded);
    // The path is filled in even on failure, naming where the picture would have gone.
    EXPECT_EQ(capture.path, h.writablePath() + "Saved_Image.png");
    EXPECT_FALSE(fs::exists(capture.path));
}

TEST(CaptureDrawingOff, ARenderTextureKeepsItsSizeAndSavesATransparentPicture) {
    test::TempAssetDir assets;
    assets.addPng("red.png", 16, 16, Color4B(255, 0, 0, 255));
    Harness::Options o;
    o.assetDir = assets.path();
    Harness h(o);
    RenderTexture* photo = RenderTexture::create(640, 1136);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getContentSize(), Size(640, 1136));
    EXPECT_EQ(photo->getSprite()->getContentSize(), Size(640, 1136));
    // An opaque red clear and a red sprite: any drawing that did take place would show in the
    // saved pixel.
    photo->beginWithClear(1, 0, 0, 1);
    Sprite::create("red.png")->visit();
    photo->end();
    // Unlike captureScreen, this succeeds with drawing off and writes a picture of the full width,
    // wholly untouched by the clear.
    ASSERT_TRUE(photo->saveToFile("Drawing_Photo_1.png"));
    std::optional<Image> picture = Image::decodePngFile(h.writablePath() + "Drawing_Photo_1.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->pixel(320, 568), Color4B(0, 0, 0, 0));
    // Had begin not been noted while drawing was off, end would have complained in the log.
    EXPECT_FALSE(h.logged("without begin")) << "begin and end still pair up";
}

}  // namespace
}  // namespace ve
