// The scroll view as a player uses a thumbnail list: a tap reaches the scene, which finds the
// entry under it in the list's content; a drag scrolls, glides and springs back to the limits;
// timed offsets; directions; limits; clipping of the children to the view.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollView.h"
#include "tests/engine/widgets/RecordingRenderer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;
using test::RecordingRenderer;

// A node that draws its content rectangle as one untextured quad.
class BoxNode : public Node {
public:
    static BoxNode* create(Size size) {
        return makeAutoreleased<BoxNode>([&](BoxNode& n) {
            n.setContentSize(size);
            n.setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            return n.init();
        });
    }
    void draw(Renderer* renderer, const AffineTransform& t, uint32_t) override {
        Size s = getContentSize();
        Quad q;
        Vec2 bl = t.apply({0, 0}), br = t.apply({s.width, 0}), tl = t.apply({0, s.height}),
             tr = t.apply({s.width, s.height});
        q.bl.x = bl.x, q.bl.y = bl.y, q.br.x = br.x, q.br.y = br.y;
        q.tl.x = tl.x, q.tl.y = tl.y, q.tr.x = tr.x, q.tr.y = tr.y;
        renderer->addQuad(getGlobalZOrder(), q, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    }
};

// A list like the game's thumbnail lists: a 100 x 300 view at (50, 100) holding nine 100 x 90
// entries stacked upward 100 apart (content 100 x 900), shown scrolled to its top end; the
// scene's own listener decides taps the way the game does.
class ScrollViewTest : public ::testing::Test {
protected:
    static constexpr float kTop = -600;  // offset showing entries 7 to 9

    void SetUp() override {
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        list = ScrollView::create(Size(100, 300));
        list->setDirection(ScrollView::Direction::VERTICAL);
        list->setPosition(50, 100);
        for (int j = 1; j <= 9; ++j) {
            BoxNode* entry = BoxNode::create(Size(100, 90));
            entry->setPosition(50, (j - 1) * 100.0f + 45);
            entry->setTag(j);
            list->addChild(entry);
        }
        list->setContentSize(Size(100, 900));
        list->setContentOffset(Vec2(0, kTop));
        layer->addChild(list);

        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) {
            ++sceneBegan;
            began = layer->convertTouchToNodeSpace(t[0]);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) {
            ++sceneEnded;
            Vec2 p = layer->convertTouchToNodeSpace(t[0]);
            if (p.distance(began) >= 10)
                return;
            Rect frame(list->getPosition(), list->getViewSize());
            if (!frame.containsPoint(p))
                return;
            Vec2 content = list->convertTouchToNodeSpace(t[0]) - list->getContentOffset();
            for (Node* entry : list->getContainer()->getChildren())
                if (entry->getBoundingBox().containsPoint(content))
                    tapped.push_back(entry->getTag());
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer);
        Director::getInstance()->runWithScene(scene);
    }

    float offsetY() const { return list->getContentOffset().y; }

    Harness h;
    RecordingRenderer renderer;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    ScrollView* list = nullptr;
    Vec2 began;
    std::vector<int> tapped;
    int sceneBegan = 0, sceneEnded = 0;
};

TEST_F(ScrollViewTest, ATapOnAnEntryReachesTheSceneAndScrollsNothing) {
    h.tap({100, 250});  // content y 750: entry 8
    EXPECT_EQ(tapped, std::vector<int>{8});
    EXPECT_EQ(sceneBegan, 1);
    EXPECT_EQ(sceneEnded, 1);
    // A finger that wobbles less than the drag threshold still taps.
    h.press({100, 150});
    h.frames(1);
    h.move({103, 155});
    EXPECT_FALSE(list->isDragging());
    h.release({103, 155});
    h.advance(1);
    EXPECT_EQ(tapped, (std::vector<int>{8, 7}));
    EXPECT_EQ(offsetY(), kTop);
}

