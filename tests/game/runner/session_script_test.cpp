// Scripts run on a headless session in this process: output of each command on the output
// stream only, messages and exit statuses, the virtual clock, touches and the back key routed
// past the runner's overlay, host callbacks from another thread, and screenshots.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/velvet/FrameOutput.h"
#include "apps/velvet/Overlay.h"
#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "engine/base/ImageInfo.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/GLSurface.h"
#include "engine/render/Image.h"
#include "game/services/CommanBridge.h"
#include "tests/game/runner/RunVelvet.h"

namespace {

namespace fs = std::filesystem;
using velvet::ScriptRunner;
using velvet::Session;

std::string tempFolder() {
    return runner_test::tempFolder("velvet-session");
}

using runner_test::lines;

// Setting up makes only a scratch folder. The session comes later, from start(), so that a test
// can choose whether it draws and can run several sessions in turn on one folder. start() has to
// come before run(), which dereferences session_. GoogleTest builds a new fixture object per test,
// so the recorded touches start out empty.
class SessionScript : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = tempFolder();
        // A fatal failure in SetUp keeps the test body from running, so no path is built on an
        // empty folder name.
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override {
        // The session goes first because its data folder lies inside the folder removed next.
        session_.reset();
        // With an error code remove_all reports a failure instead of throwing, and the result is
        // ignored: a leftover scratch folder does not fail a test.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Replaces session_ with a new session on the "data" subfolder, which is not cleared here, so
    // what an earlier session saved there is still present. The assignment destroys an old session
    // only after create() has made the new one, so a test that starts several resets session_ in
    // between to keep the two from overlapping.
    void start(bool drawing = false, velvet::AdAnswer ads = velvet::AdAnswer::Reward,
               bool drawEveryFrame = false) {
        Session::Config config;
        config.dataDir = folder_ + "data";
        config.drawEveryFrame = drawEveryFrame;
        const char* assets = std::getenv("VP_ASSET_DIR");
        // getenv gives null for an unset variable, and a std::string must not be built from null,
        // hence the empty fallback.
        config.assetDir = assets ? assets : "";
        config.drawing = drawing;
        config.ads = ads;
        std::string error;
        session_ = Session::create(config, error);
        ASSERT_TRUE(session_) << error;
    }

    // What one script left behind: its exit status, both streams kept apart so that a test can
    // tell output from messages, and whether the runner was told to quit.
    struct Result {
        int status;
        std::string out;
        std::string err;
        bool quit;
    };
    // Runs the script through a new ScriptRunner on the current session. Streams and line numbers
    // start afresh with each call, while the scene, the store, the frame count and queued
    // callbacks carry over, so a test can split a scenario into several calls and look at the
    // session in between. The name "test.txt" is what the expected messages start with.
    Result run(const std::string& script) {
        std::ostringstream out, err;
        ScriptRunner runner(*session_, out, err);
        std::istringstream in(script);
        int status = runner.run(in, "test.txt");
        return {status, out.str(), err.str(), runner.quit()};
    }

    // One play of a script drawn every frame, then one drawn on demand, each from a fresh data
    // folder; SHOTS in the script stands for a screenshot folder of each play's own. Empty when
    // nothing can be drawn here (no headless GL, or VE_DRAWING=off).
    struct Play {
        std::string out;
        std::string shots;
        // Frames drawn during this play alone, as a difference of the director's counter.
        uint64_t drawn = 0;
    };
    // The order of the result matters to the callers: index 0 is the play drawn every frame, index
    // 1 the one drawn on demand. Both play the same text apart from the screenshot folder.
    std::vector<Play> playBothWays(const std::string& script) {
        std::vector<Play> plays;
        for (bool everyFrame : {true, false}) {
            std::error_code ec;
            // Without this the second play would start from what the first one saved, and a
            // difference could come from the store and not from the way of drawing.
            fs::remove_all(folder_ + "data", ec);
            start(/*drawing=*/true, velvet::AdAnswer::Reward, everyFrame);
            if (!session_->output() || !session_->output()->isDrawing())
                return {};
            Play play;
            play.shots = folder_ + (everyFrame ? "every" : "demand");
            std::string text = script;
            // Replaces one SHOTS (five characters) per round until none is left. The search
            // restarts at the front after each replacement, so the folder path must not contain
            // SHOTS itself.
            for (size_t at; (at = text.find("SHOTS")) != std::string::npos;)
                text.replace(at, 5, play.shots);
            // The counter belongs to the shared director, so its value before the script is
            // subtracted instead of assuming that it starts at zero.
            const uint64_t before = ve::Director::getInstance()->getDrawnFrames();
            Result r = run(text);
            EXPECT_EQ(r.status, 0) << r.err;
            play.drawn = ve::Director::getInstance()->getDrawnFrames() - before;
            play.out = r.out;
            plays.push_back(play);
            // Ends this session before the next round removes its data folder and creates another.
            session_.reset();
        }
        return plays;
    }

    // A listener below the game's: every touch that reaches the game, "began 100 200".
    void listenToTouches() {
        auto* listener = ve::EventListenerTouchAllAtOnce::create();
        // Builds the callback for one phase. The phase is captured as a pointer, which is fine for
        // the string literals passed below, as they live as long as the program.
        auto add = [this](const char* phase) {
            return [this, phase](const std::vector<ve::Touch*>& touches, ve::Event*) {
                // Records the first touch of the batch only. Coordinates are rounded to whole
                // numbers, so a tiny floating-point error on a drag's path does not break the
                // comparison of strings.
                ve::Vec2 p = touches.front()->getLocation();
                touches_.push_back(std::string(phase) + " " + std::to_string(std::lround(p.x)) +
                                   " " + std::to_string(std::lround(p.y)));
            };
        };
        listener->onTouchesBegan = add("began");
        listener->onTouchesMoved = add("moved");
        listener->onTouchesEnded = add("ended");
        ve::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
            listener, 1);
    }

