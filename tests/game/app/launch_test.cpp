// Launching the game as a fresh install and again on saved data: the defaults table, the banner
// scale reset, the review reset, the audio switches, and a launch killed part-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/menus/RatePopup.h"
#include "game/menus/SplashScreen.h"
#include "game/root/GameApp.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "tests/support/KillRuns.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// Builds a numbered key. Both numbers are passed even when the format has one placeholder, because
// printf-style calls ignore surplus arguments: key("Which_Phase_Done_%d", 3) gives
// "Which_Phase_Done_3". A name of 64 characters or more would be cut short rather than overrun the
// buffer.
std::string key(const char* format, int a, int b = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Every key of the first-launch table with its value, checked one by one.
void expectFirstLaunchDefaults(const ve::KeyValueStore& store) {
    using Type = ve::KeyValueStore::Type;
    // The getter's fallback is the opposite of the expected value, so a getter that answers with
    // its fallback cannot pass for a stored value. The ASSERT inside the lambda leaves just the
    // lambda, so one missing key does not stop the checks of the keys after it.
    auto expectBool = [&](const std::string& k, bool v) {
        ASSERT_TRUE(store.hasKey(k)) << k;
        EXPECT_EQ(store.getBoolForKey(k, !v), v) << k;
    };
    // The same trick for numbers: the fallback is one more than the expected value.
    auto expectInt = [&](const std::string& k, int v) {
        ASSERT_TRUE(store.hasKey(k)) << k;
        EXPECT_EQ(store.getIntegerForKey(k, v + 1), v) << k;
    };
    expectBool("isGameLaunchFirstTime", true);
    expectBool("isMusicOn", true);
    expectBool("isSoundOn", true);
    expectInt("isReviewCancle", 0);
    expectInt("BestScore", 0);
    expectInt("Total_Chips", 200);
    expectInt("Prv_Day", 0);
    expectInt("Start_Day", 0);
    // Phase 1 starts at 1 and phases 2 to 5 at 0, so a new player begins with a single phase
    // marked.
    expectInt("Which_Phase_Done_1", 1);
    for (int n = 2; n <= 5; ++n)
        expectInt(key("Which_Phase_Done_%d", n), 0);
    // Counts the grid as it is walked: 19 values of c times 19 of v is 361 keys. With the 13 keys
    // above and the 18 tags below, this function checks 392 keys; "AdScaleRatio" is checked apart
    // by the launch tests.
    int dressupKeys = 0;
    for (int c = 0; c <= 18; ++c) {
        for (int v = 0; v <= 18; ++v) {
            // The default depends on v alone: even is true, odd is false. Dressup_4_2 starts true
            // and Dressup_4_3 false.
            expectBool(key("Dressup_%d_%d", c, v), v % 2 == 0);
            ++dressupKeys;
        }
    }
    EXPECT_EQ(dressupKeys, 361);
    // Tags are checked from 1, while the grid above starts at 0.
    for (int c = 1; c <= 18; ++c)
        expectInt(key("Dressup_Item_Tag_%d", c), 0);
    // The booleans are stored as booleans, not as numbers.
    for (const auto& entry : store.entries()) {
        // rfind with position 0 matches at the start of the key and nowhere else, so this is a
        // prefix test. The second condition leaves out the tag keys, which share the "Dressup_"
        // prefix but hold integers.
        if (entry.key.rfind("Dressup_", 0) == 0 && entry.key.rfind("Dressup_Item_Tag_", 0) != 0) {
            EXPECT_EQ(entry.type, Type::Bool) << entry.key;
        }
    }
}

// Checks the table twice, in the live store and in a second store opened on the same path, so
// values that were set in memory but not written to the file fail the test.
TEST(Launch, FreshInstallWritesTheWholeDefaultsTable) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    expectFirstLaunchDefaults(h.store());
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f);
    // Two corners of the grid spelled out by hand, so a mistake in the loop's even-odd rule or in
    // key() would not go unnoticed.
    EXPECT_FALSE(h.store().getBoolForKey("Dressup_0_1", true));
    EXPECT_TRUE(h.store().getBoolForKey("Dressup_18_18"));
    // What a real process would read back from the file.
    ve::KeyValueStore reread;
    ASSERT_TRUE(reread.open(h.storePath()));
    expectFirstLaunchDefaults(reread);
}

