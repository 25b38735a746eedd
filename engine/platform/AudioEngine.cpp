// Audio engine rules over the backends: backend choice, the two kinds of pause, effect ids and
// channels, volumes, missing sounds and the call log.
#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/RecordingAudioBackend.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebAudioBackend.h"
#else
#include "engine/platform/SdlAudioBackend.h"
#endif

namespace ve {
namespace {

// Applies the playback rules and drives a backend that is opened on first need. Public methods
// that touch engine state take mutex_ and then call the private helpers, which expect it to be
// held and must not lock it again, since the mutex is not recursive. Play calls resolve a file
// name, skip paths known to be undecodable, start the sound and log it. Music and each effect
// channel carry two separate pause flags, one for the game and one for the background, and sound
// is heard only when both are clear. Natural endings are not signalled: they are noticed when a
// later call asks the backend.
constexpr const char* kTag = "audio";

float clamp01(float v) {
    // NaN needs its own case because std::clamp would return it unchanged; 1.5 becomes 1 and -0.2
    // becomes 0.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

// ---- backend ----

AudioBackend& AudioEngine::backend() {
    // Opens the backend once and reuses it until endNow() drops it. Methods that need not open one
    // use current() instead, which may be null.
    if (!backend_) {
        const char* env = std::getenv("VE_AUDIO");
        if (forceRecording_ || (env && std::strcmp(env, "record") == 0)) {
            backend_ = std::make_unique<RecordingAudioBackend>();
        } else {
            std::string why;
#ifdef __EMSCRIPTEN__
            backend_ = WebAudioBackend::open(why);
#else
            backend_ = SdlAudioBackend::open(why);
#endif
            // A failed open falls back to the recording backend, so callers can use the returned
            // reference without a check.
            if (!backend_) {
                VE_LOGW(kTag, "no audio device (%s); using the recording backend", why.c_str());
                backend_ = std::make_unique<RecordingAudioBackend>();
            }
        }
        // An index into channels_ is also the backend's channel number, so the table must have
        // exactly the backend's channel count.
        channels_.assign(static_cast<size_t>(backend_->channelCount()), Channel{});
    }
    return *backend_;
}

const char* AudioEngine::backendName() {
    std::lock_guard lock(mutex_);
    return backend().name();
}

const RecordingAudioBackend* AudioEngine::recordingBackend() {
    std::lock_guard lock(mutex_);
    return dynamic_cast<const RecordingAudioBackend*>(&backend());
}

void AudioEngine::useRecordingBackend(bool always) {
    std::lock_guard lock(mutex_);
    // The flag outlives endNow(), so the next call that needs a backend obeys it. Passing false
    // restores the automatic choice, but VE_AUDIO=record still forces recording.
    forceRecording_ = always;
    endNow();
}

void AudioEngine::end() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::End);
    endNow();
}

void AudioEngine::endNow() {
    // Clearing undecodable_ gives failed files another try with the next backend. nextId_ is left
    // running, so an id handed out earlier does not soon match a new effect.
    backend_.reset();
    channels_.clear();
    musicActive_ = musicPausedByGame_ = musicPausedForBackground_ = false;
    inBackground_ = false;
    musicVolume_ = effectsVolume_ = 1.0f;
    undecodable_.clear();
}

// ---- helpers ----

void AudioEngine::record(AudioRecord::Call call, const std::string& file, unsigned id, bool loop,
                         float pitch, float pan, float gain) {
    // Dropping half at once avoids shifting the whole vector on every call when full: at 4096
    // entries the oldest 2048 go, and the push below leaves 2049.
    if (records_.size() >= kMaxRecords) {
        records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    }
    // Stamps the volumes held at this moment, which is why the volume setters call record() after
    // their change.
    records_.push_back(
        AudioRecord{call, file, id, loop, pitch, pan, gain, musicVolume_, effectsVolume_});
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty())
        Log::missingAsset(file);
    return path;
}

void AudioEngine::reportUndecodable(const std::string& file, const std::string& path) {
    // Keyed by full path, so two names for one file share the verdict, and later calls skip
    // decoding it until endNow() clears the set.
    undecodable_.insert(path);
    Log::missingAsset(file);
}

void AudioEngine::refreshMusic() {
    // Forgets music that ran out by itself, together with its pause flags. Call it before trusting
    // musicActive_, or a pause could be applied to music that is already over.
    if (musicActive_ && backend_ && backend_->musicEnded()) {
        musicActive_ = musicPausedByGame_ = musicPausedForBackground_ = false;
    }
}

int AudioEngine::findEffect(unsigned id) {
    // Id 0 marks a free channel, so without this check it would match the first free entry.
    if (id == 0 || !backend_)
        return -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id != id)
            continue;
        // The lookup also cleans up: an effect that has ended is freed here and reported as not
        // found.
        if (!backend_->channelBusy(static_cast<int>(i))) {
            channels_[i] = Channel{};  // it ended by itself
            return -1;
        }
        return static_cast<int>(i);
    }
    return -1;
}

