// The audio backend that plays through SDL2_mixer: one music stream (MP3, Ogg, WAV...) and
// 32 effect channels with volume, pan and a pitch made by resampling the decoded effect.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ve {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Opens SDL's audio subsystem and an output device; null (and WHY) when there is none.
    static std::unique_ptr<SdlAudioBackend> open(std::string& why);
    ~SdlAudioBackend() override;
    const char* name() const override { return "sdl"; }

    bool loadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool musicEnded() override;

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

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    // A copy of CHUNK played PITCH times faster, owned by CHANNEL until it plays something else.
    Mix_Chunk* pitched(int channel, Mix_Chunk* chunk, float pitch);
    void releasePitched(int channel);

    struct Pitched {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> samples;
    };
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::string musicPath_;
    bool musicStarted_ = false;
    std::vector<Pitched> pitched_ = std::vector<Pitched>(kChannels);
    int frequency_ = 0;
    int outChannels_ = 0;
    bool sixteenBit_ = false;
};

}  // namespace ve
