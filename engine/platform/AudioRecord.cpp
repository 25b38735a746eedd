// Text form of the audio call log entries.
#include "engine/platform/AudioRecord.h"

#include <charconv>

namespace ve {
namespace {

// Turns a log entry into one line of text and works out the loudness a sound started at.
// describe() picks the wording by call, takes a started sound's level from startVolume(), and
// formats volumes through number().
std::string number(float v) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float, whatever the locale:
    // 0.6f gives "0.6" and 1.0f gives "1".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

float AudioRecord::startVolume() const {
    // Effects volume 0.5 with gain 0.5 gives 0.25. Calls other than PlayMusic take the effects
    // branch, so the result has meaning only for started sounds.
    return call == Call::PlayMusic ? musicVolume : effectsVolume * gain;
}

std::string AudioRecord::describe() const {
    switch (call) {
        case Call::PlayMusic:
            return "music " + file + " volume=" + number(startVolume());
        case Call::PlayEffect:
            return "effect " + file + " volume=" + number(startVolume());
        case Call::StopMusic:
            return "stop music";
        case Call::PauseMusic:
            return "pause music";
        case Call::ResumeMusic:
            return "resume music";
        case Call::MusicVolume:
            return "music volume=" + number(musicVolume);
        case Call::StopEffect:
            return "stop effect " + std::to_string(id);
        case Call::PauseEffect:
            return "pause effect " + std::to_string(id);
        case Call::ResumeEffect:
            return "resume effect " + std::to_string(id);
        case Call::StopAllEffects:
            return "stop all effects";
        case Call::PauseAllEffects:
            return "pause all effects";
        case Call::ResumeAllEffects:
            return "resume all effects";
        case Call::EffectsVolume:
            return "effects volume=" + number(effectsVolume);
        case Call::EnterBackground:
            return "enter background";
        case Call::EnterForeground:
            return "enter foreground";
        case Call::End:
            return "end";
    }
    // Every enumerator returns above, so only a value outside the enum gets here.
    return "?";
}

}  // namespace ve
