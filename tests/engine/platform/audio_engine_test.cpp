// The audio engine: the call log, missing and undecodable sounds, effect ids and channels,
// volumes, the pause rules (the game's own pauses against the background), backend choice and
// real playback through SDL2_mixer on SDL's dummy device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/engine/platform/TestHelpers.h"
#include "tests/engine/platform/ToneMp3.h"

namespace ve {
namespace {

using test::LogRecorder;
using test::ScratchDir;
using Call = AudioRecord::Call;
using State = RecordingAudioBackend::State;

// Writes the bytes in binary mode, so none are translated, and replaces a file of the same name.
// The stream closes on return, which means the engine can open the finished file straight away.
void writeBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// 0.1 s of a 660 Hz tone, 16-bit mono at 22050 Hz.
std::string waveFile() {
    // 2205 frames at 22050 frames a second last 0.1 s, and at two bytes a frame they take 4410
    // data bytes.
    const uint32_t rate = 22050, frames = 2205, dataBytes = frames * 2;
    std::string w;
    // Appends a number with its lowest byte first, as WAVE files require on any host: 22050 is
    // 0x5622 and becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(static_cast<char>(v));
        w.push_back(static_cast<char>(v >> 8));
    };
    w += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then the samples. Here that is 36 + 4410 = 4446.
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16);
    // Format tag 1 is uncompressed PCM; the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, which must agree with the rate and the frame size: 22050 * 2 = 44100. The
    // next two fields are bytes per frame and bits per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // The sine swings between -8000 and 8000, well inside 16 bits. The cast to int16_t comes
        // first because converting a negative floating-point value straight to an unsigned type is
        // undefined in C++.
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(8000 * std::sin(i * 660.0 * 6.2832 / rate))));
    }
    return w;
}

