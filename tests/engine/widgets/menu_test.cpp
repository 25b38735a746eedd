// Menus as a player uses them: a release over the pressed item activates it, a touch on an
// item is swallowed while others reach the scene, disabled / hidden / squashed items take
// nothing, the front-most item wins, hit tests follow rotated parents, and items show the
// image of their state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::Harness;

// The cast gives null both for a null node and for one that is not a Sprite, so either case yields
// a readable text that fails the comparison instead of a crash.
std::string imageOf(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite ? sprite->getFileName() : std::string("(none)");
}

class MenuTest : public ::testing::Test {
protected:
    // Static because it runs inside the initializer of h, before the fixture is fully built.
    // big.png differs in size from the button images, so a swap of images shows in the item's
    // content size.
    static Harness::Options options(test::TempAssetDir& dir) {
        dir.addPng("btn.png", 80, 40);
        dir.addPng("btn_on.png", 80, 40);
        dir.addPng("btn_off.png", 80, 40);
        dir.addPng("big.png", 120, 60);
        Harness::Options o;
        o.assetDir = dir.path();
        return o;
    }

    // A layer with a menu at (0, 0) holding A at (100, 100) and B at (300, 100), each 80 x 40,
    // and the scene's own all-at-once listener counting what reaches it.
    void SetUp() override {
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        a = MenuItemImage::create("btn.png", "btn_on.png", "btn_off.png",
                                  [this](Ref* sender) { fired.push_back(sender); });
        b = MenuItemImage::create("btn.png", "btn_on.png",
                                  [this](Ref* sender) { fired.push_back(sender); });
        a->setPosition(100, 100);
        b->setPosition(300, 100);
        menu = Menu::createWithArray({a, b});
        // With the menu at the origin, item positions are the same numbers as the points the tests
        // press. A covers 60 to 140 across and 80 to 120 up, so (60, 80) is its corner.
        menu->setPosition(0, 0);
        layer->addChild(menu);
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { ++sceneBegan; };
        listener->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { ++sceneEnded; };
        // The listener takes its priority from the layer, which is the menu's parent and so lies
        // behind it. The menu gets a touch first, and what it swallows does not raise the
        // counters.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer);
        Director::getInstance()->runWithScene(scene);
    }

    // Press at the first point, move through the middle ones, release at the last.
    void gesture(const std::vector<Vec2>& path) {
        // The path needs at least one point. Two points make a press and a release with no move
        // between them; to move to a place and release there, a path names that place twice, as
        // {200, 300}, {200, 300} does in the cases below.
        h.press(path.front());
        for (size_t i = 1; i + 1 < path.size(); ++i)
            h.move(path[i]);
        h.release(path.back());
    }

    // Must stay declared before h: members are built in this order, and h's initializer writes the
    // images into this folder. Destruction runs the other way, so the harness goes before the
    // folder does.
    test::TempAssetDir assets;
    Harness h{options(assets)};
    // The fixture holds these nodes by plain pointer and retains none of them, so a test that
    // removes one from the tree must not use its pointer afterwards.
    Layer* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    // Senders in the order their callbacks ran. The tests compare them by address or count them,
    // and do not dereference them.
    std::vector<Ref*> fired;
    int sceneBegan = 0, sceneEnded = 0;
};

struct GestureCase {
    const char* what;
    std::vector<Vec2> path;
    int firedA, firedB;
    bool sceneSawIt;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GestureCase. Without it a case would be printed as raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.what;
}
class MenuGesture : public MenuTest, public ::testing::WithParamInterface<GestureCase> {};

