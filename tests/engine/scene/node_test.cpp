// Node: transforms and bounding boxes, coordinate conversion, child order and drawing order,
// opacity / colour cascading, enter / exit, removal with and without cleanup.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;

// Compares each number within 1e-3. A quarter turn goes through float sines and cosines, which
// need not give an exact 0 or -100.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

// One row of the table: the settings for a lone node and the box they must give in its parent's
// coordinates, with the origin at the lower left corner.
struct BoxCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect box;
};
// googletest finds this overload through the argument's namespace and prints the row by its name
// in place of its raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.what;
}

class BoundingBox : public ::testing::TestWithParam<BoxCase> {
protected:
    // googletest builds a new fixture object for each row, so no row sees nodes or engine state
    // left in another row's harness.
    Harness h;
};

// The expected box is the upright rectangle around the transformed content rectangle. For
// "centred" the anchor takes half the size off the position: 320 - 50 = 270 and 568 - 25 = 543.
TEST_P(BoundingBox, IsTheContentRectThroughTheNodeToParentTransform) {
    const BoxCase& c = GetParam();
    Node* n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    SCOPED_TRACE(c.what);
    expectRectNear(n->getBoundingBox(), c.box);
}

// Some rows worked through. "scaled about anchor": the anchor lies at (50, 25) inside the node, so
// the origin is 100 - 50 x 2 = 0 and 100 - 25 x 0.5 = 87.5. "quarter turn clockwise": (100, 0)
// goes to (0, -100) and (0, 50) to (50, 0), which gives 0..50 by -100..0. "ignored anchor still
// pivots scale": the corner sits at the position, but doubling about (50, 50) moves it to 50 - 100
// = -50.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {10, 20, 100, 50}},
        BoxCase{
            "centred", {320, 568}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {270, 543, 100, 50}},
        BoxCase{"scaled about anchor",
                {100, 100},
                {0.5f, 0.5f},
                {100, 50},
                2,
                0.5f,
                0,
                false,
                {0, 87.5f, 200, 25}},
        BoxCase{"quarter turn clockwise",
                {0, 0},
                {0, 0},
                {100, 50},
                1,
                1,
                90,
                false,
                {0, -100, 50, 100}},
        BoxCase{
            "negative scale flips", {0, 0}, {0, 0}, {100, 50}, -1, 1, 0, false, {-100, 0, 100, 50}},
        BoxCase{"anchor ignored for position",
                {10, 10},
                {0.5f, 0.5f},
                {100, 50},
                1,
                1,
                0,
                true,
                {10, 10, 100, 50}},
        BoxCase{"ignored anchor still pivots scale",
                {0, 0},
                {0.5f, 0.5f},
                {100, 100},
                2,
                2,
                0,
                true,
                {-50, -50, 200, 200}}),
    vp::test::PrintedName());

class NodeTest : public ::testing::Test {
protected:
    Harness h;
};

TEST_F(NodeTest, ClockwiseRotationMovesTheRightEdgeDown) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setRotation(90);
    // With y pointing up, a clockwise quarter turn takes (x, y) to (y, -x), so (10, 0) lands on
    // (0, -10). A counterclockwise turn would give +10.
    Vec2 p = n->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(NodeTest, ConversionGoesThroughEveryAncestor) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(100, 0);
    root->setScale(2);
    mid->setPosition(10, 10);
    mid->setRotation(90);
    leaf->setPosition(5, 0);
    Vec2 world = leaf->convertToWorldSpace(Vec2(1, 0));
    // leaf (1,0) -> mid (6,0) -> rotated (0,-6) + (10,10) = (10,4) -> root x2 + (100,0).
    EXPECT_NEAR(world.x, 120, 1e-3);
    // The root has y position 0, so only its scale acts on the 4 from the step above: 4 x 2 = 8.
    EXPECT_NEAR(world.y, 8, 1e-3);
    // Going back must undo the same chain from the root down to the leaf, so the round trip ends
    // at the starting point (1, 0).
    Vec2 back = leaf->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    // Size and anchor are set only now, because an anchor in the middle shifts the leaf's origin
    // and would change the world numbers checked above.
    leaf->setContentSize(Size(4, 2));
    leaf->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The AR form measures from the anchor point instead of the lower left corner. Half of 4 x 2
    // is (2, 1), so that very point must read as (0, 0).
    Vec2 ar = leaf->convertToNodeSpaceAR(leaf->convertToWorldSpace(Vec2(2, 1)));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
}

