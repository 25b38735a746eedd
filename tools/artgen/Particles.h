// Particle description files: one tuned emitter per file, written as an XML property list with
// its texture named and, for some, embedded (base64 of a gzip-compressed PNG).
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace artgen {

// The texture an emitter uses.
vp::assets::ParticleTex particleTextureOf(vp::assets::Emitter e);

// Whether the emitter's file carries its texture inline as well as by name.
bool particleEmbedsTexture(vp::assets::Emitter e);

// The property list text; texturePng is the texture's PNG file (embedded when asked).
std::string particlePlist(vp::assets::Emitter e, const std::vector<unsigned char>& texturePng);

// gzip (no name, no time stamp) and base64, as the texture data is stored.
std::vector<unsigned char> gzipBytes(const std::vector<unsigned char>& data);
std::string base64(const std::vector<unsigned char>& data);

}  // namespace artgen
