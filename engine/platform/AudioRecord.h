// One entry of the audio engine's call log: which call, with its file and parameters and the
// two volumes in force. Tests and the runner's `sounds` command read these.
#pragma once

#include <string>

namespace ve {

struct AudioRecord {
    enum class Call {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        EnterBackground,
        EnterForeground,
        End,
    };

    Call call;
    std::string file;  // as the game named it (PlayMusic, PlayEffect)
    unsigned id = 0;   // the effect's id (PlayEffect, StopEffect, PauseEffect, ResumeEffect)
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float musicVolume = 1.0f;    // after the call
    float effectsVolume = 1.0f;  // after the call

    // True for the calls that start a sound.
    bool startsSound() const { return call == Call::PlayMusic || call == Call::PlayEffect; }
    // The loudness a started sound begins at: the music volume for music, the effects volume
    // times the gain for an effect.
    float startVolume() const;
    // "music FILE volume=V" and "effect FILE volume=V" for started sounds (V as startVolume(),
    // shortest form: "0.6", "1", "0"); the call's name for the others ("pause music",
    // "stop effect 3", "effects volume=0"...).
    std::string describe() const;
};

}  // namespace ve
