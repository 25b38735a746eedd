// The game's use of the audio engine: sound effects played once, unlooped, at pitch 1, pan 0
// and gain 1; the music and sound switches (saved) and their volumes; the background pause and
// resume.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/KeyValueStore.h"

class GameAudio {
public:
    static void playEffect(const std::string& file);
    static void setMusicVolume(float volume);
    static float getMusicVolume();
    static void setEffectsVolume(float volume);
    static float getEffectsVolume();
    // On the way to the background: music and every effect pause; on the way back they resume,
    // except what the game had paused itself.
    static void pauseForBackground();
    static void resumeFromBackground();
    // Shuts the audio engine down (the application object's end).
    static void end();

    // Music switch: isMusicOn = (on != 0), saved as "isMusicOn" and flushed; music volume 0.6
    // or 0. Music is never stopped, only silenced.
    static void setMusicStatus(float on);
    // Sound switch: isSoundOn = (on != 0), saved as "isSoundOn" and flushed; effects 1.0 or 0.
    static void setSoundStatus(float on);
    // Music and sound effects switched together (the title's sound button, the settings
    // panel): both flags and both volumes as the two switches above set them, with "isMusicOn"
    // and "isSoundOn" saved in one batch of `store`, so that a kill keeps both or neither.
    // `afterWrite` hears each key as it is written (tests stop the process part-way with it).
    static void setMusicAndSound(bool on,
                                 ve::KeyValueStore& store = ve::KeyValueStore::getInstance(),
                                 const std::function<void(const std::string&)>& afterWrite = {});
    // Turns the pair off when music is on, else on; returns the new state.
    static bool toggleMusicAndSound();
};