    // File names are appended straight to this, as in folder_ + "data", so it has to end with a
    // separator.
    std::string folder_;
    std::unique_ptr<Session> session_;
    // Grows over all the run() calls of a test and is not cleared between them, so an expected
    // list covers everything since listenToTouches().
    std::vector<std::string> touches_;
};

TEST_F(SessionScript, SetWritesAKeyThatStoreListsSortedAmongTheDefaults) {
    start();
    // Two of these keys, Which_Phase_Done_3 and isMusicOn, exist already as defaults and get a new
    // value; AdScaleRatio is new. The count at the end depends on that.
    Result r =
        run("set Which_Phase_Done_3 int 1\nset AdScaleRatio float 0.9154929\n"
            "set isMusicOn bool false\nstore\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> out = lines(r.out);
    auto has = [&](const std::string& line) {
        return std::find(out.begin(), out.end(), line) != out.end();
    };
    EXPECT_TRUE(has("Which_Phase_Done_1 = 1")) << "first-launch defaults are saved";
    EXPECT_TRUE(has("Which_Phase_Done_3 = 1"));
    EXPECT_TRUE(has("AdScaleRatio = 0.9154929"));
    EXPECT_TRUE(has("isMusicOn = false"));
    EXPECT_TRUE(has("Dressup_18_18 = true"));
    // Compares just the key, the text before " = ", so "AdScaleRatio = 0.9154929" takes part as
    // "AdScaleRatio" and values have no say in the order.
    EXPECT_TRUE(
        std::is_sorted(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
            return a.substr(0, a.find(" = ")) < b.substr(0, b.find(" = "));
        }));
    // 1 + 7 + 5 + 361 + 18 defaults, AdScaleRatio, and nothing else.
    EXPECT_EQ(out.size(), 393u);
}

TEST_F(SessionScript, AMalformedLineStopsWithStatusTwoBeforeAnyLineRuns) {
    start();
    Result r = run("# the splash\nscene\n\ntapp 10 20\nscene\n");
    EXPECT_EQ(r.status, ScriptRunner::kMalformed);
    EXPECT_EQ(r.out, "") << "the script is checked whole before its first line runs";
    EXPECT_EQ(r.err, "velvet: test.txt:4: unknown command 'tapp' in \"tapp 10 20\"\n");
}

TEST_F(SessionScript, ExpectSceneStopsWithStatusOneOnAnotherScene) {
    start();
    Result ok = run("expect-scene SplashScreen\nscene\n");
    EXPECT_EQ(ok.status, 0);
    // The one line comes from "scene"; an expectation that holds prints nothing.
    EXPECT_EQ(ok.out, "scene SplashScreen\n");
    Result r = run("expect-scene Level_Screen\nscene\n");
    EXPECT_EQ(r.status, ScriptRunner::kExpectationFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("test.txt:1: expected scene Level_Screen, but the running scene is "
                         "SplashScreen"),
              std::string::npos)
        << r.err;
}

TEST_F(SessionScript, ExpectImageStopsWithStatusOneWhenNoNodeShowsIt) {
    start();
    Result ok = run("expect-image Default1.png\nscene\n");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "scene SplashScreen\n");
    Result r = run("wait 0.1\nexpect-image mainscreen_Play_2.png\nscene\n");
    EXPECT_EQ(r.status, ScriptRunner::kExpectationFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("test.txt:2: expected image mainscreen_Play_2.png on screen in "
                         "SplashScreen"),
              std::string::npos)
        << r.err;
}