// The point of the press decides who owns the touch, and the point of the release decides which
// item fires. A press on A that slides to B fires B, while a press beside the items that slides
// onto A fires nothing and stays with the scene from start to end.
TEST_P(MenuGesture, ActivatesOnReleaseOverTheItemAndSwallowsOnlyItsTouches) {
    const GestureCase& c = GetParam();
    gesture(c.path);
    int firedA = 0, firedB = 0;
    for (Ref* sender : fired) {
        firedA += sender == a;
        firedB += sender == b;
    }
    EXPECT_EQ(firedA, c.firedA);
    EXPECT_EQ(firedB, c.firedB);
    EXPECT_EQ(sceneBegan, c.sceneSawIt ? 1 : 0);
    EXPECT_EQ(sceneEnded, c.sceneSawIt ? 1 : 0);
    // Whatever the path, the menu has to end idle with no item left selected, or the next press
    // would start from a stale state.
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    EXPECT_FALSE(a->isSelected() || b->isSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuGesture,
    ::testing::Values(
        GestureCase{"a tap on A", {{100, 100}, {100, 100}}, 1, 0, false},
        GestureCase{"a tap on A's corner", {{60, 80}, {60, 80}}, 1, 0, false},
        GestureCase{"a tap beside the items", {{200, 300}, {200, 300}}, 0, 0, true},
        GestureCase{
            "press on A, release elsewhere", {{100, 100}, {200, 300}, {200, 300}}, 0, 0, false},
        GestureCase{"press on A, off and back, release on A",
                    {{100, 100}, {200, 300}, {110, 105}, {110, 105}},
                    1,
                    0,
                    false},
        GestureCase{"press on A, slide to B, release on B",
                    {{100, 100}, {300, 100}, {300, 100}},
                    0,
                    1,
                    false},
        GestureCase{"press beside, slide onto A, release on A",
                    {{200, 300}, {100, 100}, {100, 100}},
                    0,
                    0,
                    true}),
    vp::test::PrintedName());

TEST_F(MenuTest, TheItemShowsItsSelectedImageWhileTheFingerIsOnIt) {
    MenuItemSprite* item = a;
    EXPECT_EQ(imageOf(item->getNormalImage()), "btn.png");
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    // Gives one digit each for the normal, selected and disabled image, so "010" means that just
    // the selected one is visible. It dereferences all three, which works for A because SetUp
    // gives it three image files.
    auto shown = [&] {
        std::string s;
        for (Node* image :
             {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            s += image->isVisible() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "100");
    h.press({100, 100});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), item);
    EXPECT_EQ(shown(), "010");
    h.move({200, 300});
    EXPECT_EQ(shown(), "100");
    h.release({200, 300});
    item->setEnabled(false);
    EXPECT_EQ(shown(), "001");
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, ItemsThatCannotBeTouchedLetTheTouchThrough) {
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    };
    // An empty second parent under the same layer, used by the last case to put a scaled node
    // above the menu without squashing the layer itself.
    Node* holder = Node::create();
    layer->addChild(holder);
    Case cases[] = {
        {"disabled item", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"hidden item", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
        {"item at scale 0", [&] { a->setScale(0); }, [&] { a->setScale(1); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"hidden parent", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); }},
        {"parent at scale 0",
         [&] {
             // Removal drops the old parent's reference, which may be the last one. The extra
             // retain keeps the menu alive until the new parent holds it, and the release then
             // balances the count.
             menu->retain();
             menu->removeFromParent();
             holder->addChild(menu);
             menu->release();
             holder->setScale(0);
         },
         [&] {
             menu->retain();
             menu->removeFromParent();
             layer->addChild(menu);
             menu->release();
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        sceneBegan = 0;
        h.tap({100, 100});
        h.tap({0, 0});  // where a squashed item's content would land untransformed
        EXPECT_TRUE(fired.empty());
        c.unblock();
        // The same tap has to work once the block is lifted. This shows that the block stopped it
        // before, and that the item recovers its callback and hit area.
        h.tap({100, 100});
        EXPECT_EQ(fired.size(), 1u) << "works again";
        fired.clear();
    }
}

TEST_F(MenuTest, TheFrontMostItemWins) {
    MenuItemImage* top = MenuItemImage::create("big.png", "big.png",
                                               [this](Ref* sender) { fired.push_back(sender); });
    // At 120 x 60 around (110, 100) it covers 50 to 170 across and 70 to 130 up, so the tap at
    // (100, 100) lies on both this item and A. Being added last puts it in front at first.
    top->setPosition(110, 100);
    menu->addChild(top);
    h.tap({100, 100});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], top);
    top->setLocalZOrder(-1);  // now drawn below A
    h.tap({100, 100});
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], a);
}

TEST_F(MenuTest, ItemsAreHitThroughTheirParentsRotationAndScale) {
    Node* turned = Node::create();
    turned->setPosition(320, 568);
    turned->setRotation(45);
    turned->setScale(2);
    layer->addChild(turned);
    MenuItemImage* item =
        MenuItemImage::create("btn.png", "", [this](Ref* sender) { fired.push_back(sender); });
    Menu* inner = Menu::createWithArray({item});
    inner->setPosition(0, 0);
    item->setPosition(0, 0);
    turned->addChild(inner);
    Rect box = Harness::worldBox(item);
    // Scaled by 2 the item is 160 x 80, and turned by 45 degrees its box reaches about 85 from the
    // centre on both axes. This point is 83 out on each, about 117 along one of the item's own
    // axes, past its half sizes of 80 and 40.
    h.tap({box.getMinX() + 2, box.getMaxY() - 2});  // inside the box, outside the turned item
    EXPECT_TRUE(fired.empty());
    h.tapNode(item);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], item);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    // Replaces the callback from SetUp, so it has to record the sender itself. The menu leaves the
    // tree while it is still handling the release, and must survive until that call has returned.
    a->setCallback([this](Ref* sender) {
        fired.push_back(sender);
        menu->removeFromParent();
    });
    h.tap({100, 100});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    h.tap({100, 100});
    EXPECT_EQ(fired.size(), 1u);
    // One and not two: the first tap was swallowed although its menu was removed during it.
    EXPECT_EQ(sceneBegan, 1) << "with the menu gone the scene gets the touch";
}

TEST_F(MenuTest, ImagesCanBeSwappedAndTheItemTakesTheNewSize) {
    a->setNormalImage(Sprite::create("big.png"));
    a->setSelectedImage(Sprite::create("big.png"));
    EXPECT_EQ(imageOf(a->getNormalImage()), "big.png");
    EXPECT_EQ(a->getContentSize(), Size(120, 60));
    EXPECT_EQ(a->getNormalImage()->getParent(), a);
    EXPECT_EQ(a->getNormalImage()->getPosition(), Vec2::ZERO);
    // Counted after the first swap, so the second one must add one child and remove one to leave
    // the number unchanged.
    size_t images = a->getChildrenCount();
    a->setNormalImage(Sprite::create("btn.png"));
    EXPECT_EQ(a->getChildrenCount(), images) << "the old image is removed";
    // The item's opacity reaches the images shown in it.
    a->setOpacity(150);
    EXPECT_EQ(a->getNormalImage()->getDisplayedOpacity(), 150);
    // Has to come before the create call, which logs this error as it refuses a null normal image.
    h.expectErrorLog("menu item without a normal image");
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace ve
