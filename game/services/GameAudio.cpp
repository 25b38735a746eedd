// GameAudio over the engine's audio engine, and the saved music and sound switches.
#include "game/services/GameAudio.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"

namespace {

// Forwards the game's sound calls to the single ve::AudioEngine and keeps the music and sound
// switches. A switch lives in three places that change together: the global flag, its saved key
// and the engine's volume. The two single switches each save their own key, while
// toggleMusicAndSound goes through setMusicAndSound, which writes both keys in one batch before it
// touches flags or volumes.
constexpr float kMusicVolume = 0.6f;
constexpr float kEffectsVolume = 1.0f;

ve::AudioEngine& audio() {
    return ve::AudioEngine::getInstance();
}
}  // namespace

void GameAudio::playEffect(const std::string& file) {
    audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void GameAudio::setMusicVolume(float volume) {
    audio().setBackgroundMusicVolume(volume);
}

float GameAudio::getMusicVolume() {
    return audio().getBackgroundMusicVolume();
}

void GameAudio::setEffectsVolume(float volume) {
    audio().setEffectsVolume(volume);
}

float GameAudio::getEffectsVolume() {
    return audio().getEffectsVolume();
}

void GameAudio::pauseForBackground() {
    audio().enterBackground();
}

void GameAudio::resumeFromBackground() {
    audio().enterForeground();
}

void GameAudio::end() {
    audio().end();
}

// --- The music and sound switches ---

void GameAudio::setMusicStatus(float on) {
    isMusicOn = on != 0;
    saved_keys::saveBool(saved_keys::kMusicOn, isMusicOn != 0);
    setMusicVolume(isMusicOn ? kMusicVolume : 0.0f);
}

void GameAudio::setSoundStatus(float on) {
    isSoundOn = on != 0;
    saved_keys::saveBool(saved_keys::kSoundOn, isSoundOn != 0);
    setEffectsVolume(isSoundOn ? kEffectsVolume : 0.0f);
}

void GameAudio::setMusicAndSound(bool on, ve::KeyValueStore& store,
                                 const std::function<void(const std::string&)>& afterWrite) {
    {
        // Both or neither survive a kill.
        ve::KeyValueStore::Batch batch(store);
        // The hook runs between the two writes and before the commit. It is tested first because
        // calling an empty std::function throws.
        for (const char* key : {saved_keys::kMusicOn, saved_keys::kSoundOn}) {
            saved_keys::saveBool(key, on, store);
            if (afterWrite)
                afterWrite(key);
        }
        if (!batch.commit())
            VE_LOGE("GameApp", "music and sound switch could not be saved");
    }
    // Runs whether or not the commit succeeded, so the switch takes effect for this run even when
    // it could not be saved.
    isMusicOn = on;
    isSoundOn = on;
    setMusicVolume(on ? kMusicVolume : 0.0f);
    setEffectsVolume(on ? kEffectsVolume : 0.0f);
}

bool GameAudio::toggleMusicAndSound() {
    // The music flag alone decides: with music on and sound off, both go off.
    const bool on = isMusicOn == 0;
    setMusicAndSound(on);
    return on;
}