TEST_F(SessionScript, QuitEndsTheScript) {
    start();
    Result r = run("quit\nscene\n");
    EXPECT_EQ(r.status, 0);
    // The status is 0 as for a script that ran to its end, so quit() is what tells the two apart.
    EXPECT_TRUE(r.quit);
    EXPECT_EQ(r.out, "");
}

TEST_F(SessionScript, FrameHooksRunAroundEachDirectorFrame) {
    start();
    ve::Director* director = ve::Director::getInstance();
    std::vector<std::string> calls;
    // Both hooks hold references to locals of this test, so the session may run frames only while
    // the test body lasts.
    session_->setBeforeFrame([&] {
        calls.push_back("before " + std::to_string(director->getTotalFrames()) + " " +
                        std::to_string(session_->frameCount()));
    });
    session_->setAfterFrame([&] {
        calls.push_back("after " + std::to_string(director->getTotalFrames()) + " " +
                        std::to_string(session_->frameCount()));
    });
    // Both counters are read before the two frames and the expected values are built relative to
    // them, so it does not matter where either counter stands after start().
    const uint64_t director0 = director->getTotalFrames(), session0 = session_->frameCount();
    session_->frames(2);
    auto at = [&](const char* when, uint64_t d, uint64_t s) {
        return std::string(when) + " " + std::to_string(director0 + d) + " " +
               std::to_string(session0 + s);
    };
    // After the director's frame, with the session's count already moved on.
    EXPECT_EQ(calls, (std::vector<std::string>{at("before", 0, 0), at("after", 1, 1),
                                               at("before", 1, 1), at("after", 2, 2)}));
}

TEST_F(SessionScript, WaitRunsSixtyFramesASecond) {
    start();
    uint64_t before = session_->frameCount();
    run("wait 2.5\nwait 0\nwait 0.01\n");
    // At sixty frames a second 2.5 s is 150 frames, 0 is none, and 0.01 s, only 0.6 of a frame,
    // still runs one: 151 in all.
    EXPECT_EQ(session_->frameCount() - before, 151u);
}

TEST_F(SessionScript, HostCallbacksArriveFromAnotherThreadAtTheNextFrame) {
    start();
    // No command here runs a frame between "fire" and "store", so the callback is still waiting
    // when the store is listed.
    Result r = run("fire reward-success\nstore\n");
    EXPECT_EQ(r.out.find("isRecievedVideoAd"), std::string::npos) << "queued, not yet run";
    // 0.016 s is just under one frame and runs one, which is enough to deliver the callback. A
    // success is stored as 1, the failure below as 2.
    r = run("wait 0.016\nstore\n");
    EXPECT_NE(r.out.find("isRecievedVideoAd = 1\n"), std::string::npos) << r.out;
    r = run("fire reward-failed\nwait 0.016\nstore\n");
    EXPECT_NE(r.out.find("isRecievedVideoAd = 2\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(SessionScript, TheAdmobEventsReachTheBridgeOnceItListens) {
    start();
    // Fired before loadAdPlugin() has set a listener, so the event has nobody to go to. The
    // warning is on the error stream and the status stays 0.
    Result early = run("fire admob-banner 96\n");
    EXPECT_EQ(early.status, 0) << "a callback nobody hears is a warning, not a stop";
    EXPECT_NE(early.err.find("listener"), std::string::npos) << early.err;

    CommanBridge::getInstance()->loadAdPlugin();
    // The first "host" lists the calls made by loadAdPlugin(), which is why they are the first
    // three lines of the output. The second lists what the banner event caused once the wait let
    // it arrive.
    Result r = run("host\nfire admob-banner 96\nwait 0.05\nhost\nstore\n");
    EXPECT_EQ(r.err, "");
    std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], "AdMob.setListener");
    EXPECT_EQ(out[1], "AdMob.cache gameover");
    EXPECT_EQ(out[2], "AdMob.cache home");
    // From here on lines are searched for anywhere in the output, so their order among the rest is
    // not part of the check.
    EXPECT_NE(std::find(out.begin(), out.end(), "AdMob.show home"), out.end()) << r.out;
    EXPECT_NE(std::find(out.begin(), out.end(), "BannerUnLoad"), out.end()) << r.out;
    // The value matches the share of the frame's height left above the banner: (1136 - 96) / 1136
    // = 0.915493.
    EXPECT_NE(std::find(out.begin(), out.end(), "AdScaleRatio = 0.915493"), out.end()) << r.out;
    EXPECT_TRUE(session_->overlay().isShown("banner"));
}