TEST(Launch, SetsTheDesignSpaceAndKeepsTheFrameSize) {
    GameHarness::Options options;
    // A frame unlike the design space in both size and shape: 720 / 640 is 1.125 and 1280 / 1136
    // is about 1.127. Mixing up CurscreenSize and screenSize, or reporting the frame as the window
    // size, therefore shows.
    options.frameSize = {720, 1280};
    GameHarness h(options);
    ASSERT_TRUE(h.launch());
    EXPECT_EQ(CurscreenSize, ve::Size(720, 1280));
    EXPECT_EQ(screenSize, ve::Size(640, 1136));
    ve::Director* director = ve::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), ve::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director->getWinSize(), ve::Size(640, 1136));
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(ve::GLView::getGLContextAttrs(), (ve::GLContextAttrs{8, 8, 8, 8, 24, 8}));
}

// The inner block ends the first harness before the second is built, since both work on the one
// shared Director.
TEST(Launch, MakesItsOwnViewOnlyWhenTheHostHasNone) {
    ve::Director* director = ve::Director::getInstance();
    {
        GameHarness h;
        // Taken before the launch, so the comparison below shows whether launching replaced the
        // host's view.
        ve::GLView* hosts = director->getOpenGLView();
        ASSERT_TRUE(h.launch());
        EXPECT_EQ(director->getOpenGLView(), hosts);
    }
    GameHarness bare;
    // Removes the view between building the harness and launching, which forces the launch to make
    // one itself. The view name and the frame size are then read from that new view.
    director->setOpenGLView(nullptr);
    ASSERT_TRUE(bare.launch());
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "velvetpageantstudio");
    EXPECT_EQ(director->getWinSize(), ve::Size(640, 1136));
    EXPECT_EQ(CurscreenSize, director->getOpenGLView()->getFrameSize());
}

TEST(Launch, StartsOnTheSplashWithTheRatePopupWired) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    EXPECT_NE(h.find<SplashScreen>(), nullptr);
    // No transition may be running: the splash is the first scene itself, not the target of a
    // fade.
    EXPECT_EQ(ve::Director::getInstance()->getRunningTransition(), nullptr);
    // No popup factory is set here, so the popup that appears comes from what the launch wired up.
    // The cast checks its real class, because a node of another class could carry the same name.
    CommanBridge::getInstance()->showReviewPopUp();
    ve::Node* popup = h.scene()->getChildByName("RatePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(dynamic_cast<RatePopup*>(popup), nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_EQ(isReviewRunning, 1);
}

TEST(Launch, SecondLaunchKeepsProgressAndResetsBannerScale) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    ve::KeyValueStore& s = h.store();
    // Each of these values differs from its first-launch default (0, false, 0, 200 and 1.0), so a
    // second launch that wrote the defaults table again would be caught.
    s.setIntegerForKey("Which_Phase_Done_3", 1);
    s.setBoolForKey("Dressup_4_3", true);
    s.setIntegerForKey("Dressup_Item_Tag_4", 3);
    s.setIntegerForKey("Total_Chips", 5);
    s.setFloatForKey("AdScaleRatio", 0.9f);
    // Saved before the relaunch, so the values are in the file for it to read.
    s.flush();

    ASSERT_TRUE(h.relaunch());
    // The store is asked for again rather than reached through s, so the checks do not rely on the
    // earlier object outliving the relaunch.
    ve::KeyValueStore& t = h.store();
    EXPECT_EQ(t.getIntegerForKey("Which_Phase_Done_3"), 1);
    EXPECT_TRUE(t.getBoolForKey("Dressup_4_3"));
    EXPECT_EQ(t.getIntegerForKey("Dressup_Item_Tag_4"), 3);
    EXPECT_EQ(t.getIntegerForKey("Total_Chips"), 5);
    EXPECT_FLOAT_EQ(t.getFloatForKey("AdScaleRatio"), 1.0f);
}

