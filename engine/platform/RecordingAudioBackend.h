// The audio backend of headless runs and tests: plays nothing, but keeps the state a real
// backend would have (what plays, what is paused, at which volume) so tests can check it.
// A file counts as decodable when it starts like an MP3, WAV, Ogg, FLAC or AIFF file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace ve {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class State { Stopped, Playing, Paused };
    static constexpr int kChannels = 32;

    RecordingAudioBackend();
    const char* name() const override { return "recording"; }

    bool loadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool musicEnded() override { return false; }  // nothing ends without a clock

    int channelCount() const override { return kChannels; }
    bool loadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playEffect(int channel, const std::string& path, bool loop, float pitch, float pan,
                    float volume) override;
    void stopChannel(int channel) override;
    void pauseChannel(int channel) override;
    void resumeChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    bool channelBusy(int channel) override;

    // What a listener would hear.
    State musicState() const { return musicState_; }
    const std::string& musicPath() const { return musicPath_; }
    float musicVolume() const { return musicVolume_; }
    State channelState(int channel) const;
    const std::string& channelPath(int channel) const;
    float channelVolume(int channel) const;
    // Files decoded so far (preloaded or played), by full path.
    bool isLoaded(const std::string& path) const;

    // True when the file starts like a sound file of a known format.
    static bool looksLikeSound(const std::string& path);

private:
    struct Channel {
        State state = State::Stopped;
        std::string path;
        float volume = 1.0f;
    };
    bool decodable(const std::string& path);

    std::map<std::string, bool> decoded_;  // path -> decodable
    State musicState_ = State::Stopped;
    std::string musicPath_;
    float musicVolume_ = 1.0f;
    std::vector<Channel> channels_;
};

}  // namespace ve
