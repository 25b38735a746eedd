// The browser's audio backend: Web Audio, the browser decoding the files (mp3) read from the
// page's file system. One music stream and a fixed set of effect channels, as the desktop's.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace ve {

class WebAudioBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    // Null (and WHY) when the page has no Web Audio.
    static std::unique_ptr<WebAudioBackend> open(std::string& why);
    ~WebAudioBackend() override;
    const char* name() const override { return "webaudio"; }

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
    WebAudioBackend() = default;
};

}  // namespace ve