// ---- music ----

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    AudioBackend& b = backend();
    std::string path = resolve(file);
    bool ok = !path.empty() && !undecodable_.count(path);
    if (ok && !b.playMusic(path, loop, musicVolume_)) {
        reportUndecodable(file, path);
        ok = false;
    }
    // New music starts unpaused, so pauses belonging to the previous track must not carry over.
    musicPausedByGame_ = musicPausedForBackground_ = false;
    if (!ok) {
        // A failed request still silences whatever was playing before.
        if (musicActive_)
            b.stopMusic(false);
        musicActive_ = false;
        return;
    }
    musicActive_ = true;
    if (inBackground_) {
        // Music started in the background is paused at once and flagged, so enterForeground()
        // starts it sounding.
        b.pauseMusic();
        musicPausedForBackground_ = true;
    }
    record(AudioRecord::Call::PlayMusic, file, 0, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::StopMusic);
    // Stopping does not open a backend just to stop nothing, though the call is logged either way.
    if (AudioBackend* b = current())
        b->stopMusic(releaseData);
    musicActive_ = musicPausedByGame_ = musicPausedForBackground_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::PauseMusic);
    refreshMusic();
    if (!musicActive_ || musicPausedByGame_)
        return;
    musicPausedByGame_ = true;
    // If the background already holds the music, only the game's flag changes. The backend must
    // not be paused twice, and enterForeground() will see the flag and leave the music paused.
    // current() is non-null here because active music implies an open backend.
    if (!musicPausedForBackground_)
        current()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::ResumeMusic);
    refreshMusic();
    if (!musicActive_ || !musicPausedByGame_)
        return;
    musicPausedByGame_ = false;
    if (inBackground_) {
        // Covers music the game paused before the app left: enterBackground() did not flag it, so
        // the hold passes to the background here instead of sounding now.
        musicPausedForBackground_ = true;  // stays paused; the return resumes it
    } else if (!musicPausedForBackground_) {
        current()->resumeMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard lock(mutex_);
    refreshMusic();
    return musicActive_ && !musicPausedByGame_ && !musicPausedForBackground_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = clamp01(volume);
    // Without a backend the value is just stored, and playBackgroundMusic() passes it along later.
    if (AudioBackend* b = current())
        b->setMusicVolume(musicVolume_);
    record(AudioRecord::Call::MusicVolume);
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::lock_guard lock(mutex_);
    AudioBackend& b = backend();
    std::string path = resolve(file);
    if (!path.empty() && !undecodable_.count(path) && !b.loadMusic(path)) {
        reportUndecodable(file, path);
    }
}

// ---- effects ----

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    std::lock_guard lock(mutex_);
    AudioBackend& b = backend();
    std::string path = resolve(file);
    if (path.empty() || undecodable_.count(path))
        return 0;
    // Loaded before a channel is picked, so a file that cannot be decoded does not cost an older
    // effect its channel.
    if (!b.loadEffect(path)) {
        reportUndecodable(file, path);
        return 0;
    }
    // Infinity and NaN pitches become 1, while a finite 10 becomes 4. For pan only NaN needs
    // replacing, since clamping turns infinities into -1 or 1.
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    gain = clamp01(gain);

    // A free channel, else the one whose effect started first.
    int index = -1;
    for (size_t i = 0; i < channels_.size() && index < 0; ++i) {
        // A channel whose effect ended by itself still has its id, so the backend is asked as
        // well.
        if (channels_[i].id == 0 || !b.channelBusy(static_cast<int>(i))) {
            index = static_cast<int>(i);
        }
    }
    if (index < 0) {
        // order grows with every start, so the smallest value is the earliest effect. Paused
        // effects count as busy and can be the one stopped.
        auto oldest =
            std::min_element(channels_.begin(), channels_.end(),
                             [](const Channel& a, const Channel& c) { return a.order < c.order; });
        index = static_cast<int>(oldest - channels_.begin());
        b.stopChannel(index);
    }
    Channel& c = channels_[static_cast<size_t>(index)];
    // Cleared before starting, so a failed start leaves the channel marked free and without the
    // old effect's pause flags.
    c = Channel{};
    if (!b.playEffect(index, path, loop, pitch, pan, effectsVolume_ * gain)) {
        reportUndecodable(file, path);
        return 0;
    }
    c.id = nextId_++;
    // After the unsigned counter wraps, 0 is skipped because it means "nothing played" to callers
    // and "free" in the table.
    if (nextId_ == 0)
        nextId_ = 1;
    c.order = nextOrder_++;
    // The gain is kept apart from the effects volume so setEffectsVolume() can recompute the
    // product later.
    c.gain = gain;
    if (inBackground_) {
        b.pauseChannel(index);
        c.pausedForBackground = true;
    }
    record(AudioRecord::Call::PlayEffect, file, c.id, loop, pitch, pan, gain);
    return c.id;
}

void AudioEngine::pauseEffectAt(int index) {
    // The index must come from a successful findEffect(), which guarantees a live effect and an
    // open backend. The backend is paused only if the background has not done so already.
    Channel& c = channels_[static_cast<size_t>(index)];
    if (c.pausedByGame)
        return;
    c.pausedByGame = true;
    if (!c.pausedForBackground)
        current()->pauseChannel(index);
}