// The engine is one object shared by all tests in the process, so the fixture puts it into a known
// state before each test and leaves it on the recording backend afterwards. The folder and the log
// recorder are new for each test.
class AudioEngineTest : public ::testing::Test {
protected:
    // The search path is narrowed to the scratch folder, so a sound name can only resolve to a
    // file written here. Records and log lines are cleared last, which drops whatever the
    // preparation itself produced.
    void SetUp() override {
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({dir.path()});
        writeBytes(dir.file("tone.mp3"), test::kToneMp3, sizeof test::kToneMp3);
        std::string wav = waveFile();
        writeBytes(dir.file("tap button.wav"), wav.data(), wav.size());
        writeBytes(dir.file("broken.mp3"), "this is no sound\n", 17);
        // Missing files are logged once per name, so the names reported by an earlier test must be
        // forgotten for this test to see its own report.
        Log::resetMissingAssets();
        audio().useRecordingBackend(true);
        audio().clearRecords();
        log.clear();
    }
    // Runs before the members are destroyed, so the search path no longer names the scratch folder
    // when that folder is deleted.
    void TearDown() override {
        audio().end();
        audio().useRecordingBackend(true);
        FileUtils::instance().setSearchPaths(savedPaths_);
        Log::resetMissingAssets();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Valid only while the recording backend is in use: with SDL active, recordingBackend() is
    // null and this would dereference it. effectState() has the same precondition for an effect
    // that holds a channel.
    const RecordingAudioBackend& backend() { return *audio().recordingBackend(); }
    // Goes from effect id to channel to state. An id that no longer owns a channel gives a
    // negative number and counts as stopped, so the backend is never asked about a channel that
    // does not exist.
    State effectState(unsigned id) {
        int channel = audio().channelOfEffect(id);
        return channel < 0 ? State::Stopped : backend().channelState(channel);
    }
    // Picks the records that start a sound and turns them into text, leaving out pauses, stops and
    // volume changes. It only reads the records, whereas takeRecords() also empties them.
    std::vector<std::string> started() {
        std::vector<std::string> out;
        for (const AudioRecord& r : audio().records()) {
            if (r.startsSound())
                out.push_back(r.describe());
        }
        return out;
    }

    // Members are destroyed in reverse order, so the log recorder detaches from the log before the
    // folder goes away.
    ScratchDir dir;
    LogRecorder log;

private:
    std::vector<std::string> savedPaths_;
};

TEST_F(AudioEngineTest, LogKeepsEveryCallWithItsParametersAndTheVolumesInForce) {
    audio().setBackgroundMusicVolume(0.6f);
    audio().playBackgroundMusic("tone.mp3", true);
    audio().setEffectsVolume(0.5f);
    unsigned id = audio().playEffect("tap button.wav", false, 1.5f, -0.5f, 0.8f);
    audio().pauseBackgroundMusic();
    audio().stopEffect(id);

    auto r = audio().takeRecords();
    // One record for each of the six calls above, in call order. The assertion stops the test here
    // if the count differs, because the indexes below rely on it.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].call, Call::MusicVolume);
    EXPECT_EQ(r[1].call, Call::PlayMusic);
    EXPECT_EQ(r[1].file, "tone.mp3");
    EXPECT_TRUE(r[1].loop);
    EXPECT_FLOAT_EQ(r[1].musicVolume, 0.6f);
    // The music started before setEffectsVolume(0.5f), so its record still shows the effects
    // volume of that moment, 1.0.
    EXPECT_FLOAT_EQ(r[1].effectsVolume, 1.0f);
    EXPECT_EQ(r[3].call, Call::PlayEffect);
    EXPECT_EQ(r[3].file, "tap button.wav");
    EXPECT_EQ(r[3].id, id);
    EXPECT_FALSE(r[3].loop);
    EXPECT_FLOAT_EQ(r[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(r[3].pan, -0.5f);
    EXPECT_FLOAT_EQ(r[3].gain, 0.8f);
    EXPECT_FLOAT_EQ(r[3].effectsVolume, 0.5f);
    EXPECT_EQ(r[1].describe(), "music tone.mp3 volume=0.6");
    // The text gives the resulting loudness, effects volume times gain: 0.5 * 0.8 = 0.4. Pitch and
    // pan do not appear in it.
    EXPECT_EQ(r[3].describe(), "effect tap button.wav volume=0.4");
    EXPECT_EQ(r[4].describe(), "pause music");
    EXPECT_EQ(r[5].describe(), "stop effect " + std::to_string(id));

    // Taking empties the log; later calls start a new list.
    audio().playEffect("tap button.wav");
    // With the default gain the effects volume of 0.5 comes through unchanged. A single entry
    // shows that the earlier starts left with takeRecords().
    EXPECT_EQ(started(), std::vector<std::string>{"effect tap button.wav volume=0.5"});
    EXPECT_TRUE(log.lines().empty());
}

// Music switched off plays silently; switching it on raises the volume without a restart.
TEST_F(AudioEngineTest, MusicVolumeChangesApplyToTheMusicPlaying) {
    audio().setBackgroundMusicVolume(0.0f);
    audio().playBackgroundMusic("tone.mp3", true);
    EXPECT_EQ(backend().musicState(), State::Playing);
    EXPECT_EQ(backend().musicVolume(), 0.0f);
    audio().setBackgroundMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(backend().musicVolume(), 0.6f);
    // Still one start, described with the volume it had then. A restart at 0.6 would have added a
    // second entry.
    EXPECT_EQ(started(), std::vector<std::string>{"music tone.mp3 volume=0"});
    // A volume above the range is clamped to 1, not rejected.
    audio().setBackgroundMusicVolume(7.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioEngineTest, EffectsVolumeAppliesToPlayingEffectsKeepingTheirGain) {
    unsigned quiet = audio().playEffect("tap button.wav", true, 1.0f, 0.0f, 0.5f);
    unsigned loud = audio().playEffect("tone.mp3", true);
    audio().setEffectsVolume(0.4f);
    // The gain given at the start stays a factor of its own: 0.4 * 0.5 = 0.2 for the quiet effect,
    // and 0.4 * 1 for the one without a gain.
    EXPECT_FLOAT_EQ(backend().channelVolume(audio().channelOfEffect(quiet)), 0.2f);
    EXPECT_FLOAT_EQ(backend().channelVolume(audio().channelOfEffect(loud)), 0.4f);
    audio().setEffectsVolume(-1.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
}

TEST_F(AudioEngineTest, MissingOrUndecodableSoundLogsOnceAndPlaysNothing) {
    for (const char* name : {"no such sound.mp3", "broken.mp3"}) {
        SCOPED_TRACE(name);
        log.clear();
        audio().clearRecords();
        // Good music plays first, so the test can show that a failed request still ends the music
        // before it instead of letting it run on.
        audio().playBackgroundMusic("tone.mp3", true);
        ASSERT_TRUE(audio().isBackgroundMusicPlaying());
        audio().playBackgroundMusic(name, true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_EQ(backend().musicState(), State::Stopped);
        // Id 0 means that nothing was started; real effects never get it, as the next test checks.
        EXPECT_EQ(audio().playEffect(name), 0u);
        EXPECT_EQ(audio().playEffect(name, true), 0u);
        audio().preloadEffect(name);
        audio().preloadBackgroundMusic(name);
        // Five uses of the bad name, two of them preloads, share one log line. An undecodable file
        // is reported in the same words as an absent one.
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"asset: missing asset " + std::string(name)});
        EXPECT_EQ(started(), std::vector<std::string>{"music tone.mp3 volume=1"});
    }
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndTheOldestEffectGivesWayWhenChannelsRunOut) {
    std::vector<unsigned> ids;
    // Looping effects never end by themselves, so every channel is certainly taken when the extra
    // effect asks for one.
    for (int i = 0; i < RecordingAudioBackend::kChannels; ++i) {
        ids.push_back(audio().playEffect("tap button.wav", true));
    }
    std::set<unsigned> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(0u), 0u);
    unsigned extra = audio().playEffect("tone.mp3", true);
    EXPECT_NE(extra, 0u);
    // The extra effect took the channel of ids[0], the first one started; its neighbour ids[1]
    // plays on.
    EXPECT_FALSE(audio().isEffectPlaying(ids[0]));
    EXPECT_TRUE(audio().isEffectPlaying(ids[1]));
    EXPECT_TRUE(audio().isEffectPlaying(extra));

    audio().stopEffect(ids[1]);
    EXPECT_FALSE(audio().isEffectPlaying(ids[1]));
    EXPECT_TRUE(audio().isEffectPlaying(ids[2]));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(extra));
    for (int c = 0; c < RecordingAudioBackend::kChannels; ++c) {
        EXPECT_EQ(backend().channelState(c), State::Stopped);
    }
}

// Pausing for the background resumes only what that pause stopped.
TEST_F(AudioEngineTest, ReturnFromBackgroundResumesOnlyWhatTheBackgroundPaused) {
    audio().playBackgroundMusic("tone.mp3", true);
    unsigned kept = audio().playEffect("tap button.wav", true);
    unsigned pausedByGame = audio().playEffect("tone.mp3", true);
    audio().pauseEffect(pausedByGame);

    audio().enterBackground();
    EXPECT_EQ(backend().musicState(), State::Paused);
    EXPECT_EQ(effectState(kept), State::Paused);
    // Both effects look alike to the backend now. Which pause came from the game shows only after
    // the return, so the engine has to remember it separately.
    EXPECT_EQ(effectState(pausedByGame), State::Paused);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().enterForeground();
    EXPECT_EQ(backend().musicState(), State::Playing);
    EXPECT_EQ(effectState(kept), State::Playing);
    EXPECT_EQ(effectState(pausedByGame), State::Paused);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    // Music the game paused on its own stays paused after the return.
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    audio().enterBackground();
    audio().enterForeground();
    EXPECT_EQ(backend().musicState(), State::Paused);
    EXPECT_EQ(effectState(kept), State::Paused);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    // Resuming all effects also lifts the single pause made at the beginning by pauseEffect().
    audio().resumeAllEffects();
    EXPECT_EQ(backend().musicState(), State::Playing);
    EXPECT_EQ(effectState(kept), State::Playing);
    EXPECT_EQ(effectState(pausedByGame), State::Playing);
}

// Calls made while in the background take effect only on the return.
TEST_F(AudioEngineTest, CallsInTheBackgroundKeepEverythingSilentUntilTheReturn) {
    audio().playBackgroundMusic("tone.mp3", true);
    audio().pauseBackgroundMusic();
    audio().enterBackground();
    audio().resumeBackgroundMusic();  // the game wants it back, but the app is away
    // The effect gets a real id and channel at once, but the channel is held paused. The local
    // variable hides the fixture's started() within this test.
    unsigned started = audio().playEffect("tap button.wav", true);
    EXPECT_EQ(backend().musicState(), State::Paused);
    EXPECT_EQ(effectState(started), State::Paused);
    EXPECT_FALSE(audio().isEffectPlaying(started));
    audio().enterForeground();
    EXPECT_EQ(backend().musicState(), State::Playing);
    EXPECT_EQ(effectState(started), State::Playing);

    audio().enterBackground();
    audio().playBackgroundMusic("tone.mp3", false);
    EXPECT_EQ(backend().musicState(), State::Paused);
    audio().enterBackground();  // a second notice changes nothing
    // One return is enough after two notices, so background entries are not counted.
    audio().enterForeground();
    EXPECT_EQ(backend().musicState(), State::Playing);
}

TEST_F(AudioEngineTest, PlainPauseAndResumeOnlyUndoEachOther) {
    audio().resumeBackgroundMusic();  // nothing to resume: nothing starts
    EXPECT_EQ(backend().musicState(), State::Stopped);
    audio().playBackgroundMusic("tone.mp3", true);
    audio().resumeBackgroundMusic();  // not paused: still playing
    EXPECT_EQ(backend().musicState(), State::Playing);
    audio().pauseBackgroundMusic();
    audio().pauseBackgroundMusic();
    EXPECT_EQ(backend().musicState(), State::Paused);
    // One resume undoes both pauses: a pause is a state, not a counter.
    audio().resumeBackgroundMusic();
    EXPECT_EQ(backend().musicState(), State::Playing);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    audio().stopBackgroundMusic();
    audio().resumeBackgroundMusic();  // a stopped stream does not come back
    EXPECT_EQ(backend().musicState(), State::Stopped);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    audio().playBackgroundMusic("tone.mp3", true);  // a new start is not paused
    EXPECT_EQ(backend().musicState(), State::Playing);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, because the text getenv() points to may not
    // survive setenv(). A null value removes the variable. Only the name's pointer is kept, so the
    // name must outlive this object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_.empty()) {
            ::unsetenv(name_);
        } else {
            ::setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

TEST_F(AudioEngineTest, BackendIsChosenAtFirstUseAndFallsBackWithOneLogLine) {
    {
        // SDL is asked for a driver it does not have, and VE_AUDIO is removed so that the
        // environment of the test run cannot select the recording backend by itself.
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        ScopedEnv mode("VE_AUDIO", nullptr);
        audio().useRecordingBackend(false);
        EXPECT_TRUE(log.lines().empty());  // nothing opens before it is needed
        EXPECT_STREQ(audio().backendName(), "recording");
        audio().playEffect("tap button.wav");
        // Asking for the name opened the backend and logged the fallback; the effect played
        // afterwards adds no second line.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.matching("using the recording backend").size(), 1u);
    }
    {
        // The dummy driver is requested here, so the recording backend can only come from
        // VE_AUDIO. That is a choice and not a fallback, hence no log line.
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        ScopedEnv mode("VE_AUDIO", "record");
        log.clear();
        audio().useRecordingBackend(false);
        EXPECT_STREQ(audio().backendName(), "recording");
        EXPECT_TRUE(log.lines().empty());
    }
}

// Real playback on SDL's dummy device, which consumes the mixed sound like a sound card.
TEST_F(AudioEngineTest, SdlBackendDecodesMp3AndFollowsThePauseRules) {
    // Both variables must be in place before the backend's first use, which here is the
    // backendName() call.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ScopedEnv mode("VE_AUDIO", nullptr);
    audio().useRecordingBackend(false);
    if (std::string(audio().backendName()) != "sdl")
        GTEST_SKIP() << "no SDL dummy audio";
    // There is no recording backend to ask now, so the checks below query SDL_mixer directly
    // instead of going through backend().
    EXPECT_EQ(audio().recordingBackend(), nullptr);

    audio().preloadBackgroundMusic("tone.mp3");
    audio().playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio().pauseBackgroundMusic();
    audio().enterBackground();
    audio().enterForeground();
    // Mix_PlayingMusic() also returns 1 for paused music, so only this call can show that the
    // game's pause survived the trip to the background.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio().resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio().enterBackground();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio().enterForeground();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    audio().preloadEffect("tone.mp3");
    unsigned mp3 = audio().playEffect("tone.mp3", true, 2.0f, 0.5f, 0.5f);
    unsigned wav = audio().playEffect("tap button.wav", true, 0.5f, -1.0f);
    ASSERT_NE(mp3, 0u);
    ASSERT_NE(wav, 0u);
    EXPECT_EQ(Mix_Playing(audio().channelOfEffect(mp3)), 1);
    EXPECT_EQ(Mix_Playing(audio().channelOfEffect(wav)), 1);
    audio().pauseEffect(wav);
    EXPECT_EQ(Mix_Paused(audio().channelOfEffect(wav)), 1);
    audio().setEffectsVolume(0.5f);
    // A volume of -1 makes Mix_Volume() report the current value without changing it.
    EXPECT_EQ(Mix_Volume(audio().channelOfEffect(mp3), -1), 32);  // 0.5 * 0.5 of 128
    // The channel is looked up before the stop, since the id need not lead to a channel
    // afterwards.
    int mp3Channel = audio().channelOfEffect(mp3);
    audio().stopEffect(mp3);
    EXPECT_EQ(Mix_Playing(mp3Channel), 0);

    EXPECT_EQ(audio().playEffect("broken.mp3"), 0u);
    audio().playBackgroundMusic("broken.mp3");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The effect and the music both failed on the same name, which gives one line.
    EXPECT_EQ(log.matching("missing asset").size(), 1u);
    // Starts are recorded with the SDL backend too. The first effect shows its gain of 0.5 at the
    // full effects volume in force then, and the failed starts are absent.
    EXPECT_EQ(started(),
              (std::vector<std::string>{"music tone.mp3 volume=1", "effect tone.mp3 volume=0.5",
                                        "effect tap button.wav volume=1"}));
}

}  // namespace
}  // namespace ve