TEST_F(ScrollViewTest, ADragScrollsTheListAndIsNoTap) {
    h.press({100, 150});
    for (int step = 1; step <= 3; ++step) {
        h.frames(1);
        h.move({100, 150 + 50.0f * step});
        EXPECT_TRUE(list->isDragging());
        // The content stays under the finger.
        EXPECT_FLOAT_EQ(offsetY(), kTop + 50 * step);
    }
    h.release({100, 300});
    EXPECT_FALSE(list->isDragging());
    EXPECT_TRUE(list->isScrolling()) << "it glides on";
    h.advance(0.1f);
    EXPECT_GT(offsetY(), kTop + 150);
    // Flung at 3000 units a second: it glides past the bottom end and springs back onto it.
    h.advance(3);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_EQ(offsetY(), list->maxContainerOffset().y);
    EXPECT_TRUE(tapped.empty());
    EXPECT_EQ(sceneBegan, 1) << "the scene still sees the touch";
    EXPECT_EQ(sceneEnded, 1);
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeTheReleaseLeavesNoGlide) {
    h.drag({100, 150}, {100, 250}, 10);
    h.advance(1);
    float fast = offsetY();
    list->setContentOffset(Vec2(0, kTop));
    h.press({100, 150});
    for (int i = 1; i <= 10; ++i) {
        h.frames(1);
        h.move({100, 150 + 10.0f * i});
    }
    h.advance(0.3f);
    h.release({100, 250});
    EXPECT_FALSE(list->isScrolling());
    EXPECT_FLOAT_EQ(offsetY(), kTop + 100);
    EXPECT_GT(fast, kTop + 100);
}

struct BounceCase {
    const char* what;
    float start, drag;
    bool bounceable;
    float atRelease, atRest;
};
void PrintTo(const BounceCase& c, std::ostream* os) {
    *os << c.what;
}
class ScrollBounce : public ScrollViewTest, public ::testing::WithParamInterface<BounceCase> {};

// A slow pull (the finger rests before letting go), so no glide mixes in.
TEST_P(ScrollBounce, PullsPastTheLimitsSpringBack) {
    const BounceCase& c = GetParam();
    list->setBounceable(c.bounceable);
    list->setContentOffset(Vec2(0, c.start));
    h.press({100, 200});
    for (int i = 1; i <= 10; ++i) {
        h.frames(1);
        h.move({100, 200 + c.drag * i / 10});
    }
    h.advance(0.3f);
    EXPECT_FLOAT_EQ(offsetY(), c.atRelease);
    h.release({100, 200 + c.drag});
    h.advance(ScrollView::kBounceDuration + 0.05f);
    EXPECT_EQ(offsetY(), c.atRest);
    EXPECT_FALSE(list->isScrolling());
}

INSTANTIATE_TEST_SUITE_P(
    Scroll, ScrollBounce,
    ::testing::Values(BounceCase{"past the top end", -600, -100, true, -700, -600},
                      BounceCase{"past the bottom end", 0, 100, true, 100, 0},
                      BounceCase{"held at the limit", 0, 100, false, 0, 0},
                      BounceCase{"inside the limits", -300, 100, true, -200, -200}),
    vp::test::PrintedName());

TEST_F(ScrollViewTest, AnOffsetInDurationMovesAtAnEvenPaceAndADragStopsIt) {
    list->setContentOffsetInDuration(Vec2(0, 0), 2);
    EXPECT_TRUE(list->isScrolling());
    h.advance(1);
    EXPECT_NEAR(offsetY(), -300, 1e-3);
    h.advance(1);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_FALSE(list->isScrolling());

    list->setContentOffsetInDuration(Vec2(0, kTop), 2);
    h.advance(0.5f);
    h.tap({100, 200});
    EXPECT_TRUE(list->isScrolling()) << "a tap does not stop it";
    h.press({100, 100});
    h.frames(1);
    h.move({100, 150});
    float held = offsetY();
    h.advance(0.5f);
    EXPECT_EQ(offsetY(), held) << "a drag does";
    h.release({100, 150});
}

TEST_F(ScrollViewTest, AListWithTouchOffDoesNotScrollAndWithoutBounceStopsAtItsEnds) {
    list->setTouchEnabled(false);
    EXPECT_FALSE(list->isTouchEnabled());
    h.drag({100, 250}, {100, 150});
    h.advance(1.0f);
    EXPECT_FLOAT_EQ(offsetY(), kTop);

    list->setTouchEnabled(true);
    list->setBounceable(false);
    EXPECT_FALSE(list->isBounceable());
    // Dragged up past the top end (offset -600 is the lowest): held at the limit all along.
    h.press({100, 250});
    h.move({100, 200});
    h.move({100, 150});
    EXPECT_FLOAT_EQ(offsetY(), kTop);
    h.release({100, 150});
    h.advance(1.0f);
    EXPECT_FLOAT_EQ(offsetY(), kTop);
}

TEST_F(ScrollViewTest, ALargerViewShowsMoreAndLowersTheLimit) {
    list->setViewSize(Size(100, 600));
    EXPECT_EQ(list->getViewSize(), Size(100, 600));
    EXPECT_FLOAT_EQ(list->minContainerOffset().y, -300);
    EXPECT_TRUE(list->isClippingToBounds());
}

