// What the inspection commands print: numbers, class names, the node tree and the store; what
// expect-image counts as an image on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/inspect/Inspect.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/services/SpriteWithHue.h"

namespace {

// Builds small node trees and store entries by hand and compares the exact text or answer the
// inspect functions give for them. Plain tests cover number text, class names, the scene layer's
// name and the store lines. Tests that load images run in a fixture that points the shared file
// search paths at the asset folder and puts the old ones back afterwards. Each test that creates
// engine nodes declares its pool drainer before them, so the autorelease pool is drained after the
// test's own references are gone.
class LocalLayer : public ve::Layer {};

}  // namespace

namespace outer::inner {
// A template in a named namespace gives a class name with qualifiers both in front and inside the
// angle brackets; only the front ones may be dropped.
template <typename T>
class Holder : public ve::Node {};
}  // namespace outer::inner

namespace {

// Drains the autorelease pool when the test's nodes go (declared first, so it runs last).
struct DrainPool {
    ~DrainPool() { ve::AutoreleasePool::instance().drain(); }
};

TEST(Inspect, NumbersHaveUpToSevenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Float inputs widen to double with their rounding error: 0.9f is about 0.89999998, and seven
    // digits round that back to 0.9. Negative zero must lose its sign, and 12345678 has one digit
    // too many, so it rounds and turns to exponent form.
    for (const Case& c :
         {Case{320, "320"}, Case{-250, "-250"}, Case{0, "0"}, Case{-0.0, "0"}, Case{1.05f, "1.05"},
          Case{0.9f, "0.9"}, Case{1.0f - 96.0f / 1136.0f, "0.915493"}, Case{2.0 / 3.0, "0.6666667"},
          Case{12345678, "1.234568e+07"}, Case{1e-5, "1e-05"}}) {
        EXPECT_EQ(inspect::formatNumber(c.value), c.text) << c.value;
    }
}

TEST(Inspect, ClassNamesDropTheirNamespaces) {
    DrainPool drain;
    ve::RefPtr<ve::Node> sprite(ve::Sprite::create());
    ve::RefPtr<ve::Node> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
    LocalLayer local;
    outer::inner::Holder<ve::Sprite> holder;
    EXPECT_EQ(inspect::className(*sprite), "Sprite");
    EXPECT_EQ(inspect::className(*scene), "Scene");
    EXPECT_EQ(inspect::className(local), "LocalLayer");
    // Namespaces inside template arguments stay: they are part of the class.
    EXPECT_EQ(inspect::className(holder), "Holder<ve::Sprite>");
}

TEST(Inspect, TheSceneLayerIsTheFirstChildInDrawingOrder) {
    DrainPool drain;
    ve::RefPtr<ve::Scene> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
    // No scene and a scene without children give the same word, so callers need no null check of
    // their own.
    EXPECT_EQ(inspect::sceneLayerName(nullptr), "none");
    EXPECT_EQ(inspect::sceneLayerName(scene.get()), "none");
    auto* popup = new LocalLayer();
    popup->autorelease();
    // The popup is added first but with z 5000, the plain layer second with the default z 0. The
    // answer must follow z, not the order of adding, or an open popup would be taken for the
    // scene.
    scene->addChild(popup, 5000);
    scene->addChild(ve::Layer::create());
    EXPECT_EQ(inspect::sceneLayerName(scene.get()), "Layer");
}

class InspectTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion below can fail: gtest runs TearDown even after a fatal
        // failure in SetUp, and it would then install an empty path list for the tests that
        // follow.
        saved_ = ve::FileUtils::instance().getSearchPaths();
        const char* assets = std::getenv("VP_ASSET_DIR");
        ASSERT_NE(assets, nullptr) << "run through ctest (VP_ASSET_DIR)";
        ve::FileUtils::instance().setSearchPaths({std::string(assets) + "/"});
    }
    void TearDown() override { ve::FileUtils::instance().setSearchPaths(saved_); }
    std::vector<std::string> saved_;
};

