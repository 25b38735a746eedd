// The camera of the dress-up scene: the picture without the six controls and at full scale under
// a banner, handed to the share sheet; a failed capture gives everything back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "game/services/SettingPanel.h"
#include "tests/game/dressup_photo/DressupSteps.h"

namespace {

using namespace dressup_test;

constexpr float kBanner = 0.9f;

// Squashes the scene as the bridge does for a banner.
void banner(GameHarness& h) {
    saved_keys::saveFloat(saved_keys::kAdScaleRatio, kBanner, h.store());
    h.scene()->setScaleY(kBanner);
}

std::vector<ve::Node*> controls(const Dressup_View* view) {
    return {view->getSettingPanel(), view->getCameraButton(), view->getApplyButton(),
            view->getItemPanel(),    view->getDoneButton(),   view->getColourPanel()};
}

size_t count(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

TEST(DressupCamera, ThePictureHasNoControlsAndFullScaleUnderABanner) {
    GameHarness h;
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);
    tapThumbnail(h, view, 2);  // the Apply button is on screen now
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    banner(h);
    h.frames(2);
    const std::string path = h.writablePath() + "Saved_Image.png";
    h.takeHostCalls();

    h.tapNode(view->getCameraButton());
    for (ve::Node* n : controls(view))
        EXPECT_FALSE(n->isVisible()) << "out of the picture";
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f);
    EXPECT_TRUE(isShareRunning);
    h.advance(0.2f);

    const auto calls = h.takeHostCalls();
    EXPECT_EQ(count(calls, "showLoadingBar"), 1u);
    EXPECT_EQ(count(calls, "sharePhoto " + path), 1u);
    EXPECT_TRUE(h.logged(" screen shot" + path));
    for (ve::Node* n : controls(view))
        EXPECT_TRUE(n->isVisible()) << "back after the capture";
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), kBanner) << "the banner room comes back";
    EXPECT_FLOAT_EQ(h.scene()->getScaleX(), 1.0f);
    EXPECT_TRUE(isShareRunning) << "until the host reports the end of sharing";

    // The picture, full size: where the camera, the Apply button and the item panel stand it
    // shows what the unsquashed frame shows with them hidden.
    std::optional<ve::Image> picture = ve::Image::decodePngFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 1136);
    h.scene()->setScaleY(1.0f);
    for (ve::Node* n : controls(view))
        n->setVisible(false);
    h.frames(1);
    std::optional<ve::Image> bare = h.readFrame();
    ASSERT_TRUE(bare);
    for (const ve::Node* control :
         {view->getCameraButton(), view->getApplyButton(), view->getItemPanel()}) {
        const ve::Vec2 at = centre(control);
        const int x = static_cast<int>(at.x), y = 1135 - static_cast<int>(at.y);
        EXPECT_EQ(picture->pixel(x, y), bare->pixel(x, y)) << imageOf(control);
    }
    // And the girl stands where she does at full scale (her head, near the top).
    EXPECT_EQ(picture->pixel(320, 1135 - 1000), bare->pixel(320, 1135 - 1000));
}

TEST(DressupCamera, AFailedCaptureGivesTheControlsAndTheBannerScaleBackAndEndsTheShare) {
    GameHarness h;  // drawing off: the capture reports failure
    ASSERT_FALSE(h.isDrawing());
    h.expectErrorLog("screen capture into Saved_Image.png failed");
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);
    banner(h);
    h.takeHostCalls();

    h.tapNode(view->getCameraButton());
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f);
    h.advance(0.2f);
    for (ve::Node* n : controls(view))
        EXPECT_TRUE(n->isVisible());
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), kBanner);
    EXPECT_FALSE(isShareRunning);
    EXPECT_TRUE(h.logged("screen capture into Saved_Image.png failed"));
    const std::vector<std::string> calls = h.takeHostCalls();
    EXPECT_EQ(count(calls, "hideLoadingBar"), 1u) << "the loading indicator goes too";
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("sharePhoto", 0), std::string::npos) << call;
    EXPECT_FALSE(std::filesystem::exists(h.writablePath() + "Saved_Image.png"));

    // The scene goes on as before: the camera captures again, a thumbnail still answers.
    h.tapNode(view->getCameraButton());
    h.advance(0.2f);
    EXPECT_EQ(count(h.takeHostCalls(), "showLoadingBar"), 1u);
    tapThumbnail(h, view, 2);
    EXPECT_EQ(view->getSelection(), 2);
}

TEST(DressupCamera, WithoutABannerThePictureScaleIsLeftAlone) {
    GameHarness h;
    h.expectErrorLog("screen capture into Saved_Image.png failed");  // drawing off
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);
    h.tapNode(view->getCameraButton());
    h.advance(0.2f);
    EXPECT_FLOAT_EQ(h.scene()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 1.0f);
}

}  // namespace