TEST_F(NodeTest, TouchConvertsThroughTheViewIntoNodeSpace) {
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 1136,
                                                                      ResolutionPolicy::EXACT_FIT);
    Layer* layer = Layer::create();
    layer->setPosition(100, 100);
    // The touch is made from UI coordinates, so the wanted world point is converted first and the
    // layer's conversion has to undo that step. What remains is the layer's own position: (150,
    // 300) - (100, 100) = (50, 200).
    Touch touch(0, Director::getInstance()->convertToUI(Vec2(150, 300)));
    Vec2 p = layer->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(p.x, 50, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
}

TEST_F(NodeTest, ChildrenSortByLocalZThenArrival) {
    Node* parent = Node::create();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, std::string(name));
        return n;
    };
    add("a", 0);
    Node* b = add("b", -1);
    add("c", 0);
    add("d", 2);
    add("e", -1);
    // Reads getChildren() directly, with no visit or frame in between, so the list must already be
    // sorted whenever it is asked for.
    auto names = [&] {
        std::string s;
        for (Node* n : parent->getChildren())
            s += n->getName();
        return s;
    };
    // Both -1 children come first as they arrived (b, e), then the zeros (a, c), then d.
    EXPECT_EQ(names(), "beacd");
    b->setLocalZOrder(0);  // re-ordering counts as a new arrival among equals
    // Now e is alone at -1. Among the zeros b stands behind a and c, although it was added before
    // c.
    EXPECT_EQ(names(), "eacbd");
    EXPECT_EQ(parent->getChildByName("c")->getLocalZOrder(), 0);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
}

TEST_F(NodeTest, TagsNamesAndRemovalLookups) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // The type of the third argument picks the overload: an integer is stored as the tag, a string
    // as the name.
    parent->addChild(a, 0, 10);
    parent->addChild(b, 0, "bee");
    EXPECT_EQ(parent->getChildByTag(10), a);
    EXPECT_EQ(parent->getChildByTag(11), nullptr);
    EXPECT_EQ(a->getParent(), parent);
    parent->removeChildByTag(10);
    EXPECT_EQ(parent->getChildByTag(10), nullptr);
    // The removal by tag must have left b in place, so the count reaches zero only when the lookup
    // by name finds and removes it too.
    parent->removeChildByName("bee");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AChildWithAParentIsRefused) {
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* child = Node::create();
    p1->addChild(child);
    // The expected message is announced before the call that logs it.
    h.expectErrorLog("addChild of a node that already has a parent");
    p2->addChild(child);
    // A refused child changes neither side: it keeps its first parent, and the second parent's
    // list stays empty.
    EXPECT_EQ(child->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    EXPECT_TRUE(h.logged("already has a parent"));
}

// Records the order of draw calls.
struct DrawRecorder : Node {
    // One string shared by all recorders, so names from the whole tree end up in a single
    // sequence. It starts as null and draw() writes through it unchecked, so a test must point it
    // at a live string before visiting.
    static std::string* log;
    VE_CREATE_FUNC(DrawRecorder)
    void draw(Renderer*, const AffineTransform&, uint32_t) override { *log += getName(); }
};
std::string* DrawRecorder::log = nullptr;

// Stands in where visit() needs a renderer that is not null but nothing has to reach the screen.
// The order is recorded in draw() itself, so these calls can all be empty.
struct NullRenderer : Renderer {
    void beginFrame() override {}
    void endFrame() override {}
    void addQuad(float, const Quad&, Texture2D*, ProgramState*, BlendFunc) override {}
    void pushScissor(float, const Rect&) override {}
    void popScissor(float) override {}
    void addCustom(float, std::function<void()>) override {}
};

TEST_F(NodeTest, VisitDrawsNegativeZChildrenFirstAndSkipsInvisibleSubtrees) {
    std::string order;
    DrawRecorder::log = &order;
    auto make = [](const char* name) {
        auto* n = DrawRecorder::create();
        n->setName(name);
        return n;
    };
    auto* root = make("R");
    auto* back = make("B");
    auto* front = make("F");
    auto* hidden = make("H");
    auto* underHidden = make("U");
    // The children are added out of z order, so "BRF" can only come from sorting: below zero
    // before the parent's own draw, the rest after it.
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    // Only H is switched off, while U keeps its own visible flag. That U is missing from the
    // result shows the whole subtree is skipped.
    hidden->setVisible(false);
    NullRenderer renderer;
    root->visit(&renderer, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(order, "BRF");
    order.clear();
    // Without a renderer the same tree must not call draw() at all. The string was cleared first,
    // so an empty result can't be confused with the earlier pass.
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(order, "");
}

TEST_F(NodeTest, DisplayedOpacityIncludesWhatCascadingParentsPass) {
    Node* grand = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setOpacity(128);
    child->setOpacity(200);
    EXPECT_EQ(parent->getDisplayedOpacity(), 255) << "no cascade by default";
    grand->setCascadeOpacityEnabled(true);
    // Switching the cascade on must update children that are already attached, without setting any
    // opacity again: 255 x 128 / 255 = 128.
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200) << "parent does not cascade";
    parent->setCascadeOpacityEnabled(true);
    // Integer division drops the remainder: 25600 / 255 gives 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setOpacity(254);
    EXPECT_EQ(parent->getDisplayedOpacity(), 254 * 128 / 255);
    // Each level rounds down before the next one multiplies. The parent shows 254 x 128 / 255 =
    // 127, and the child 200 x 127 / 255 = 99.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * (254 * 128 / 255) / 255);
    parent->removeChild(child, true);
    // Once detached, the child loses the share passed down by its parents and shows its own
    // opacity again, which the cascade never overwrote.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(child->getOpacity(), 200);

    Node* late = Node::create();
    late->setOpacity(100);
    // This opacity was set while the node had no parent, so adding it must bring in the parent's
    // 127 at once: 100 x 127 / 255 = 49.
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 100 * (254 * 128 / 255) / 255);
}