void AudioEngine::resumeEffectAt(int index) {
    Channel& c = channels_[static_cast<size_t>(index)];
    if (!c.pausedByGame)
        return;
    c.pausedByGame = false;
    // The same handover as for music: in the background the game's pause is replaced by the
    // background's, and the channel stays silent.
    if (inBackground_) {
        c.pausedForBackground = true;  // stays paused; the return resumes it
    } else if (!c.pausedForBackground) {
        current()->resumeChannel(index);
    }
}

void AudioEngine::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::StopEffect, {}, id);
    int index = findEffect(id);
    if (index < 0)
        return;
    current()->stopChannel(index);
    channels_[static_cast<size_t>(index)] = Channel{};
}

void AudioEngine::pauseEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::PauseEffect, {}, id);
    int index = findEffect(id);
    if (index >= 0)
        pauseEffectAt(index);
}

void AudioEngine::resumeEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::ResumeEffect, {}, id);
    int index = findEffect(id);
    if (index >= 0)
        resumeEffectAt(index);
}

void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::StopAllEffects);
    // Ended effects that still hold an id are simply stopped and freed too, so no findEffect() is
    // needed.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id == 0)
            continue;
        current()->stopChannel(static_cast<int>(i));
        channels_[i] = Channel{};
    }
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::PauseAllEffects);
    for (size_t i = 0; i < channels_.size(); ++i) {
        // Free channels have id 0 and yield -1, and ended ones are freed by the lookup, so only
        // live effects get paused.
        if (findEffect(channels_[i].id) >= 0)
            pauseEffectAt(static_cast<int>(i));
    }
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::ResumeAllEffects);
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (findEffect(channels_[i].id) >= 0)
            resumeEffectAt(static_cast<int>(i));
    }
}

bool AudioEngine::isEffectPlaying(unsigned id) {
    std::lock_guard lock(mutex_);
    int index = findEffect(id);
    if (index < 0)
        return false;
    const Channel& c = channels_[static_cast<size_t>(index)];
    return !c.pausedByGame && !c.pausedForBackground;
}

int AudioEngine::channelOfEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    return findEffect(id);
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effectsVolume_ = clamp01(volume);
    if (AudioBackend* b = current()) {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i].id != 0) {
                // Scales each effect by its own gain: with gain 0.5, a new volume of 0.6 gives the
                // channel 0.3. Paused effects are updated as well, so they resume at the new
                // level.
                b->setChannelVolume(static_cast<int>(i), effectsVolume_ * channels_[i].gain);
            }
        }
    }
    record(AudioRecord::Call::EffectsVolume);
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    AudioBackend& b = backend();
    std::string path = resolve(file);
    if (!path.empty() && !undecodable_.count(path) && !b.loadEffect(path)) {
        reportUndecodable(file, path);
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    // Looks the path up directly instead of through resolve(), so unloading an unknown file is not
    // reported as a missing asset.
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (AudioBackend* b = current(); b && !path.empty())
        b->unloadEffect(path);
}

// ---- background ----

void AudioEngine::enterBackground() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::EnterBackground);
    // A repeated call is logged but changes nothing else.
    if (inBackground_)
        return;
    inBackground_ = true;
    // Music that ended earlier must not be flagged, or the return would try to resume it.
    refreshMusic();
    if (musicActive_ && !musicPausedByGame_ && !musicPausedForBackground_) {
        current()->pauseMusic();
        musicPausedForBackground_ = true;
    }
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (findEffect(channels_[i].id) < 0)
            continue;
        Channel& c = channels_[i];
        // Only what is audible gets the background flag. An effect the game had paused stays
        // unflagged, so enterForeground() passes over it.
        if (!c.pausedByGame && !c.pausedForBackground) {
            current()->pauseChannel(static_cast<int>(i));
            c.pausedForBackground = true;
        }
    }
}

void AudioEngine::enterForeground() {
    std::lock_guard lock(mutex_);
    record(AudioRecord::Call::EnterForeground);
    if (!inBackground_)
        return;
    inBackground_ = false;
    if (musicPausedForBackground_) {
        musicPausedForBackground_ = false;
        // The game may have paused the music while in the background; its flag then wins and the
        // music stays silent.
        if (musicActive_ && !musicPausedByGame_)
            current()->resumeMusic();
    }
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.id == 0 || !c.pausedForBackground)
            continue;
        // The background's hold ends in any case; the channel sounds again only if the game has no
        // pause of its own on it.
        c.pausedForBackground = false;
        if (!c.pausedByGame)
            current()->resumeChannel(static_cast<int>(i));
    }
}

bool AudioEngine::isInBackground() const {
    std::lock_guard lock(mutex_);
    return inBackground_;
}

// ---- log ----

std::vector<AudioRecord> AudioEngine::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<AudioRecord> AudioEngine::takeRecords() {
    std::lock_guard lock(mutex_);
    std::vector<AudioRecord> out;
    // The swap empties the log and hands over its contents without copying the entries.
    out.swap(records_);
    return out;
}

void AudioEngine::clearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace ve
