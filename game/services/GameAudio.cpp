// GameAudio over the engine's audio engine.
#include "game/services/GameAudio.h"

#include "engine/platform/AudioEngine.h"

namespace {
// Passes each call straight to the engine's one audio engine, fetched afresh through audio(). The
// class keeps no state of its own, so the volumes read back are whatever the engine reports.
ve::AudioEngine& audio() {
    return ve::AudioEngine::getInstance();
}
}  // namespace

void GameAudio::playEffect(const std::string& file) {
    // After the file, the arguments are loop, pitch, pan and gain.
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
