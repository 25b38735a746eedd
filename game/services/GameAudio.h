// The game's use of the audio engine: sound effects played once, unlooped, at pitch 1, pan 0
// and gain 1; the music and effect volumes of the switches; the background pause and resume.
#pragma once

#include <string>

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
};
