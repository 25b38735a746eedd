// The splash and the title screen, played through the harness: the splash's picture and its switch
// to the title without a fade, the 3 s of dead buttons, the sound switch and its 0.4 s gate, more
// games opening the store page once, play, the title's jingle, and the back key.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/menus/SplashScreen.h"
#include "game/services/GameAudio.h"
#include "tests/game/menus/MenuSteps.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestImages.h"
#include "vp_settings.h"

namespace {

using namespace menus_test;

// The expected scale is the design width of 640 divided by the picture's width: 640 / 640 = 1 and
// 640 / 320 = 2.
struct SplashWidthCase {
    int pictureWidth;
    float expectedScaleX;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const SplashWidthCase& c, std::ostream* os) {
    *os << "a picture " << c.pictureWidth << " px wide, scaled " << c.expectedScaleX << " across";
}

class SplashPicture : public testing::TestWithParam<SplashWidthCase> {};

// The picture and the search paths must be in place before launch(), because the splash is the
// first scene and loads its picture then.
TEST_P(SplashPicture, FillsTheDesignWidthAndIsALittleTaller) {
    GameHarness h;
    // A picture of the case's width found before the art set's.
    const std::string folder = h.writablePath() + "art/";
    ASSERT_TRUE(ve::FileUtils::createDirectories(folder));
    ASSERT_TRUE(ve::test::writeTestPng(folder + "Default1.png", GetParam().pictureWidth, 1136));
    // The first folder wins, so this Default1.png hides the one in the art set, while other images
    // are still found in the second folder.
    ve::FileUtils::instance().setSearchPaths({folder, h.assetDir()});
    ASSERT_TRUE(h.launch());

    ASSERT_NE(running<SplashScreen>(h), nullptr);
    ve::Sprite* picture = h.findImage("Default1.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScaleX(), GetParam().expectedScaleX);
    // Scaled to 1136 * 1.05 = 1192.8 high around the middle of the view, so the picture reaches
    // 28.4 past both the top and the bottom edge.
    EXPECT_FLOAT_EQ(picture->getScaleY(), 1.05f);
    EXPECT_EQ(picture->getPosition(), ve::Vec2(320, 568));
}

INSTANTIATE_TEST_SUITE_P(Widths, SplashPicture,
                         testing::Values(SplashWidthCase{640, 1.0f}, SplashWidthCase{320, 2.0f}),
                         vp::test::PrintedName());

// Asking for the title and showing it are two different frames: the splash is still the running
// scene in the frame that reaches 2.5 s, and the title takes over in the next. Other tests that
// wait out the splash run one extra frame for this reason.
TEST(Splash, TitleReplacesItWithoutAFadeAfterTwoAndAHalfSecondsAndTheAdPluginStarts) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    // Empties the record of what launching caused, so the ad calls counted below were made while
    // the splash was up.
    h.takeHostCalls();

    h.advance(2.5f - 1.0f / 60);
    h.frames(1);  // the frame in which 2.5 s have passed: the title is asked for
    EXPECT_NE(running<SplashScreen>(h), nullptr);
    const auto calls = h.takeHostCalls();
    EXPECT_EQ(countCalls(calls, "AdMob.init"), 1u);
    EXPECT_EQ(countCalls(calls, "AdMob.cache gameover"), 1u);
    EXPECT_EQ(countCalls(calls, "AdMob.cache home"), 1u);

    h.frames(1);
    EXPECT_NE(running<Main_Scrren>(h), nullptr);
    EXPECT_TRUE(settled()) << "the splash goes without a fade";
}

// The globals are filled while the splash is still showing, so it is the arrival of the title that
// has to clear them. The values differ from one another and from zero, which makes a survivor easy
// to recognise.
TEST(Title, StartsTheMusicLoopedAndClearsTheLastMakeupButNotTheEyelinerOrTheItems) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    Blush_count = 2;
    EyeShadow_Count = 3;
    EyeBrow_Count = 4;
    EyeLash_Count = 5;
    Eyeball_count = 6;
    Lip_Count = 7;
    EyeLiner_Count = 8;
    Dressup_int[4] = 3;
    MakeUpItemColor[1] = 0.25f;
    clearSounds();
    h.advance(2.5f);
    h.frames(1);
    ASSERT_NE(running<Main_Scrren>(h), nullptr);

    // One sum covers the six counters, which add up to 27 before the title comes.
    EXPECT_EQ(
        Blush_count + EyeShadow_Count + EyeBrow_Count + EyeLash_Count + Eyeball_count + Lip_Count,
        0);
    EXPECT_EQ(EyeLiner_Count, 8);
    EXPECT_EQ(Dressup_int[4], 3);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.25f);

    // The loop flag is checked inside the search, so a record that was missing altogether would
    // pass unnoticed. This variable makes that case fail.
    bool music = false;
    for (const ve::AudioRecord& r : ve::AudioEngine::getInstance().records()) {
        if (r.call == ve::AudioRecord::Call::PlayMusic && r.file == Main_Scrren::kMusic) {
            music = true;
            EXPECT_TRUE(r.loop);
        }
    }
    EXPECT_TRUE(music);
}

