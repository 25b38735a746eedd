// GameAudio over the engine's audio engine.
#include "game/services/GameAudio.h"

#include "engine/base/Log.h"

namespace {
float gMusicVolume = 1.0f;
float gEffectsVolume = 1.0f;
}  // namespace

void GameAudio::playEffect(const std::string& file) {
    VE_LOGD("audio", "effect %s", file.c_str());
}
void GameAudio::setMusicVolume(float volume) {
    gMusicVolume = volume;
}
float GameAudio::getMusicVolume() {
    return gMusicVolume;
}
void GameAudio::setEffectsVolume(float volume) {
    gEffectsVolume = volume;
}
float GameAudio::getEffectsVolume() {
    return gEffectsVolume;
}
void GameAudio::pauseForBackground() {}
void GameAudio::resumeFromBackground() {}
void GameAudio::end() {}