TEST(Launch, ReviewRequestTwoBecomesZeroOthersStay) {
    struct Case {
        int before, after;
    };
    // Each case gets its own harness and so starts from a fresh install. A stored 2 is turned into
    // 0 by the next launch; 0 and 1 come through unchanged.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
        GameHarness h;
        ASSERT_TRUE(h.launch());
        h.store().setIntegerForKey("isReviewCancle", c.before);
        h.store().flush();
        ASSERT_TRUE(h.relaunch());
        EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), c.after) << c.before;
    }
}

TEST(Launch, AudioSwitchesSurviveARestart) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 1.0f);
    GameAudio::setMusicStatus(0);
    GameAudio::setSoundStatus(0);
    EXPECT_EQ(isMusicOn, 0);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);

    // There is no flush before this relaunch, unlike in the tests above: the setters themselves
    // must have saved the switches.
    ASSERT_TRUE(h.relaunch());
    EXPECT_EQ(isMusicOn, 0);
    EXPECT_EQ(isSoundOn, 0);
    EXPECT_FALSE(h.store().getBoolForKey("isMusicOn", true));
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);

    GameAudio::setMusicStatus(0.5f);  // any non-zero value is on
    EXPECT_EQ(isMusicOn, 1);
    EXPECT_TRUE(h.store().getBoolForKey("isMusicOn"));
    // The argument works as a switch and not as a level: 0.5 gives the fixed music volume 0.6.
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.6f);
    // Written durably at once.
    ve::KeyValueStore reread;
    ASSERT_TRUE(reread.open(h.storePath()));
    EXPECT_TRUE(reread.getBoolForKey("isMusicOn"));
    // Turning music back on must leave the sound switch as it was saved, off.
    EXPECT_FALSE(reread.getBoolForKey("isSoundOn", true));
}

TEST(Launch, MusicOffAtRestartPlaysSilentlyAndSwitchingOnRaisesIt) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    GameAudio::setMusicStatus(0);
    ASSERT_TRUE(h.relaunch());
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    // Drops the lines recorded so far, so the comparison below sees what this one play call
    // produced.
    h.takeAudioLines();
    audio.playBackgroundMusic("bg_music.mp3", true);
    EXPECT_EQ(h.takeAudioLines(), std::vector<std::string>{"music bg_music.mp3 volume=0"});
    GameAudio::setMusicStatus(1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.6f);
    // Switching music on must raise the volume of the track already playing. A new "music
    // bg_music.mp3" line would mean it was started again from the beginning.
    for (const std::string& line : h.takeAudioLines()) {
        EXPECT_EQ(line.find("music bg_music.mp3"), std::string::npos) << "restarted: " << line;
    }
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST(Launch, BackgroundStopsTheLoopAndKeepsTheGamesOwnPause) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    ve::Director* director = ve::Director::getInstance();
    audio.playBackgroundMusic("bg_music.mp3", true);
    unsigned effect = audio.playEffect("tap button.mp3", true);
    ASSERT_NE(effect, 0u);

    int ticks = 0;
    // The counter shows whether the scene's scheduler runs: it must stand still through the half
    // second in the background and move again after the return.
    director->getRunningScene()->schedule([&](float) { ++ticks; }, "tick");
    h.gameApp()->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isEffectPlaying(effect));
    h.advance(0.5f);
    EXPECT_EQ(ticks, 0);
    h.gameApp()->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isEffectPlaying(effect));
    h.advance(0.1f);
    EXPECT_GT(ticks, 0);

    // Music the game paused itself stays paused across the round trip.
    audio.pauseBackgroundMusic();
    h.gameApp()->applicationDidEnterBackground();
    h.gameApp()->applicationWillEnterForeground();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isEffectPlaying(effect));
    EXPECT_TRUE(h.store().getBoolForKey("isMusicOn"));  // the store is not touched
}