// Tries the same button on both sides of the 3 s limit. The first tap, at 2.9 s, falls on a button
// that is already in its final place, so it is the gate that stops it and not a missed target.
TEST(Title, ButtonsAreDeadForThreeSeconds) {
    GameHarness h;
    launchToTitle(h);
    clearSounds();

    // Play has landed at 2.5 s but does not answer yet.
    h.advance(2.9f);
    ve::Sprite* play = h.findImage("mainscreen_Play_2.png");
    ASSERT_NE(play, nullptr);
    EXPECT_NEAR(play->getPositionX(), 329, 0.01f);
    EXPECT_NEAR(play->getPositionY(), 380, 0.01f);
    h.tapNode(play);
    // Longer than the 1 s play takes to leave the title, so a tap that had been accepted, or
    // merely put off, would have changed the scene by now.
    h.advance(1.5f);
    EXPECT_NE(running<Main_Scrren>(h), nullptr);
    EXPECT_EQ(timesPlayed("particle_sparkle.mp3"), 0u);
    EXPECT_EQ(running<Main_Scrren>(h)->getAction(), Main_Scrren::kNone);

    // At 3 s it answers and the girl selection follows 1 s later.
    h.tapNode(play);
    // The action changes within the tap, whereas the scene changes a second later. Tests that just
    // want to know whether play was accepted can therefore read the action at once.
    EXPECT_EQ(running<Main_Scrren>(h)->getAction(), Main_Scrren::kPlay);
    h.advance(0.95f);
    EXPECT_NE(running<Main_Scrren>(h), nullptr);
    h.advance(0.1f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr);
    EXPECT_FALSE(settled()) << "through a fade";
    // The new scene is already the running one during the fade, so settled() is what tells that
    // the transition itself is over.
    h.advance(kFadeAndFrame);
    EXPECT_TRUE(settled());
}

TEST(Title, FlightsEndWhereTheButtonsRest) {
    GameHarness h;
    launchToTitle(h);
    h.advance(3.0f);
    // The image name serves both to find the node and to name the culprit in a failure, as the
    // four checks share the same lines.
    const struct {
        const char* image;
        ve::Vec2 end;
    } flights[] = {{"mainscreen_title_2.png", {331, 978}},
                   {"mainscreen_Play_2.png", {329, 380}},
                   {"mainscreen_Sound_2.png", {477, 260}},
                   {"mainscreen_More_2.png", {178, 263}}};
    for (const auto& f : flights) {
        ve::Sprite* node = h.findImage(f.image);
        ASSERT_NE(node, nullptr) << f.image;
        EXPECT_NEAR(node->getPositionX(), f.end.x, 0.01f) << f.image;
        EXPECT_NEAR(node->getPositionY(), f.end.y, 0.01f) << f.image;
    }
}

// The two switches move as one, in the globals, the store and the volumes. A tap inside the 0.4 s
// gate must change none of them.
TEST(Title, SoundSwitchesMusicAndEffectsTogetherWithAGateOfFourTenths) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    ASSERT_TRUE(isMusicOn);
    ASSERT_TRUE(isSoundOn);
    // The button swaps the image on the same sprite, so this pointer stays good throughout the
    // test, while a new search by this name would find nothing once the sound is off.
    ve::Sprite* sound = h.findImage(Main_Scrren::kSoundOnImage);
    ASSERT_NE(sound, nullptr);
    clearSounds();

    h.tapNode(sound);
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_FALSE(h.store().getBoolForKey("isMusicOn", true));
    EXPECT_FALSE(h.store().getBoolForKey("isSoundOn", true));
    EXPECT_EQ(sound->getFileName(), Main_Scrren::kSoundOffImage);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);

    // Within 0.4 s the tap falls through and, on the sound button only, hits nothing.
    h.advance(0.3f);
    h.tapNode(sound);
    EXPECT_FALSE(isMusicOn);
    EXPECT_EQ(sound->getFileName(), Main_Scrren::kSoundOffImage);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);

    // 0.45 s after the first tap. The ignored tap at 0.3 s did not start the gate again, or it
    // would last until 0.7 s and this tap would fail; the settings panel's menu button behaves the
    // other way round.
    h.advance(0.15f);
    h.tapNode(sound);
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_TRUE(h.store().getBoolForKey("isMusicOn"));
    EXPECT_EQ(sound->getFileName(), Main_Scrren::kSoundOnImage);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 1.0f);
}