TEST_F(InspectTree, ListsEveryNodeDepthFirstWithItsFields) {
    DrainPool drain;
    ve::RefPtr<ve::Scene> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
    ve::Layer* layer = ve::Layer::create();
    scene->addChild(layer);
    ve::Sprite* back = ve::Sprite::create("Default1.png");
    back->setPosition(320, 568);
    back->setScale(1, 1.05f);
    layer->addChild(back, 2);
    ve::Node* front = ve::Node::create();
    front->setRotation(-12.5f);
    front->setOpacity(150);
    front->setVisible(false);
    front->setTag(101);
    front->setName("RatePopup");
    front->setGlobalZOrder(100);
    layer->addChild(front, -1);  // drawn before the sprite, listed first
    ve::ParticleSystem* shine = ve::ParticleSystem::create("bgshine.plist");
    ASSERT_NE(shine, nullptr);
    shine->setPosition(365, 555);
    layer->addChild(shine, 100);

    std::vector<std::string> lines = inspect::treeLines(scene.get());
    std::vector<std::string> expected = {
        "Scene x=0 y=0 sx=1 sy=1 rot=0 opacity=255 visible=1 tag=-1 name= z=0 gz=0 "
        "box=0,0,640,1136",
        "  Layer x=0 y=0 sx=1 sy=1 rot=0 opacity=255 visible=1 tag=-1 name= z=0 gz=0 box=0,0,0,0",
        "    Node x=0 y=0 sx=1 sy=1 rot=-12.5 opacity=150 visible=0 tag=101 name=RatePopup "
        "z=-1 gz=100 box=0,0,0,0",
        "    Sprite image=Default1.png x=320 y=568 sx=1 sy=1.05 rot=0 opacity=255 visible=1 "
        "tag=-1 name= z=2 gz=0 box=0,-28.4,640,1164.4 color=255,255,255",
        "    ParticleSystem image=bgshine.plist x=365 y=555 sx=1 sy=1 rot=0 opacity=255 "
        "visible=1 tag=-1 name= z=100 gz=0 box=365,555,365,555",
    };
    EXPECT_EQ(lines, expected);
}

// The end of a tree line from its " box=".
std::string fromBox(const std::string& line) {
    size_t at = line.find(" box=");
    return at == std::string::npos ? line : line.substr(at + 1);
}

TEST_F(InspectTree, BoxesGoThroughEveryAncestorAndTheBannerSquash) {
    DrainPool drain;
    ve::RefPtr<ve::Scene> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
    // Scaling by 0.5 about y = 568 sends each y to 284 + y / 2, so the frame's 0 to 1136 becomes
    // 284 to 852 and the panel's 200 becomes 384.
    scene->setScaleY(0.5f);  // the banner room: squashed about the frame's middle
    ve::Node* panel = ve::Node::create();
    panel->setPosition(100, 200);
    panel->setScale(2);
    scene->addChild(panel);
    ve::Sprite* thumb = ve::Sprite::create("Default1.png");
    // In the panel the thumbnail is 64 x 113.6 with its corner at (10, 20). The panel doubles that
    // and adds (100, 200): x runs 120 to 248 and y 240 to 467.2, which the scene's squash turns
    // into 404 to 517.6.
    thumb->setScale(0.1f);
    thumb->setAnchorPoint(ve::Vec2::ANCHOR_BOTTOM_LEFT);
    thumb->setPosition(10, 20);
    thumb->setColor(ve::Color3B(128, 128, 128));  // a locked, greyed thumbnail
    panel->addChild(thumb);

    std::vector<std::string> lines = inspect::treeLines(scene.get());
    // Fatal, because the lines are indexed next and a shorter list would be read past its end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(fromBox(lines[0]), "box=0,284,640,852");
    EXPECT_EQ(fromBox(lines[1]), "box=100,384,100,384");
    // The sprite: 64 x 113.6 points at (20, 40) in the scene, then the squash about y = 568.
    EXPECT_EQ(fromBox(lines[2]), "box=120,404,248,517.6 color=128,128,128");
}

