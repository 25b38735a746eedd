// The slider as the game uses it: setValue clamps and always reports; a finger on the track or
// thumb sets the value from its place along the track, reporting only real changes, clamped at
// the ends and to the allowed range; all of it under rotated and scaled parents (the game turns
// its colour panel by -90 degrees); a hidden or squashed slider takes no touches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::Harness;

// A 200 x 20 track with a 30 x 30 thumb, centred on a panel at (320, 568).
class SliderTest : public ::testing::Test {
protected:
    static Harness::Options options(test::TempAssetDir& dir) {
        dir.addPng("track.png", 200, 20);
        dir.addPng("fill.png", 200, 20);
        dir.addPng("knob.png", 30, 30);
        Harness::Options o;
        o.assetDir = dir.path();
        return o;
    }
    void SetUp() override {
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        panel = Node::create();
        panel->setPosition(320, 568);
        layer->addChild(panel);
        slider = ControlSlider::create("track.png", "fill.png", "knob.png");
        ASSERT_NE(slider, nullptr);
        slider->setMaximumAllowedValue(1);
        slider->setMinimumAllowedValue(0);
        slider->setMaximumValue(1);
        slider->setMinimumValue(0);
        slider->setValueChangedCallback([this](ControlSlider* sender) {
            EXPECT_EQ(sender, slider);
            values.push_back(sender->getValue());
        });
        panel->addChild(slider);
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { ++sceneBegan; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer);
        Director::getInstance()->runWithScene(scene);
    }
    // A point given along the slider's own track, on screen.
    Vec2 at(float x, float y = 10) const { return slider->convertToWorldSpace(Vec2(x, y)); }

    test::TempAssetDir assets;
    Harness h{options(assets)};
    Layer* layer = nullptr;
    Node* panel = nullptr;
    ControlSlider* slider = nullptr;
    std::vector<float> values;
    int sceneBegan = 0;
};

TEST_F(SliderTest, SetValueClampsAndAlwaysReports) {
    struct Step {
        float set, value;
        bool reported;
    } steps[] = {
        {0.5f, 0.5f, true}, {0.5f, 0.5f, true},  // the same value again: reported again
        {-1, 0, true},      {2, 1, true},       {std::numeric_limits<float>::quiet_NaN(), 1, false},
    };
    for (const Step& s : steps) {
        values.clear();
        slider->setValue(s.set);
        EXPECT_EQ(slider->getValue(), s.value) << "set " << s.set;
        EXPECT_EQ(values, s.reported ? std::vector<float>{s.value} : std::vector<float>{});
    }
    // The thumb and the fill follow the value.
    slider->setValue(0.25f);
    EXPECT_EQ(slider->getThumbSprite()->getPosition(), Vec2(50, 10));
    EXPECT_EQ(slider->getProgressSprite()->getContentSize(), Size(50, 20));
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
}

TEST_F(SliderTest, BoundsKeepTheValueInsideAndReportOnlyAMove) {
    slider->setValue(0.5f);
    values.clear();
    slider->setMaximumValue(1);
    slider->setMinimumAllowedValue(0.1f);
    EXPECT_TRUE(values.empty());
    slider->setMaximumAllowedValue(0.4f);
    EXPECT_EQ(values, std::vector<float>{0.4f});
    slider->setValue(0);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.1f);
    slider->setValue(1);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.4f);
}

struct TurnCase {
    const char* what;
    float rotation, scale;
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.what;
}
class SliderUnderTurn : public SliderTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SliderUnderTurn, TheFingerSetsTheValueAlongTheTrack) {
    panel->setRotation(GetParam().rotation);
    panel->setScale(GetParam().scale);
    slider->setValue(0);
    values.clear();

    h.press(at(50));  // a quarter along the track
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.25f, 1e-4);
    for (int i = 1; i <= 10; ++i) {
        h.frames(1);
        h.move(at(50 + 10.0f * i));
    }
    ASSERT_EQ(values.size(), 11u) << "every step changed it";
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-4);
    h.move(at(150, -5));  // across the track, not along it
    EXPECT_EQ(values.size(), 11u);
    h.move(at(400));  // past the end
    EXPECT_EQ(slider->getValue(), 1);
    h.move(at(600));
    h.move(at(-300, 40));  // far past the start, off the track: still followed
    h.release(at(-300, 40));
    EXPECT_EQ(slider->getValue(), 0) << "clamped at the start";
    EXPECT_EQ(values.size(), 13u);
    EXPECT_EQ(sceneBegan, 0) << "touches on the slider are its own";

    h.tap(at(100, 60));  // beside the track
    EXPECT_EQ(values.size(), 13u);
    EXPECT_EQ(sceneBegan, 1);
    h.tap(at(-10));  // the thumb reaches half its width past the ends
    EXPECT_EQ(values.size(), 13u) << "already at 0";
    h.tap(at(205));
    EXPECT_EQ(slider->getValue(), 1) << "clamped at the end";
    EXPECT_EQ(sceneBegan, 1);
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderUnderTurn,
                         ::testing::Values(TurnCase{"upright", 0, 1},
                                           TurnCase{"turned -90 like the colour panel", -90, 1},
                                           TurnCase{"turned -90 and scaled", -90, 1.5f},
                                           TurnCase{"turned 90", 90, 0.75f},
                                           TurnCase{"upside down", 180, 1},
                                           TurnCase{"at a slant", 30, 1}),
                         vp::test::PrintedName());

TEST_F(SliderTest, TheAllowedRangeHoldsForTheFingerToo) {
    slider->setMinimumAllowedValue(0.2f);
    slider->setMaximumAllowedValue(0.8f);
    h.drag(at(100), at(300));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.8f);
    h.drag(at(100), at(-100));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);
}

TEST_F(SliderTest, AHiddenDisabledOrSquashedSliderTakesNoTouches) {
    struct Case {
        const char* what;
        std::function<void(bool)> block;
    } cases[] = {
        {"disabled", [&](bool on) { slider->setEnabled(!on); }},
        {"hidden panel", [&](bool on) { panel->setVisible(!on); }},
        // The colour panel is hidden by scale 0.
        {"panel at scale 0", [&](bool on) { panel->setScale(on ? 0 : 1); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->setValue(0);
        values.clear();
        sceneBegan = 0;
        c.block(true);
        h.tap(Vec2(320 + 50, 568));
        h.tap(Vec2(0, 0));
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(sceneBegan, 2);
        c.block(false);
        h.tap(Vec2(320 + 50, 568));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_NEAR(values[0], 0.75f, 1e-4);
    }
}

TEST_F(SliderTest, ACallbackMayRemoveTheSlider) {
    slider->setValueChangedCallback([this](ControlSlider* sender) {
        values.push_back(sender->getValue());
        sender->removeFromParent();
    });
    h.press(at(100));
    h.move(at(150));
    h.release(at(150));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.5f, 1e-4);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace ve