// There is one current application at a time, and ending it must also end audio. The test covers
// both ways an application goes: replaced by a second entry call, and destroyed outright.
TEST(Launch, EntryPointReplacesTheApplicationAndDestructionEndsAudio) {
    GameHarness h;  // not launched: the entry point makes the application object itself
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    GameApp* first = vp_game_main();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(currentGameApp(), first);
    EXPECT_EQ(ve::Application::getInstance(), first);
    EXPECT_TRUE(h.logged("velvet pageant module loaded"));
    // Clears earlier records, so an End found below belongs to the replacement of the first
    // application.
    audio.clearRecords();
    GameApp* second = vp_game_main();
    // From here on, first is neither used nor compared with second: its object may be gone, and a
    // new one could even have the same address.
    EXPECT_EQ(currentGameApp(), second);
    EXPECT_EQ(ve::Application::getInstance(), second);
    // Searches the records taken since the last call for an End, so the check after
    // destroyGameApp() needs an End of its own.
    auto ended = [&] {
        for (const ve::AudioRecord& r : audio.takeRecords())
            if (r.call == ve::AudioRecord::Call::End)
                return true;
        return false;
    };
    EXPECT_TRUE(ended());
    destroyGameApp();
    EXPECT_EQ(currentGameApp(), nullptr);
    EXPECT_EQ(ve::Application::getInstance(), nullptr);
    EXPECT_TRUE(ended());
}

// A first launch killed after `writes` keys of the defaults table.
void killedFirstLaunch(const std::string& path, int writes) {
    // The table is written in a child process, so the kill does not take the test runner with it.
    // A failed ASSERT returns from this function alone; the calling test carries on.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ve::KeyValueStore store;
        if (!store.open(path))
            _exit(3);
        int n = 0;
        GameApp::writeFirstLaunchDefaults(store, [&](const std::string&) {
            // SIGKILL cannot be caught, so no destructor, exit handler or late flush gets to run,
            // just as when the system kills the game.
            if (++n == writes)
                raise(SIGKILL);
        });
        _exit(4);  // not reached: the table has 393 writes
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code of 3 in the message means the store did not open, and 4 means the table ended
    // before the requested number of writes.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

// The defaults are all or nothing: even a kill at write 393 must leave an empty store. A partly
// filled one could be taken for an earlier install and never be completed.
TEST(Launch, KilledFirstLaunchLeavesNothingAndTheNextCompletes) {
    // The edges of the table, then (VE_KILL_ROUNDS) kills after a random number of writes.
    std::vector<int> kills = {1, 2, 200, 393};
    const uint64_t seed = ve::test::killSeed(7);
    ve::Random::seed(seed);
    for (int extra = ve::test::killRounds(4); extra > 0; --extra)
        kills.push_back(ve::Random::intIn(1, 393));
    // Puts the seed in every failure message below, so a failing random kill count can be
    // repeated.
    SCOPED_TRACE("VE_KILL_SEED=" + std::to_string(seed));
    for (int writes : kills) {
        GameHarness h;
        // Runs before h.launch(), so the launch below finds whatever the killed child left at this
        // path.
        killedFirstLaunch(h.storePath(), writes);
        {
            // The inner block closes this store before the launch opens the same file.
            ve::KeyValueStore after;
            ASSERT_TRUE(after.open(h.storePath()));
            EXPECT_TRUE(after.entries().empty()) << "a kill after " << writes << " writes kept "
                                                 << after.entries().size() << " keys";
        }
        ASSERT_TRUE(h.launch());
        expectFirstLaunchDefaults(h.store());
    }
}

}  // namespace