TEST_F(NodeTest, DisplayedColourCascadesLikeOpacity) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // Each channel is multiplied on its own: 128 x 255 / 255 = 128, 255 x 128 / 255 = 128 and 255
    // x 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    // Being inside a scene is not enough. Nodes start running when the scene itself is run.
    EXPECT_FALSE(child->isRunning());
    Director::getInstance()->runWithScene(scene);
    EXPECT_TRUE(child->isRunning());
    Node* late = Node::create();
    child->addChild(late);
    // A node added below a running parent enters immediately, without waiting for a frame.
    EXPECT_TRUE(late->isRunning());
    // Removal gives up the scene's reference. This extra one keeps the parent and its subtree
    // alive until they are added again, and it is given back at the end, when the scene holds the
    // parent once more.
    parent->retain();
    scene->removeChild(parent, false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(late->isRunning());
    // The scene is found through the parents, so a detached subtree has none, even though child
    // still has its own parent.
    EXPECT_EQ(child->getScene(), nullptr);
    scene->addChild(parent);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(late->getScene(), scene);
    parent->release();
}

TEST_F(NodeTest, LayersAndScenesFillTheWindow) {
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 1136,
                                                                      ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(Layer::create()->getContentSize(), Size(640, 1136));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(640, 1136));
    LayerColor* veil = LayerColor::create(Color4B(10, 20, 30, 40));
    EXPECT_EQ(veil->getContentSize(), Size(640, 1136));
    EXPECT_EQ(veil->getDisplayedColor4B(), Color4B(10, 20, 30, 40));
    // With a width and height given, the layer takes that size instead of the window's, and its
    // box starts at (0, 0).
    LayerColor* bar = LayerColor::create(Color4B::BLACK, 100, 20);
    EXPECT_EQ(bar->getBoundingBox(), Rect(0, 0, 100, 20));
    // A scene scaled vertically squashes around the window's centre.
    Scene* scene = Scene::create();
    scene->setScaleY(0.5f);
    Node* top = Node::create();
    top->setPosition(0, 1136);
    scene->addChild(top);
    // The point is 568 above the centre at 568. Halving that distance gives 284, so it lands at
    // 852. Scaling about the bottom edge would give 568.
    EXPECT_NEAR(top->convertToWorldSpace(Vec2::ZERO).y, 568 + 284, 1e-3);
}

}  // namespace
}  // namespace ve
