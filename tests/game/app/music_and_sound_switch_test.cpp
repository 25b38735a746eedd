// The shared music-and-sound switch: both flags and volumes follow it, and a process killed
// part-way through saving the pair leaves "isMusicOn" and "isSoundOn" equal on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/services/GameAudio.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

TEST(MusicAndSoundSwitch, TurnsBothFlagsVolumesAndSavedKeysOffAndOnAgain) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    EXPECT_FALSE(GameAudio::toggleMusicAndSound());
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 0.0f);
    EXPECT_FALSE(h.store().getBoolForKey("isMusicOn", true));
    EXPECT_FALSE(h.store().getBoolForKey("isSoundOn", true));

    EXPECT_TRUE(GameAudio::toggleMusicAndSound());
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_FLOAT_EQ(GameAudio::getMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(GameAudio::getEffectsVolume(), 1.0f);
    EXPECT_TRUE(h.relaunch());
    EXPECT_TRUE(h.store().getBoolForKey("isMusicOn"));
    EXPECT_TRUE(h.store().getBoolForKey("isSoundOn"));
}

// Switches sound off in a child process killed after `writes` keys of the pair (0: not
// killed), and returns the two saved values as "music,sound".
std::string switchedOffAndKilled(const std::string& path, int writes) {
    pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ve::KeyValueStore store;
        if (!store.open(path))
            _exit(3);
        store.setBoolForKey("isMusicOn", true);
        store.setBoolForKey("isSoundOn", true);
        if (!store.flush())
            _exit(3);
        int n = 0;
        GameAudio::setMusicAndSound(false, store, [&](const std::string&) {
            if (++n == writes)
                raise(SIGKILL);
        });
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "wait failed";
    if (writes > 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return "not killed";
    ve::KeyValueStore after;
    if (!after.open(path))
        return "store unreadable";
    auto text = [&](const char* key) { return after.getBoolForKey(key) ? "on" : "off"; };
    return std::string(text("isMusicOn")) + "," + text("isSoundOn");
}

TEST(MusicAndSoundSwitch, AKillWhileSavingKeepsBothOrNeither) {
    // Even a kill after the second key must leave the old pair, so nothing may reach the disk
    // between the two keys.
    for (int writes : {1, 2}) {
        GameHarness h;
        EXPECT_EQ(switchedOffAndKilled(h.storePath(), writes), "on,on")
            << "killed after " << writes << " of the two keys";
    }
    // Without this unkilled run, a switch that never saved would also give "on,on".
    GameHarness h;
    EXPECT_EQ(switchedOffAndKilled(h.storePath(), 0), "off,off");
}

}  // namespace
