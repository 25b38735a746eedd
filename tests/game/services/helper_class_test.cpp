// The effects helper as the scenes use it: tap sound, the one-shot pulse, hidden hints, and the
// sparkle burst whose start and sounds only the latest call of a frame reaches.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/services/helper_class.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// Gives each test a launched game, an otherwise empty scene of its own and a helper attached to
// it, with the hints already made.
class HelperTest : public testing::Test {
protected:
    // The frame after replaceScene lets the new scene take over before the helper joins it. Taking
    // the audio lines comes last, so that sounds from launch and setup do not count in a test's
    // own checks.
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        scene = ve::Scene::create();
        ve::Director::getInstance()->replaceScene(scene);
        h.frames(1);
        helper = helper_class::create();
        ASSERT_NE(helper, nullptr);
        scene->addChild(helper, 1001);
        helper->Hint_main();
        h.takeAudioLines();
    }

    GameHarness h;
    // The fixture releases neither pointer; the helper is attached to the scene as its child.
    ve::Scene* scene = nullptr;
    helper_class* helper = nullptr;
};

// Reads what Hint_main made in SetUp; the test itself makes no further call on the helper that
// would create or show a hint.
TEST_F(HelperTest, HintsAreMadeHidden) {
    for (ve::Sprite* hint : {helper->getHintHand(), helper->getHintGlow()}) {
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getParent(), helper);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(hint->getLocalZOrder(), 1000000);
    }
    EXPECT_EQ(helper->getHintHand()->getFileName(), "hand_indigation.png");
    EXPECT_EQ(helper->getHintGlow()->getFileName(), "particle_hint.png");
}

TEST_F(HelperTest, TapSoundPlaysOnceUnlooped) {
    helper_class::Tap_sound();
    std::vector<ve::AudioRecord> records = ve::AudioEngine::getInstance().takeRecords();
    // Has to stop the test on failure, since records[0] is read next.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].call, ve::AudioRecord::Call::PlayEffect);
    EXPECT_EQ(records[0].file, "tap button.mp3");
    EXPECT_FALSE(records[0].loop);
    EXPECT_FLOAT_EQ(records[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(records[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(records[0].gain, 1.0f);
}

// The button starts at half scale with two actions that would disturb the pulse: an endless
// scaling and a two-second move.
TEST_F(HelperTest, PulseStopsRunningActionsAndEndsAtOne) {
    ve::Node* button = ve::Node::create();
    scene->addChild(button);
    button->setScale(0.5f);
    button->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::ScaleTo::create(0.3f, 0.2f), ve::ScaleTo::create(0.3f, 0.4f))));
    button->runAction(ve::MoveBy::create(2.0f, {100, 0}));
    helper_class::Scale_in_out_once(button);
    // If the pulse were merely added, three actions would be running here; a count of one shows
    // that the old two were removed.
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    h.advance(0.2f);
    EXPECT_NEAR(button->getScaleX(), 0.93f, 1e-4);
    EXPECT_NEAR(button->getScaleY(), 0.93f, 1e-4);
    // This brings the total to 0.45 s. A move left running would by now have shifted the button by
    // about 100 * 0.45 / 2 = 22.5, which is why the position is checked for 0 below.
    h.advance(0.25f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->getPositionX(), 0.0f);  // the move was stopped too
    helper_class::Scale_in_out_once(nullptr);       // harmless
}

TEST_F(HelperTest, OnlyTheLatestBurstOfAFrameSoundsOnce) {
    // Several seeds are tried because the first sound is drawn at random and either of two files
    // is valid; the second sound is fixed.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ve::Random::seed(seed);
        helper->parti_main({100, 200}, 0);
        helper->parti_main({300, 400}, 0);
        // Even with a delay of 0 nothing sounds inside the call itself; the start comes with a
        // later frame.
        EXPECT_TRUE(h.takeSounds().empty());
        h.frames(2);
        std::vector<std::string> sounds = h.takeSounds();
        // One burst makes two sounds, so four here would mean that both calls had started.
        ASSERT_EQ(sounds.size(), 2u) << seed;
        EXPECT_TRUE(sounds[0] == "particle_sparkle.mp3" || sounds[0] == "particle1.mp3");
        EXPECT_EQ(sounds[1], "particle_sparkle.mp3");
        h.advance(0.5f);
        EXPECT_TRUE(h.takeSounds().empty()) << "the first call's start was not cancelled";
    }
}

TEST_F(HelperTest, OnlyTheSecondEmitterOfAFrameBursts) {
    helper->parti_main({100, 200}, 0);
    // getBurst returns the emitter of the latest call, so the first one must be fetched before the
    // second call replaces it.
    ve::ParticleSystem* first = helper->getBurst();
    helper->parti_main({300, 400}, 0);
    ve::ParticleSystem* second = helper->getBurst();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->getParent(), helper);  // kept, stopped
    EXPECT_EQ(second->getParent(), helper);
    EXPECT_EQ(second->getPosition(), ve::Vec2(300, 400));
    EXPECT_FLOAT_EQ(second->getScale(), 1.0f);  // the uniform design scale s
    // Neither emitter is active yet, because the start is deferred to a frame. Only after frames
    // have run can the test tell the cancelled emitter from the one that bursts.
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(second->isActive());
    h.frames(1);
    EXPECT_FALSE(first->isActive());
    h.advance(0.3f);
    EXPECT_GT(second->getParticleCount(), 0);
    EXPECT_EQ(first->getParticleCount(), 0);
    EXPECT_FALSE(first->isActive());
    const std::string file = second->getFileName();
    EXPECT_TRUE(file == "ToolCompleteParticle.plist" || file == "ToolCompleteParticle1.plist" ||
                file == "successParticles.plist")
        << file;
    h.expectKnownAsset(first->getFileName());
    h.expectKnownAsset(file);
}

TEST_F(HelperTest, EveryBurstFileIsDrawn) {
    std::set<std::string> files;
    // Stops as soon as three different files have been seen. If the files are equally likely, the
    // chance of missing one in 60 draws is about 3 * (2/3)^60, below one in ten billion.
    for (int i = 0; i < 60 && files.size() < 3; ++i) {
        helper->parti_main({100, 100}, 0);
        files.insert(helper->getBurst()->getFileName());
    }
    EXPECT_EQ(files,
              (std::set<std::string>{"ToolCompleteParticle.plist", "ToolCompleteParticle1.plist",
                                     "successParticles.plist"}));
}

TEST_F(HelperTest, BurstWaitsForItsDelay) {
    helper->parti_main({100, 200}, 0.5f);
    // Checks on both sides of the 0.5 s delay: silent at 0.45 s, both sounds out by 0.55 s.
    h.advance(0.45f);
    EXPECT_TRUE(h.takeSounds().empty());
    h.advance(0.1f);
    EXPECT_EQ(h.takeSounds().size(), 2u);
}

}  // namespace
