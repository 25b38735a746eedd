// The audio engine: background music and sound effects over a backend chosen at first use
// (SDL2_mixer when an audio device opens, else the silent recording backend), the rules for
// pausing (the game's own pauses versus the app going to the background), missing sounds, and
// the log of every call.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioRecord.h"

namespace ve {

class RecordingAudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Music. File names are looked up through FileUtils' search paths. A missing or
    // undecodable file logs "missing asset NAME" (once per name), stops the current music and
    // plays nothing. Playing starts the file from its beginning, even when it already plays.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    // The game's own pause and resume. Resuming only undoes the game's pause: music paused
    // for the background stays paused until enterForeground().
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music plays and is paused neither by the game nor for the background.
    bool isBackgroundMusicPlaying();
    // Clamped to [0, 1]; applies to the music playing now.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    // Effects. Returns the id of the started effect, 0 when nothing plays (missing or
    // undecodable file, logged as for music). PITCH: 1 as recorded (clamped to [0.25, 4]),
    // PAN: -1 left to 1 right, GAIN: [0, 1] times the effects volume. When all channels are
    // busy the oldest effect is stopped.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // True while the effect plays and is paused neither by the game nor for the background.
    bool isEffectPlaying(unsigned id);
    // Clamped to [0, 1]; applies to the effects playing now (each keeps its gain).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    void preloadBackgroundMusic(const std::string& file);
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // The app goes to the background: pause the music and every effect that is audible.
    // enterForeground() resumes exactly those, so what the game had paused stays paused.
    // Sounds started in the background start paused and play on the return.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const;

    // Stops everything and closes the backend; the next call opens one again. Volumes go back
    // to 1, the call log and the backend choice are kept.
    void end();

    // Backend choice: the recording backend always (also forced by the environment variable
    // VE_AUDIO=record), or automatic (the default). Takes effect now, ending the current one.
    void useRecordingBackend(bool always = true);
    // "sdl" or "recording"; opens the backend when none is open yet.
    const char* backendName();
    // The recording backend in use, or null.
    const RecordingAudioBackend* recordingBackend();
    // The backend channel that plays effect ID, or -1 (tests look at the backend with it).
    int channelOfEffect(unsigned id);

    // The call log, kept whatever the backend (the newest kMaxRecords calls). Calls for a file
    // that is missing or undecodable are not kept: nothing was played.
    std::vector<AudioRecord> records() const;
    // The records since the last take (or clear), which are then dropped.
    std::vector<AudioRecord> takeRecords();
    void clearRecords();
    static constexpr size_t kMaxRecords = 4096;

private:
    struct Channel {
        unsigned id = 0;  // 0: free
        uint64_t order = 0;
        float gain = 1.0f;
        bool pausedByGame = false;
        bool pausedForBackground = false;
    };

    AudioEngine() = default;
    AudioBackend& backend();
    void record(AudioRecord::Call call, const std::string& file = {}, unsigned id = 0,
                bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    // Full path of FILE, or empty after reporting it missing.
    std::string resolve(const std::string& file);
    void reportUndecodable(const std::string& file, const std::string& path);
    AudioBackend* current() { return backend_.get(); }
    void endNow();
    // The channel index playing effect ID, or -1.
    int findEffect(unsigned id);
    void refreshMusic();
    void pauseEffectAt(int index);
    void resumeEffectAt(int index);

    mutable std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    bool forceRecording_ = false;

    bool musicActive_ = false;
    bool musicPausedByGame_ = false;
    bool musicPausedForBackground_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool inBackground_ = false;
    std::vector<Channel> channels_;
    unsigned nextId_ = 1;
    uint64_t nextOrder_ = 1;
    std::set<std::string> undecodable_;  // full paths

    std::vector<AudioRecord> records_;
};

}  // namespace ve
