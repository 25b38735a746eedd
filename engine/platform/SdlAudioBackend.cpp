// SDL2_mixer playback: device opening, decoded-file caches, channel volume and panning, and
// pitch by linear resampling of 16-bit samples.
#include "engine/platform/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(VE_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace ve {
namespace {

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#if defined(VE_HAVE_ALSA)
// ALSA's own complaints (a machine without a sound card prints a dozen lines while SDL probes
// it) go to our log at debug level instead of raw to stderr; SDL's error says what matters.
void alsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (err != 0) {
        Log::printf(LogLevel::Debug, "alsa", "%s:%d:(%s) %s: %s", file, line, function, message,
                    snd_strerror(err));
    } else {
        Log::printf(LogLevel::Debug, "alsa", "%s:%d:(%s) %s", file, line, function, message);
    }
}
#endif

void routeAlsaErrorsToTheLog() {
#if defined(VE_HAVE_ALSA)
    snd_lib_error_set_handler(&alsaError);
#endif
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& why) {
    routeAlsaErrorsToTheLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Decoders load on demand; MP3 and Ogg are the formats the art set uses.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    // SDL_mixer marks a paused channel with the tick count, so a pause at tick 0 (within the
    // first millisecond after SDL started) would not hold.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&backend->frequency_, &format, &backend->outChannels_);
    backend->sixteenBit_ = format == AUDIO_S16SYS;
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (int c = 0; c < kChannels; ++c)
        releasePitched(c);
    for (auto& [path, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    for (auto& [path, music] : music_)
        Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::loadMusic(const std::string& path) {
    if (music_.count(path))
        return true;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        return false;
    music_.emplace(path, music);
    return true;
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    if (!loadMusic(path))
        return false;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music_[path], loop ? -1 : 1) != 0)
        return false;
    musicPath_ = path;
    musicStarted_ = true;
    return true;
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    musicStarted_ = false;
    if (releaseData) {
        auto it = music_.find(musicPath_);
        if (it != music_.end()) {
            Mix_FreeMusic(it->second);
            music_.erase(it);
        }
    }
}

void SdlAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

bool SdlAudioBackend::musicEnded() {
    // Paused music still counts as playing for SDL_mixer.
    return musicStarted_ && !Mix_PlayingMusic();
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end())
        return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk)
        chunks_.emplace(path, chunk);
    return chunk;
}

bool SdlAudioBackend::loadEffect(const std::string& path) {
    return chunkFor(path) != nullptr;
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end())
        return;
    // Resampled copies playing on channels own their samples and play on.
    Mix_FreeChunk(it->second);  // halts the channels playing it
    chunks_.erase(it);
}

void SdlAudioBackend::releasePitched(int channel) {
    Pitched& p = pitched_[static_cast<size_t>(channel)];
    if (!p.chunk)
        return;
    Mix_HaltChannel(channel);
    Mix_FreeChunk(p.chunk);  // made by Mix_QuickLoad_RAW: frees the header, not the samples
    p.chunk = nullptr;
    p.samples.clear();
    p.samples.shrink_to_fit();
}

Mix_Chunk* SdlAudioBackend::pitched(int channel, Mix_Chunk* chunk, float pitch) {
    if (!sixteenBit_ || outChannels_ <= 0)
        return chunk;  // no resampling for other formats
    size_t frameBytes = 2 * static_cast<size_t>(outChannels_);
    size_t frames = chunk->alen / frameBytes;
    size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames < 1)
        return chunk;
    Pitched& p = pitched_[static_cast<size_t>(channel)];
    p.samples.resize(outFrames * frameBytes);
    const auto* in = reinterpret_cast<const int16_t*>(chunk->abuf);
    auto* out = reinterpret_cast<int16_t*>(p.samples.data());
    size_t ch = static_cast<size_t>(outChannels_);
    for (size_t j = 0; j < outFrames; ++j) {
        double at = static_cast<double>(j) * pitch;
        size_t i = std::min(static_cast<size_t>(at), frames - 2);
        double t = std::min(at - static_cast<double>(i), 1.0);
        for (size_t k = 0; k < ch; ++k) {
            double a = in[i * ch + k], b = in[(i + 1) * ch + k];
            out[j * ch + k] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    p.chunk = Mix_QuickLoad_RAW(p.samples.data(), static_cast<Uint32>(p.samples.size()));
    return p.chunk ? p.chunk : chunk;
}

bool SdlAudioBackend::playEffect(int channel, const std::string& path, bool loop, float pitch,
                                 float pan, float volume) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk)
        return false;
    Mix_HaltChannel(channel);
    releasePitched(channel);
    if (std::fabs(pitch - 1.0f) > 1e-3f)
        chunk = pitched(channel, chunk, pitch);
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, mixVolume(volume));
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) == channel;
}

void SdlAudioBackend::stopChannel(int channel) {
    Mix_HaltChannel(channel);
    releasePitched(channel);
}

void SdlAudioBackend::pauseChannel(int channel) {
    Mix_Pause(channel);
}
void SdlAudioBackend::resumeChannel(int channel) {
    Mix_Resume(channel);
}
void SdlAudioBackend::setChannelVolume(int channel, float volume) {
    Mix_Volume(channel, mixVolume(volume));
}

bool SdlAudioBackend::channelBusy(int channel) {
    // A paused channel still counts as playing for SDL_mixer (and its paused flag outlives a
    // halt, so it is not asked).
    return Mix_Playing(channel) != 0;
}

}  // namespace ve
