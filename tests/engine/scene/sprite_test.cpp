// Sprite's node side: size from the PNG header, sub-rectangles, frames and the frame cache,
// placeholders for missing images, flips, and changing the image.
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::Harness;

// A harness whose asset folder holds a few generated images.
class SpriteTest : public ::testing::Test {
protected:
    // This runs as the initializer of h, so the PNG files are already in the folder when the
    // harness is built on it.
    static Harness::Options options(test::TempAssetDir& assets) {
        assets.addPng("girl.png", 120, 300);
        assets.addPng("ui/button.png", 64, 32);
        assets.addPng("sheet.png", 256, 256);
        Harness::Options o;
        o.assetDir = assets.path();
        return o;
    }
    // Must stay declared before h: members are built in declaration order, and h's initializer
    // writes into this folder. In reverse, the harness is destroyed first and the folder object
    // after it.
    test::TempAssetDir assets;
    Harness h{options(assets)};
};

TEST_F(SpriteTest, ContentSizeAndTextureRectComeFromThePngHeader) {
    Sprite* s = Sprite::create("girl.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(120, 300));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 120, 300));
    EXPECT_EQ(s->getFileName(), "girl.png");
    EXPECT_FALSE(s->isPlaceholder());
    s->setPosition(320, 568);
    // The box origin is the position less half the size: 320 - 60 = 260 and 568 - 150 = 418.
    EXPECT_EQ(s->getBoundingBox(), Rect(260, 418, 120, 300)) << "anchored at its centre";
    EXPECT_EQ(Sprite::create("ui/button.png")->getContentSize(), Size(64, 32));
}

TEST_F(SpriteTest, ASubRectangleSetsTheSize) {
    Sprite* s = Sprite::create("sheet.png", Rect(32, 64, 50, 40));
    EXPECT_EQ(s->getContentSize(), Size(50, 40));
    EXPECT_EQ(s->getTextureRect(), Rect(32, 64, 50, 40));
}

TEST_F(SpriteTest, AMissingImageIsReportedOnceAndStandsInAsAPlaceholder) {
    h.allowMissingAssets(true);
    Sprite* a = Sprite::create("nope.png");
    Sprite* b = Sprite::create("nope.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Sprite::kPlaceholderSize);
    EXPECT_EQ(a->getFileName(), "nope.png");
    // Two sprites asked for the same name, yet the list holds one entry, so a repeated miss is not
    // added again.
    EXPECT_EQ(h.missingAssets(), std::vector<std::string>{"nope.png"});
    Sprite* frameless = Sprite::createWithSpriteFrameName("no_frame");
    ASSERT_NE(frameless, nullptr);
    EXPECT_TRUE(frameless->isPlaceholder());
    // An unknown frame name counts as a missing asset too, which makes two entries with nope.png.
    EXPECT_EQ(h.missingAssets().size(), 2u);
}

TEST_F(SpriteTest, FramesFromTheCacheCarryFileRectAndOriginalSize) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The stored rectangle (30 x 40) and the original size (32 x 44) differ on purpose, so the
    // checks below can tell which of the two each getter reports. The content size must be the
    // original one.
    cache->addSpriteFrame(
        SpriteFrame::create("sheet.png", Rect(0, 0, 30, 40), true, Vec2(1, 2), Size(32, 44)),
        "star");
    EXPECT_TRUE(cache->hasSpriteFrame("star"));
    Sprite* s = Sprite::createWithSpriteFrameName("star");
    EXPECT_EQ(s->getFileName(), "sheet.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 40));
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), Size(32, 44));
    // Compared before the removal, because the lookup by name gives null afterwards.
    EXPECT_TRUE(s->isFrameDisplayed(cache->getSpriteFrameByName("star")));
    cache->removeSpriteFrameByName("star");
    EXPECT_EQ(cache->getSpriteFrameByName("star"), nullptr);
    EXPECT_EQ(s->getFileName(), "sheet.png") << "the sprite keeps what it shows";
}

TEST_F(SpriteTest, ChangingTheImageFollowsTheNewSize) {
    Sprite* s = Sprite::create("girl.png");
    // Set before the image changes, so the later check proves that setTexture leaves the flip
    // alone.
    s->setFlippedX(true);
    s->setTexture("ui/button.png");
    EXPECT_EQ(s->getFileName(), "ui/button.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_TRUE(s->isFlippedX()) << "flips belong to the sprite, not the image";
    SpriteFrame* frame = SpriteFrame::createWithFile("girl.png");
    s->setSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(120, 300));
    EXPECT_FALSE(s->isPlaceholder());
}

TEST_F(SpriteTest, DefaultsForTheRenderer) {
    Sprite* s = Sprite::create("girl.png");
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // Stops the test on null, since the next lines call through the texture.
    ASSERT_NE(s->getTexture(), nullptr) << "from the texture cache, also with drawing off";
    EXPECT_EQ(s->getTexture()->getContentSize(), Size(120, 300));
    EXPECT_EQ(s->getTexture()->getName(), 0u) << "no GL object with drawing off";
    EXPECT_EQ(s->getProgramState(), nullptr);
    EXPECT_FALSE(s->isFlippedX());
    s->setColor(Color3B(10, 20, 30));
    s->setOpacity(77);
    // The sprite has no parent here, so the displayed colour and opacity are simply its own.
    EXPECT_EQ(s->getDisplayedColor(), Color3B(10, 20, 30));
    EXPECT_EQ(s->getDisplayedOpacity(), 77);
}

}  // namespace
}  // namespace ve
