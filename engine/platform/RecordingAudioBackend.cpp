// The silent backend: header sniffing for "decoding", and the state a real mixer would hold.
#include "engine/platform/RecordingAudioBackend.h"

#include <cstring>
#include <fstream>

namespace ve {

// Keeps the playback state of one music track and a fixed set of channels without producing sound.
// Load and play calls first go through decodable(), which sniffs a file's header once and caches
// the verdict in decoded_, shared by music and effects. A play call that passes then overwrites
// the track's or channel's state, path and volume; one that fails leaves them as they were. Pause,
// resume and stop only move the state, which the accessors read back.
RecordingAudioBackend::RecordingAudioBackend() : channels_(kChannels) {}

bool RecordingAudioBackend::looksLikeSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[12] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing or short file leaves n below 12, and is() then rejects any magic that reaches past
    // the bytes read.
    std::streamsize n = in.gcount();
    auto is = [&](size_t at, const char* magic) {
        size_t len = std::strlen(magic);
        return static_cast<size_t>(n) >= at + len && std::memcmp(h + at, magic, len) == 0;
    };
    if (is(0, "ID3"))
        return true;  // MP3 with an ID3v2 tag
    // The first 11 bits must all be set: ff fb passes since fb & e0 is e0, while ff d8 fails since
    // d8 & e0 is c0.
    if (n >= 2 && h[0] == 0xff && (h[1] & 0xe0) == 0xe0)
        return true;  // MPEG audio frame
    if (is(0, "RIFF") && is(8, "WAVE"))
        return true;
    if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC")))
        return true;
    return is(0, "OggS") || is(0, "fLaC");
}

bool RecordingAudioBackend::decodable(const std::string& path) {
    auto it = decoded_.find(path);
    if (it != decoded_.end())
        return it->second;
    // Failures are cached too, so a file that appears or changes later is not looked at again
    // until its entry is erased.
    bool ok = looksLikeSound(path);
    decoded_.emplace(path, ok);
    return ok;
}

bool RecordingAudioBackend::isLoaded(const std::string& path) const {
    auto it = decoded_.find(path);
    return it != decoded_.end() && it->second;
}

bool RecordingAudioBackend::loadMusic(const std::string& path) {
    return decodable(path);
}

bool RecordingAudioBackend::playMusic(const std::string& path, bool, float volume) {
    if (!decodable(path))
        return false;
    musicState_ = State::Playing;
    musicPath_ = path;
    musicVolume_ = volume;
    return true;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    musicState_ = State::Stopped;
    // musicPath_ itself stays set after a stop, so it still names the last track played.
    if (releaseData)
        decoded_.erase(musicPath_);
}

void RecordingAudioBackend::pauseMusic() {
    // Only a playing track can pause, so a later resume cannot restart one that was stopped.
    if (musicState_ == State::Playing)
        musicState_ = State::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    if (musicState_ == State::Paused)
        musicState_ = State::Playing;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
}

bool RecordingAudioBackend::loadEffect(const std::string& path) {
    return decodable(path);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    // Paused channels holding this path stop as well; their path and volume remain readable.
    for (Channel& c : channels_) {
        if (c.path == path)
            c.state = State::Stopped;
    }
    decoded_.erase(path);
}

bool RecordingAudioBackend::playEffect(int channel, const std::string& path, bool, float, float,
                                       float volume) {
    if (!decodable(path))
        return false;
    // at() throws std::out_of_range for a channel outside 0 to 31; a negative number becomes a
    // huge index in the cast.
    Channel& c = channels_.at(static_cast<size_t>(channel));
    c.state = State::Playing;
    c.path = path;
    c.volume = volume;
    return true;
}

void RecordingAudioBackend::stopChannel(int channel) {
    channels_.at(static_cast<size_t>(channel)).state = State::Stopped;
}

void RecordingAudioBackend::pauseChannel(int channel) {
    Channel& c = channels_.at(static_cast<size_t>(channel));
    if (c.state == State::Playing)
        c.state = State::Paused;
}

void RecordingAudioBackend::resumeChannel(int channel) {
    Channel& c = channels_.at(static_cast<size_t>(channel));
    if (c.state == State::Paused)
        c.state = State::Playing;
}

void RecordingAudioBackend::setChannelVolume(int channel, float volume) {
    channels_.at(static_cast<size_t>(channel)).volume = volume;
}

bool RecordingAudioBackend::channelBusy(int channel) {
    // A paused channel still counts as busy.
    return channels_.at(static_cast<size_t>(channel)).state != State::Stopped;
}

RecordingAudioBackend::State RecordingAudioBackend::channelState(int channel) const {
    return channels_.at(static_cast<size_t>(channel)).state;
}

const std::string& RecordingAudioBackend::channelPath(int channel) const {
    return channels_.at(static_cast<size_t>(channel)).path;
}

float RecordingAudioBackend::channelVolume(int channel) const {
    return channels_.at(static_cast<size_t>(channel)).volume;
}

}  // namespace ve