TEST_F(SessionScript, AnAdmobBannerBeyondTheFrameDrawsNoBannerBox) {
    start();
    CommanBridge::getInstance()->loadAdPlugin();
    // 2000 is more than the frame's height of 1136. The game still asks for the banner, which the
    // host list shows; it is the overlay that leaves the box out.
    Result r = run("fire admob-banner 2000\nwait 0.05\nhost\n");
    EXPECT_NE(r.out.find("AdMob.show home"), std::string::npos) << r.out;
    EXPECT_FALSE(session_->overlay().isShown("banner")) << "the frame would be covered";
    // A banner that fits is shown afterwards in the same session, so the oversized one leaves
    // nothing behind that blocks it.
    r = run("fire admob-banner 96\nwait 0.05\n");
    EXPECT_TRUE(session_->overlay().isShown("banner"));
}

TEST_F(SessionScript, TapIsAPressAndAReleaseOneFrameLater) {
    start();
    listenToTouches();
    uint64_t before = session_->frameCount();
    run("tap 100 200\n");
    // The single frame lies between press and release, and none follows the release. A script that
    // needs the game to react to a tap has to wait after it.
    EXPECT_EQ(session_->frameCount() - before, 1u);
    EXPECT_EQ(touches_, (std::vector<std::string>{"began 100 200", "ended 100 200"}));
}

TEST_F(SessionScript, DragMovesEveryFrameAlongTheLine) {
    start();
    listenToTouches();
    run("drag 0 100 60 40 0.05\npress 5 6\nmove 7 8\nrelease 9 10\n");
    // 0.05 s is three frames, so the way from (0, 100) to (60, 40) is cut into steps of 20 right
    // and 20 down in value: 20 80, 40 60, 60 40. The release repeats the end point. The separate
    // press, move and release give one event each, at their own coordinates.
    EXPECT_EQ(touches_,
              (std::vector<std::string>{"began 0 100", "moved 20 80", "moved 40 60", "moved 60 40",
                                        "ended 60 40", "began 5 6", "moved 7 8", "ended 9 10"}));
}

TEST_F(SessionScript, WhileTheAdShowsTouchesNeverReachTheGame) {
    start();
    listenToTouches();
    // Empties the list of host calls made so far, so that the next "host" prints the ad request
    // alone.
    run("host\n");
    CommanBridge::getInstance()->showFullAd();
    // The first tap takes one frame, the wait 114, and the second tap starts at frame 115 with the
    // ad still up. The 0.1 s waited below brings the count to 122, past two seconds, and by then
    // touches get through again.
    Result r = run("host\ntap 320 568\nwait 1.9\ntap 320 568\n");
    EXPECT_EQ(r.out, "showApplovinFullAd\n");
    EXPECT_TRUE(touches_.empty());
    r = run("wait 0.1\ntap 320 568\nstore\n");
    // Only the third tap is in the list: the two made during the ad are dropped, not kept and
    // delivered later.
    EXPECT_EQ(touches_, (std::vector<std::string>{"began 320 568", "ended 320 568"}));
    EXPECT_NE(r.out.find("isRecievedVideoAd = 1\n"), std::string::npos)
        << "--ads reward: the reward was reported";
}