TEST_F(ScrollViewTest, OnlyTheAllowedAxesMove) {
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    h.drag({100, 150}, {60, 300});
    h.advance(1);
    EXPECT_EQ(offsetY(), kTop);
    EXPECT_EQ(list->getContentOffset().x, 0) << "narrow content springs back to the left";
    list->setDirection(ScrollView::Direction::NONE);
    h.drag({100, 150}, {100, 300});
    EXPECT_EQ(offsetY(), kTop);
}

TEST_F(ScrollViewTest, DragsAreMeasuredInTheViewsOwnSpace) {
    list->retain();
    list->removeFromParent();
    Node* parent = Node::create();
    parent->setScale(2);
    parent->addChild(list);
    list->release();
    layer->addChild(parent);
    // The view now covers (100, 200)..(300, 800) on screen.
    h.press({200, 300});
    h.frames(1);
    h.move({200, 400});
    EXPECT_FLOAT_EQ(offsetY(), kTop + 50);
    h.release({200, 400});
    h.press({50, 300});  // outside the view: not followed
    h.frames(1);
    h.move({50, 500});
    EXPECT_FALSE(list->isDragging());
    h.release({50, 500});
}

TEST(ScrollViewLimits, FollowTheContentAgainstTheView) {
    Harness h;
    struct Case {
        Size content;
        Vec2 min, max;
    } cases[] = {
        {{100, 900}, {0, -600}, {0, 0}},   // taller: top end to bottom end
        {{100, 200}, {0, 100}, {0, 100}},  // shorter: rests with its top at the view's top
        {{400, 300}, {-300, 0}, {0, 0}},   // wider
        {{50, 300}, {0, 0}, {0, 0}},       // narrower and just as tall
    };
    for (const Case& c : cases) {
        ScrollView* v = ScrollView::create(Size(100, 300));
        v->setContentSize(c.content);
        EXPECT_EQ(v->minContainerOffset(), c.min) << c.content.width << "x" << c.content.height;
        EXPECT_EQ(v->maxContainerOffset(), c.max) << c.content.width << "x" << c.content.height;
    }
    // A scaled container counts at its drawn size.
    ScrollView* v = ScrollView::create(Size(100, 300));
    v->setContentSize(Size(100, 300));
    v->getContainer()->setScale(2);
    EXPECT_EQ(v->minContainerOffset(), Vec2(-100, -300));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndAreClippedToTheView) {
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 9u);
    EXPECT_EQ(list->getChildrenCount(), 1u);
    EXPECT_EQ(list->getContentSize(), Size(100, 900));
    EXPECT_EQ(static_cast<Node*>(list)->getContentSize(), Size(100, 300));
    EXPECT_EQ(Harness::worldBox(list), Rect(50, 100, 100, 300));

    Director::getInstance()->setRenderer(&renderer);
    layer->setScale(0.5f);  // the layer scales about its centre (320, 568)
    h.frames(1);
    ASSERT_GE(renderer.commands.size(), 3u);
    const auto& first = renderer.commands.front();
    ASSERT_EQ(first.kind, RecordingRenderer::Kind::PushScissor);
    EXPECT_EQ(first.rect, Rect(185, 334, 50, 150));
    EXPECT_EQ(renderer.commands.back().kind, RecordingRenderer::Kind::PopScissor);
    EXPECT_EQ(renderer.quads().size(), 9u) << "the renderer culls, the view does not";

    list->setClippingToBounds(false);
    h.frames(1);
    EXPECT_EQ(renderer.commands.front().kind, RecordingRenderer::Kind::Quad);
}

// A renderer that says which world its pass shows, as the GL renderer does.
class PassRenderer : public RecordingRenderer {
public:
    std::optional<Rect> passWorld() const override { return Rect(0, 0, 640, 1136); }
};

TEST_F(ScrollViewTest, AViewWhoseClipMissesThePassIsNotVisitedAtAll) {
    PassRenderer pass;
    Director::getInstance()->setRenderer(&pass);
    h.frames(1);
    EXPECT_EQ(pass.quads().size(), 9u);  // inside the pass: every entry, for the renderer to cull
    list->setPosition(700, 100);         // parked right of the screen, as a catalogue's next page
    h.frames(1);
    EXPECT_TRUE(pass.commands.empty());
    list->setPosition(560, 100);  // its left edge shows
    h.frames(1);
    EXPECT_EQ(pass.quads().size(), 9u);
    list->setPosition(640, 100);  // touching the edge: no area in common
    h.frames(1);
    EXPECT_TRUE(pass.commands.empty());
    // A renderer that does not say what its pass shows gets everything.
    Director::getInstance()->setRenderer(&renderer);
    h.frames(1);
    EXPECT_EQ(renderer.quads().size(), 9u);
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
}  // namespace ve