TEST_F(InspectTree, LabelsShowTheirTextEscapedAndHueSpritesTheirHue) {
    DrainPool drain;
    ve::RefPtr<ve::Scene> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
    // The text holds a quote, a backslash and a newline, the characters that would end the quoted
    // field early or break the line if printed raw.
    ve::Label* label = ve::Label::createWithSystemFont("0:0\"9 \\ s\nnext", "", 30);
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    SpriteWithHue* hue = SpriteWithHue::create("Default1.png");
    ASSERT_NE(hue, nullptr);
    hue->setHue(1.5f);
    scene->addChild(hue);

    std::vector<std::string> lines = inspect::treeLines(scene.get());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(" text=\"0:0\\\"9 \\\\ s\\nnext\""), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find(" color="), std::string::npos) << "a label is no sprite";
    EXPECT_NE(lines[2].find(" color=255,255,255 hue=1.5"), std::string::npos) << lines[2];
}

// expect-image: a sprite of that image on screen, hidden by nothing on the way down.
TEST_F(InspectTree, AnImageIsShownWhenVisibleOpaqueSizedAndInTheFrame) {
    DrainPool drain;
    struct Case {
        const char* name;
        // Runs after the sprite is placed and added, so a case can override its position. The
        // lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*change)(ve::Node* layer, ve::Sprite* sprite);
        bool shown;
    };
    // The image is 640 wide and centred on its position. At x = 1400 its left edge is 1080, past
    // the frame's 640, so it is not shown; at x = 900 the edge is 580, and the 60 points still
    // inside are enough.
    const Case cases[] = {
        {"as made", [](ve::Node*, ve::Sprite*) {}, true},
        {"its layer hidden", [](ve::Node* l, ve::Sprite*) { l->setVisible(false); }, false},
        {"itself hidden", [](ve::Node*, ve::Sprite* s) { s->setVisible(false); }, false},
        {"transparent", [](ve::Node*, ve::Sprite* s) { s->setOpacity(0); }, false},
        {"scaled to nothing", [](ve::Node*, ve::Sprite* s) { s->setScale(0); }, false},
        {"parked right of the frame", [](ve::Node*, ve::Sprite* s) { s->setPosition(1400, 568); },
         false},
        {"half out of the frame", [](ve::Node*, ve::Sprite* s) { s->setPosition(900, 568); }, true},
    };
    for (const Case& c : cases) {
        ve::RefPtr<ve::Scene> scene(ve::Scene::createWithSize(ve::Size(640, 1136)));
        ve::Layer* layer = ve::Layer::create();
        scene->addChild(layer);
        ve::Sprite* sprite = ve::Sprite::create("Default1.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(320, 568);
        layer->addChild(sprite);
        c.change(layer, sprite);
        EXPECT_EQ(inspect::showsImage(scene.get(), "Default1.png"), c.shown) << c.name;
        // Another image name must fail in the shown cases too, so a check that ignores the name
        // cannot pass.
        EXPECT_FALSE(inspect::showsImage(scene.get(), "Default2.png")) << c.name;
    }
    EXPECT_FALSE(inspect::showsImage(nullptr, "Default1.png"));
}

TEST(Inspect, StoreLinesShowEachTypeInItsForm) {
    using Entry = ve::KeyValueStore::Entry;
    using Type = ve::KeyValueStore::Type;
    // The entries are deliberately not in alphabetical order at the end (Total_Chips before Tint):
    // the lines keep the order given. The type picks the form, so an Int 0 prints 0 while a false
    // Bool prints false.
    std::vector<Entry> entries = {
        {"AdScaleRatio", Type::Float, 1.0f - 96.0f / 1136.0f},
        {"BestScore", Type::Int, 0},
        {"Dressup_0_1", Type::Bool, false},
        {"isMusicOn", Type::Bool, true},
        {"Total_Chips", Type::Int, -200},
        {"Tint", Type::Float, 0.1f},
    };
    std::vector<std::string> expected = {
        "AdScaleRatio = 0.915493", "BestScore = 0",      "Dressup_0_1 = false",
        "isMusicOn = true",        "Total_Chips = -200", "Tint = 0.1",
    };
    EXPECT_EQ(inspect::storeLines(entries), expected);
}

}  // namespace