TEST_F(SessionScript, TheBackKeyOnTheExitDialogQuitsTheRun) {
    start();
    // Takes the earlier host calls off the list, so the output checked below holds the dialog
    // request alone.
    run("host\n");
    CommanBridge::getInstance()->showExitDialog();
    Result r = run("host\nback\nscene\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.quit);
    // "scene" printed nothing, so the back key ended the script at once, before its last line.
    EXPECT_EQ(r.out, "showExitPop\n");
}

TEST_F(SessionScript, SoundsListTheSoundsStartedSinceTheLastCall) {
    start();
    // Discards whatever sounds starting the game has already listed.
    run("sounds\n");
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    audio.playBackgroundMusic("bg_music.mp3", true);
    audio.playEffect("tap button.mp3");
    audio.pauseBackgroundMusic();
    Result r = run("sounds\nsounds\n");
    std::vector<std::string> out = lines(r.out);
    // Two lines for three calls and two "sounds": pausing the music adds no line, and the second
    // "sounds" finds the list empty because the first one took it.
    ASSERT_EQ(out.size(), 2u) << r.out;
    // rfind with position 0 asks whether the line starts with this text. The volume that follows
    // is left open.
    EXPECT_EQ(out[0].rfind("music bg_music.mp3 volume=", 0), 0u) << out[0];
    EXPECT_EQ(out[1].rfind("effect tap button.mp3 volume=", 0), 0u) << out[1];
}

TEST_F(SessionScript, SoundsAlsoListLoopsAndStops) {
    start();
    run("sounds\n");
    ve::AudioEngine& audio = ve::AudioEngine::getInstance();
    const unsigned shower = audio.playEffect("Shower.mp3", true);
    audio.playEffect("tap button.mp3");
    audio.stopEffect(shower);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    const std::string listed = run("sounds\n").out;
    std::vector<std::string> out = lines(listed);
    ASSERT_EQ(out.size(), 5u) << listed;
    // The start lines keep their "KIND FILE volume=" head for the readers of started sounds.
    EXPECT_EQ(out[0], "effect Shower.mp3 volume=1 loop");
    EXPECT_EQ(out[1], "effect tap button.mp3 volume=1");
    // The stop is asked for by the id from playEffect, but the line names the file, so a reader of
    // the output can match it to its start. Stopping all effects gives one line without names.
    EXPECT_EQ(out[2], "stop effect Shower.mp3");
    EXPECT_EQ(out[3], "stop all effects");
    EXPECT_EQ(out[4], "stop music");
}

TEST_F(SessionScript, EveryMalformedLineIsReportedAndNoneRuns) {
    start();
    Result r = run("set Total_Chips int 5\nscene\ntap 1\nwait 1\nfly\nscene\n");
    EXPECT_EQ(r.status, ScriptRunner::kMalformed);
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_NE(r.err.find("test.txt:3: usage: tap X Y"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("test.txt:5: unknown command 'fly'"), std::string::npos) << r.err;
    EXPECT_EQ(run("store\n").out.find("Total_Chips = 5"), std::string::npos)
        << "the set on line 1 did not run";
}

TEST_F(SessionScript, AByteOrderMarkBeforeTheFirstLineIsSkippedAndLongLinesRefused) {
    start();
    // These three bytes are the UTF-8 byte order mark. A hex escape takes in as many hex digits as
    // follow, so the literal works because "scene" starts with an "s"; a command starting with a
    // letter from a to f would need a separate literal.
    Result r = run("\xEF\xBB\xBFscene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scene ", 0), 0u) << r.out;
    // With "# " in front the line is two bytes over the limit. The limit holds for comment lines
    // too, although they run nothing.
    r = run("scene\n# " + std::string(velvet::kMaxScriptLineBytes, 'x') + "\n");
    EXPECT_EQ(r.status, ScriptRunner::kMalformed);
    EXPECT_NE(r.err.find("test.txt:2: line longer than 4096 bytes"), std::string::npos) << r.err;
}

TEST_F(SessionScript, BackgroundStopsTheFrameLoopUntilForeground) {
    start();
    ve::Director* director = ve::Director::getInstance();
    run("wait 0.1\nbackground\n");
    EXPECT_FALSE(director->isAnimating());
    // Counts the frames the director ran, whether or not they were drawn.
    uint64_t drawn = director->getTotalFrames();
    run("wait 1\n");
    EXPECT_EQ(director->getTotalFrames(), drawn);
    run("foreground\nwait 1\n");
    EXPECT_TRUE(director->isAnimating());
    // One second after the return gives exactly 60 frames, so the second spent in the background
    // is not caught up.
    EXPECT_EQ(director->getTotalFrames(), drawn + 60);
}

TEST_F(SessionScript, AScreenshotIsTheWholeFrameAsAPng) {
    start(/*drawing=*/true);
    // Neither folder in this path exists yet, so the picture can only appear if they are created
    // on the way.
    std::string path = folder_ + "shots/nested/first.png";
    Result r = run("wait 0.1\nscreenshot " + path + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Asked after the script because a headless GL context is first made when a screenshot needs
    // it, and drawing can turn out to be unavailable then. The checks above hold in either case.
    if (!session_->output() || !session_->output()->isDrawing())
        GTEST_SKIP() << "no headless GL here: " << r.err;
    EXPECT_EQ(r.err, "");
    std::optional<ve::Size> size = ve::readPngSize(path);
    ASSERT_TRUE(size.has_value()) << path;
    EXPECT_EQ(*size, ve::Size(640, 1136));
}

TEST_F(SessionScript, AScreenshotReplacesOnlyARegularFileAndFollowsALink) {
    start(/*drawing=*/true);
    if (!session_->output() || !session_->output()->isDrawing())
        GTEST_SKIP() << "no headless GL here";
    const std::string fifo = folder_ + "pipe.png", target = folder_ + "real.png",
                      link = folder_ + "link.png";
    // Opening a FIFO for writing normally blocks until somebody reads it, so a runner that tried
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(target) << "old";
    fs::create_symlink(target, link);

    Result r = run("wait 0.1\nscreenshot " + fifo + "\nscreenshot " + link + "\nscene\n");
    EXPECT_EQ(r.status, 0) << "a refused screenshot is a warning";
    EXPECT_EQ(r.out, "scene SplashScreen\n");
    EXPECT_NE(r.err.find("test.txt:2: warning: cannot write the screenshot: " + fifo +
                         " is a FIFO, not a regular file"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // The link has to survive: writing goes through it to the target and does not put a new file
    // in its place.
    EXPECT_TRUE(fs::is_symlink(link));
    // The target held the text "old", so a readable PNG size proves that it was overwritten.
    std::optional<ve::Size> size = ve::readPngSize(target);
    ASSERT_TRUE(size.has_value()) << "the link's target holds the picture";
    EXPECT_EQ(*size, ve::Size(640, 1136));
}

TEST_F(SessionScript, WithDrawingOffAScreenshotFailsWithAMessageAndTheScriptGoesOn) {
    start(/*drawing=*/false);
    std::string path = folder_ + "off.png";
    Result r = run("screenshot " + path + "\nscene\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "scene SplashScreen\n");
    EXPECT_NE(r.err.find("test.txt:1: warning: drawing is off"), std::string::npos) << r.err;
    // A failed screenshot must not leave an empty file behind either.
    EXPECT_FALSE(fs::exists(path));
}

// A file that cannot be opened gives an empty string and no error, which is why the tests that run
// a script file on its own check for an empty one first; an empty script would otherwise pass for
// a good run.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Without VP_SOURCE_DIR the path is relative to the working directory, which then has to be the
// source tree's root.
std::string sourceFile(const std::string& relative) {
    const char* source = std::getenv("VP_SOURCE_DIR");
    return std::string(source ? source : ".") + "/" + relative;
}

TEST_F(SessionScript, TheScriptToTheMapPrintsEachSceneOnTheWay) {
    start();
    std::string script = readFile(sourceFile("apps/velvet/scripts/to_map.txt"));
    ASSERT_FALSE(script.empty());
    Result r = run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    // Compares the whole output, so an additional line printed by the script fails this as much as
    // a missing scene does.
    EXPECT_EQ(r.out,
              "scene SplashScreen\nscene Main_Scrren\nscene Level_Screen_Girl\n"
              "scene Level_Screen\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SessionScript, TheTourVisitsEveryScene) {
    // Drawing off: the same play-through, and each screenshot is a warning instead of a file.
    start(/*drawing=*/false);
    std::string script = readFile(sourceFile("apps/velvet/scripts/tour.txt"));
    ASSERT_FALSE(script.empty());
    Result r = run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> scenes;
    // The tour prints other things as well, such as the host calls counted below, so only lines
    // starting with "scene " are kept and those six characters cut off.
    for (const std::string& line : lines(r.out))
        if (line.rfind("scene ", 0) == 0)
            scenes.push_back(line.substr(6));
    EXPECT_EQ(scenes,
              (std::vector<std::string>{
                  "SplashScreen", "Main_Scrren", "Level_Screen_Girl", "Level_Screen", "spa_View",
                  "Level_Screen", "Makeup", "Dressup_View", "Photo_shoot", "Contest_View",
                  "Judge_View", "Vote_One", "Judge_View_2", "Result_View", "Level_Screen"}));
    // The map asked for five ads: four were shown, the fourth request was the rate popup; the
    // dress-up asked for one more, the reward ad that unlocks a variant.
    std::vector<std::string> out = lines(r.out);
    EXPECT_EQ(std::count(out.begin(), out.end(), "showApplovinFullAd"), 5) << r.out;
    // Each message must be the expected one about drawing, so that any other warning on the way
    // fails the test.
    for (const std::string& line : lines(r.err))
        EXPECT_NE(line.find("warning: drawing is off"), std::string::npos) << line;
}

// scripts/play.sh plays the tour on the same data folder every time: what the first play saved
// (a parasol unlocked, the phases open) must not change the second, whose checks would stop it.
TEST_F(SessionScript, TheTourPlaysAlikeASecondTimeOnTheSameDataFolder) {
    const std::string script = readFile(sourceFile("apps/velvet/scripts/tour.txt"));
    ASSERT_FALSE(script.empty());
    std::string first;
    for (int play = 0; play < 2; ++play) {
        // The data folder is deliberately not removed between the two rounds: the second play has
        // to start from what the first one saved.
        start(/*drawing=*/false);
        Result r = run(script);
        ASSERT_EQ(r.status, 0) << "play " << play + 1 << "\n" << r.err;
        if (play == 0)
            first = r.out;
        else
            EXPECT_EQ(r.out, first);
        session_.reset();
    }
}

TEST_F(SessionScript, TheSameSeedAndScriptGiveTheSameTree) {
    // After the walk to the map the script prints the node tree, the store, the host calls and the
    // sounds, so a difference in any of them shows up in one comparison of strings.
    std::string script = readFile(sourceFile("apps/velvet/scripts/to_map.txt")) +
                         "wait 3.3\ntree\nstore\nhost\nsounds\n";
    std::string first;
    for (int run_ = 0; run_ < 2; ++run_) {
        std::error_code ec;
        // Both runs start from an empty store; otherwise the second would differ by what the first
        // had saved.
        fs::remove_all(folder_ + "data", ec);
        start();
        Result r = run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        // Makes sure that the tree was really printed, with the map's scene in it, so that the
        // comparison is not one of two outputs that lack it.
        EXPECT_NE(r.out.find("  Level_Screen "), std::string::npos);
        if (run_ == 0)
            first = r.out;
        else
            EXPECT_EQ(r.out, first) << "the second run differs from the first";
        session_.reset();
    }
}

// Headless, frames nobody reads are not drawn. The play must not notice: the same script
// drawn every frame and drawn on demand prints the same, saves the same and takes the same
// pictures, pixel for pixel, also right after a touch (before the next frame) and while the
// game is in the background. On demand, only the screenshots and the game's captures draw.
TEST_F(SessionScript, DrawingOnlyWhatIsReadChangesNothingThePlayShows) {
    const std::string script = readFile(sourceFile("apps/velvet/scripts/to_map.txt")) +
                               "wait 3\ntap 272 167\nwait 1.5\nscene\n"  // the spa
                               "press 203 173\nwait 0.05\nmove 190 440\nwait 0.05\n"
                               "move 330 440\nscreenshot SHOTS/a.png\nwait 0.05\n"
                               "move 330 480\nwait 0.05\nrelease 330 480\n"
                               "screenshot SHOTS/b.png\nwait 0.7\nscreenshot SHOTS/c.png\n"
                               "background\nfire reward-success\nwait 0.5\n"
                               "screenshot SHOTS/d.png\nforeground\nwait 0.2\n"
                               "tree\nstore\nsounds\nhost\nscreenshot SHOTS/e.png\n";
    std::vector<Play> plays = playBothWays(script);
    // Drawing can still look available when a play starts and fail at its first screenshot, so a
    // first play that drew nothing is skipped as well.
    if (plays.empty() || plays[0].drawn == 0)
        GTEST_SKIP() << "no headless GL here (or VE_DRAWING=off): nothing is drawn either way";
    // The two plays write their pictures to different folders, but "screenshot" prints nothing on
    // the output stream, so the texts can be compared as they are.
    EXPECT_EQ(plays[1].out, plays[0].out);
    // 900 frames are fifteen seconds of play at sixty a second; this guards against a first play
    // that in fact drew on demand too.
    EXPECT_GT(plays[0].drawn, 900u);
    EXPECT_EQ(plays[1].drawn, 5u)
        << "on demand, only the five screenshots draw (this play has no capture)";
    for (const char* shot : {"a", "b", "c", "d", "e"}) {
        auto every = ve::Image::decodePngFile(plays[0].shots + "/" + shot + ".png");
        auto demand = ve::Image::decodePngFile(plays[1].shots + "/" + shot + ".png");
        ASSERT_TRUE(every && demand) << shot;
        EXPECT_TRUE(every->pixels == demand->pixels) << "screenshot " << shot << " differs";
    }
}

// A screenshot shows the game as it stands after the commands before it, also right after a
// touch with no frame between: pressing the title's sound button swaps its image at once, and
// both ways of drawing show the swapped image.
TEST_F(SessionScript, AScreenshotRightAfterATouchShowsWhatTheTouchChanged) {
    const std::string script =
        "wait 2.6\nwait 3\nscreenshot SHOTS/before.png\npress 477 260\n"
        "screenshot SHOTS/pressed.png\nrelease 477 260\nwait 0.5\n";
    std::vector<Play> plays = playBothWays(script);
    if (plays.empty())
        GTEST_SKIP() << "no headless GL here (or VE_DRAWING=off): nothing is drawn either way";
    // Kept beyond the loop so that the two plays' pictures can also be compared with each other.
    std::vector<std::optional<ve::Image>> pressed;
    for (const Play& play : plays) {
        auto before = ve::Image::decodePngFile(play.shots + "/before.png");
        pressed.push_back(ve::Image::decodePngFile(play.shots + "/pressed.png"));
        ASSERT_TRUE(before && pressed.back()) << play.shots;
        // No wait stands between the two shots, so no frame runs and an animation cannot account
        // for a difference: it has to come from the press.
        EXPECT_FALSE(before->pixels == pressed.back()->pixels)
            << play.shots << ": the press is not in the shot";
    }
    EXPECT_TRUE(pressed[0]->pixels == pressed[1]->pixels);
}

// Headless, the GL context waits for the first frame or read-back that needs it: a play with
// no screenshot draws nothing and has no context current, though the spa's face is painted
// into a render texture on the way (which starts preparing one on a worker, for a read-back
// that may follow); the first screenshot takes it.
TEST_F(SessionScript, AHeadlessPlayWithoutScreenshotsMakesNoGLContext) {
    start(/*drawing=*/true);
    if (!session_->output() || !session_->output()->isDrawing())
        GTEST_SKIP() << "drawing is off here (VE_DRAWING=off)";
    const std::string script = readFile(sourceFile("apps/velvet/scripts/to_map.txt")) +
                               "wait 3\ntap 272 167\nwait 1.5\nexpect-scene spa_View\n"
                               "press 203 173\nwait 0.05\nmove 190 440\nwait 0.05\n"
                               "move 330 440\nwait 0.05\nmove 330 480\nrelease 330 480\n"
                               "wait 0.5\n";
    // Read after start(), so the check below covers the frames of the script alone.
    const uint64_t drawnBefore = ve::Director::getInstance()->getDrawnFrames();
    Result r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(session_->output()->isContextMade());
    // Prepared ahead but not taken: painting into the render texture began the work, and nothing
    // has needed the result yet.
    EXPECT_TRUE(session_->output()->isContextAhead());
    EXPECT_EQ(ve::GLSurface::current(), nullptr);
    EXPECT_EQ(ve::Director::getInstance()->getDrawnFrames(), drawnBefore);

    const std::string shot = folder_ + "spa.png";
    r = run("screenshot " + shot + "\n");
    // Making the context is first tried by this screenshot, so this is the earliest point at which
    // a missing headless GL can show.
    if (!session_->output()->isDrawing())
        GTEST_SKIP() << "no headless GL here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(session_->output()->isContextMade());
    // Once the context has been taken, it no longer counts as one prepared ahead.
    EXPECT_FALSE(session_->output()->isContextAhead());
    EXPECT_NE(ve::GLSurface::current(), nullptr);
    EXPECT_TRUE(ve::readPngSize(shot).has_value());
}

// The photo is read back from its render texture: the same pixels whether the context was made
// at the start (by a screenshot) or by the photo's own read-back, after a play that drew nothing.
TEST_F(SessionScript, ThePhotoIsTheSameWhenItsReadBackMakesTheContext) {
    // Every phase open from the start, so the map offers the photo shoot.
    const std::string toPhoto =
        "set Which_Phase_Done_2 int 1\nset Which_Phase_Done_3 int 1\n"
        "set Which_Phase_Done_4 int 1\nset Which_Phase_Done_5 int 1\n" +
        readFile(sourceFile("apps/velvet/scripts/to_map.txt")) +
        "wait 2.6\ntap 525 824\nwait 1.5\nexpect-scene Photo_shoot\n"
        "tap 566 84\nwait 0.7\n";
    std::vector<std::optional<ve::Image>> photos;
    // The first round takes a screenshot before anything else and so makes the context early. The
    // second leaves it to the photo's read-back.
    for (bool contextFirst : {true, false}) {
        std::error_code ec;
        fs::remove_all(folder_ + "data", ec);
        start(/*drawing=*/true);
        if (!session_->output() || !session_->output()->isDrawing())
            GTEST_SKIP() << "drawing is off here (VE_DRAWING=off)";
        // The parentheses keep the choice apart from the script: without them toPhoto would be
        // appended to the empty alternative only.
        Result r = run((contextFirst ? "screenshot " + folder_ + "first.png\n" : "") + toPhoto);
        ASSERT_EQ(r.status, 0) << r.err;
        if (!session_->output()->isDrawing())
            GTEST_SKIP() << "no headless GL here: " << r.err;
        // Checked just before the camera is tapped. In the second round a context that already
        // existed here would mean that the read-back is not what makes it, and the comparison
        // would prove nothing.
        EXPECT_EQ(session_->output()->isContextMade(), contextFirst);
        r = run("tap 459 84\nwait 1.1\n");  // the camera
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(session_->output()->isContextMade());
        // Decoded now, because the photo lies in the data folder that the next round removes.
        photos.push_back(ve::Image::decodePngFile(folder_ + "data/Drawing_Photo_1.png"));
        ASSERT_TRUE(photos.back()) << "the photo was saved";
        session_.reset();
    }
    size_t shown = 0;
    // Steps through the fourth byte of each four-byte pixel, taken as its alpha, and counts those
    // that are not zero.
    for (size_t i = 3; i < photos[0]->pixels.size(); i += 4)
        shown += photos[0]->pixels[i] != 0;
    // The size is in bytes, four to a pixel, so an eighth of it is half the pixels: 100 pixels are
    // 400 bytes and more than 50 must be visible. Two blank photos would be equal too, and this
    // rules them out.
    EXPECT_GT(shown, photos[0]->pixels.size() / 8) << "the photo shows the scene";
    EXPECT_TRUE(photos[0]->pixels == photos[1]->pixels) << "the photos differ";
}

}  // namespace