// Only isMusicOn is saved as false, so the test also shows that the button's picture follows the
// music switch, without help from isSoundOn.
TEST(Title, SoundButtonShowsTheSavedSwitchOnEntry) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    h.store().setBoolForKey("isMusicOn", false);
    // Written out before the relaunch, so that the value reaches the new run through the saved
    // store and not through memory.
    h.store().flush();
    ASSERT_TRUE(h.relaunch());
    h.advance(2.5f);
    h.frames(1);
    ASSERT_NE(running<Main_Scrren>(h), nullptr);
    EXPECT_NE(h.findImage(Main_Scrren::kSoundOffImage), nullptr);
    EXPECT_EQ(h.findImage(Main_Scrren::kSoundOnImage), nullptr);
}

TEST(Title, MoreGamesOpensTheStorePageOnceOnePointTwoSecondsAfterTheTap) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    ve::Sprite* more = h.findImage("mainscreen_More_2.png");
    ASSERT_NE(more, nullptr);
    // The list of attempts grows over the whole run, so the test counts from where it stands now.
    const size_t before = h.urls().attempts().size();

    h.tapNode(more);
    h.advance(0.5f);
    EXPECT_EQ(h.urls().attempts().size(), before) << "not at 0.4 s";
    // The opening is pinned from both sides, at 1.15 s and at 1.25 s. The further 3 s after that
    // would reveal a timer that repeats.
    h.advance(0.65f);  // 1.15 s
    EXPECT_EQ(h.urls().attempts().size(), before);
    h.advance(0.1f);  // 1.25 s
    ASSERT_EQ(h.urls().attempts().size(), before + 1);
    EXPECT_EQ(h.urls().attempts().back(), vp::settings::kMoreGamesPage);
    h.advance(3.0f);
    EXPECT_EQ(h.urls().attempts().size(), before + 1) << "and not twice";
    EXPECT_NE(running<Main_Scrren>(h), nullptr) << "the game stays on the title";
}

// The gate ends at 1 s but the page opens at 1.2 s, so for a short while the buttons already
// answer although the page is still to come.
TEST(Title, ButtonsAnswerAgainOneSecondAfterMoreGames) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    h.tapNode(h.findImage("mainscreen_More_2.png"));
    clearSounds();
    // The title picture is a handy probe for the gate: when it answers it plays its own sound at
    // once and does not leave the scene.
    ve::Sprite* title = h.findImage("mainscreen_title_2.png");
    ASSERT_NE(title, nullptr);

    h.advance(0.9f);
    h.tapNode(title);
    EXPECT_EQ(timesPlayed("title.mp3"), 0u);
    h.advance(0.15f);
    h.tapNode(title);
    EXPECT_EQ(timesPlayed("title.mp3"), 1u);
}

// The shine exists from the start but stands still. Play moves it onto the button and starts it,
// so both its place and its state are checked after the tap.
TEST(Title, PlayBurstsTheShineAboveTheButtonsAndLeavesForTheGirlSelection) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    ve::Sprite* play = h.findImage("mainscreen_Play_2.png");
    ASSERT_NE(play, nullptr);
    ve::ParticleSystem* shine = nullptr;
    // There may be several particle systems in the scene, so the right one is picked by the file
    // it was loaded from.
    for (ve::ParticleSystem* p : h.findAll<ve::ParticleSystem>())
        if (p->getFileName() == "bgshine.plist")
            shine = p;
    ASSERT_NE(shine, nullptr);
    EXPECT_FALSE(shine->isActive()) << "stopped until play";
    clearSounds();

    h.tapNode(play);
    EXPECT_TRUE(shine->isActive());
    EXPECT_EQ(shine->getPosition(), play->getPosition());
    // The global order is compared because it ranks nodes across the whole scene, whatever their
    // parents are.
    EXPECT_GT(shine->getGlobalZOrder(), play->getGlobalZOrder());
    EXPECT_EQ(timesPlayed("particle_sparkle.mp3"), 1u);

    // Busy for good: nothing else answers while the scene is left.
    h.advance(0.5f);
    h.tapNode(h.findImage("mainscreen_title_2.png"));
    EXPECT_EQ(timesPlayed("title.mp3"), 0u);
    h.advance(0.55f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr);
}

// Play is the probe here. Its tap at 1.9 s must leave the action at kNone, and the one at 2.05 s
// must set it, which puts the end of the gate at about 2 s.
TEST(Title, TitleTapPlaysTheJingleAndGatesTheButtonsForTwoSeconds) {
    GameHarness h;
    launchToTitle(h);
    h.advance(kTitleReady);
    clearSounds();
    ve::Sprite* title = h.findImage("mainscreen_title_2.png");
    h.tapNode(title);
    EXPECT_EQ(timesPlayed("title.mp3"), 1u);

    h.advance(1.9f);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    EXPECT_EQ(running<Main_Scrren>(h)->getAction(), Main_Scrren::kNone);
    h.advance(0.15f);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    EXPECT_EQ(running<Main_Scrren>(h)->getAction(), Main_Scrren::kPlay);
}

}  // namespace
