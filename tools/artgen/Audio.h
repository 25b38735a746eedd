// The sounds: synthesised effects and a looping tune, praise voices spoken by espeak-ng when it
// is installed, all encoded as MP3 (libmp3lame, no tags, so the bytes repeat on every run).
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace artgen {

inline constexpr int kSampleRate = 44100;

// Mono samples in [-1, 1] at kSampleRate.
std::vector<float> synthesize(vp::assets::Sfx sfx, const std::string& scratchDir);

// MP3 bytes of mono samples (empty on failure). Serialised internally: safe from any thread.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples);

// Whether espeak-ng answered on this machine (checked once).
bool voiceAvailable();

}  // namespace artgen
