// The texture and blend function an emitter draws with: a file's embedded image (decoded once
// per file, cached in the TextureCache under the file's full path), else its textureFileName
// (looked up beside the file first), else the placeholder; and the built-in snowflake.
#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace ve {

class Texture2D;
struct ParticleConfig;

// Never null. An embedded image that does not decode is logged once per file and not tried
// again; the file name (or the placeholder) stands in.
Texture2D* particleTextureFor(const ParticleConfig& config);

// A soft white disc, made in memory once and cached.
Texture2D* builtinSnowflakeTexture();

// The blend of a particle file for a texture: our textures are premultiplied, so a source
// factor of GL_SRC_ALPHA (written for straight-alpha images) becomes GL_ONE on them.
BlendFunc particleBlendFor(uint32_t src, uint32_t dst, const Texture2D* texture);

}  // namespace ve
