// What an audio backend does for the audio engine: decode and play one music stream and a fixed
// set of effect channels. The engine owns every rule (ids, pausing, volumes, missing files);
// a backend only carries out primitive operations on full paths.
#pragma once

#include <string>

namespace ve {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Decodes (and keeps) the music at PATH; false when it cannot be decoded.
    virtual bool loadMusic(const std::string& path) = 0;
    // Starts PATH (loaded first when needed) from its beginning, replacing any music.
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // True once started music has ended by itself (an unlooped stream ran out).
    virtual bool musicEnded() = 0;

    virtual int channelCount() const = 0;
    // Decodes (and keeps) the effect at PATH; false when it cannot be decoded.
    virtual bool loadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts PATH on CHANNEL (stopping what it played). PITCH > 0 (1 = as recorded), PAN in
    // [-1, 1], VOLUME in [0, 1].
    virtual bool playEffect(int channel, const std::string& path, bool loop, float pitch, float pan,
                            float volume) = 0;
    virtual void stopChannel(int channel) = 0;
    virtual void pauseChannel(int channel) = 0;
    virtual void resumeChannel(int channel) = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    // True while the channel plays or is paused; false once its sound ended or was stopped.
    virtual bool channelBusy(int channel) = 0;
};

}  // namespace ve
