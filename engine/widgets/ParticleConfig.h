// The parsed, immutable description of a particle emitter, read from an XML property list as
// particle editors write it (its emitter values, ParticleParams, and its texture), and the
// process-wide cache of those descriptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ve {

// The emitter values of a particle file: what an emitter copies and may then change for itself.
struct ParticleParams {
    enum class EmitterType { Gravity = 0, Radius = 1 };

    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxMagnitude = 1e6f;
    // finishParticleSize value meaning "the particle keeps its start size".
    static constexpr float kSameAsStartSize = -1.0f;
    static constexpr float kEndless = -1.0f;

    int maxParticles = 0;
    float duration = kEndless;
    EmitterType emitterType = EmitterType::Gravity;

    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    float particleLifespan = 0, particleLifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1}, finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode: particles start at maxRadius and move to minRadius while turning.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // GL blend factors as written in the file (GL_ONE, GL_ONE_MINUS_SRC_ALPHA by default).
    uint32_t blendSrc = 1;
    uint32_t blendDst = 0x0303;

    // Particles started per second so that maxParticles are alive in the steady state; 0 when
    // the life span is not positive.
    float emissionRate() const {
        return particleLifespan > 0 ? static_cast<float>(maxParticles) / particleLifespan : 0.0f;
    }
};

// Rules for what a file may hold (each file logs at most one line, naming every departure):
// - Malformed XML, a root other than <plist>, no <dict>, a key without a value, or a file with
//   none of the emitter keys: the file is rejected (null), one error line.
// - A number key missing: its default below. Missing optional keys (rotation*, minRadiusVariance,
//   textureFileName, textureImageData) are silent; any other missing key is named in the line.
// - A number key holding another type (<string>, <true/>, ...), text that is not a number,
//   NaN or infinity, or, for integer keys, a fraction: its default, named in the line.
// - A number outside its range is clamped into it, named in the line. Ranges: maxParticles
//   0..10000; emitterType 0 or 1 (else the default); lifespan, its variance and the start size
//   at least 0; finishParticleSize -1 (same as the start size) or at least 0; colour channels
//   0..1; blend factors one of the GL blend factor enums (else the default); every other real
//   -1e6..1e6. A negative duration means endless and is stored as -1.
// - textureImageData: base64 (strict) of a gzip or zlib stream holding a PNG, or of the PNG
//   itself; inflated output is capped at 16 MiB. Empty or whitespace-only data is treated as
//   absent. Unusable data (bad base64, corrupt, truncated or oversized stream, not a PNG) is
//   dropped and named in the line; the emitter then uses textureFileName.
// - textureFileName must be a relative path without ".." parts; otherwise it is dropped.
// - No usable texture at all is named in the line; the config is kept (the emitter shows a
//   placeholder).
// - Unknown keys are ignored; a duplicated key keeps its last value and is named in the line.
struct ParticleConfig : ParticleParams {
    // Largest particle file read, in bytes.
    static constexpr size_t kMaxFileSize = 32u * 1024u * 1024u;

    // The name given to parse() or load(), and the full path it was read from (empty when
    // parsed from memory).
    std::string name;
    std::string fullPath;

    std::string textureFileName;
    // The embedded texture as PNG bytes (decoded from textureImageData); empty when none.
    std::vector<uint8_t> texturePng;

    bool hasTexture() const { return !texturePng.empty() || !textureFileName.empty(); }

    // Parses the bytes of a particle file; `name` is used in log lines. Null (and one log line)
    // when rejected; otherwise at most one log line listing what was defaulted or clamped.
    static std::shared_ptr<const ParticleConfig> parse(const void* data, size_t size,
                                                       std::string_view name,
                                                       std::string_view fullPath = {});

    // The config of the particle file `fileName` (an asset name or an absolute path), parsed
    // once per full path and shared. A missing file logs "missing asset NAME" (once) and gives
    // null; a rejected file gives null again on later loads without parsing or logging again.
    static std::shared_ptr<const ParticleConfig> load(const std::string& fileName);
    // Forgets every cached config (those still held elsewhere stay valid).
    static void purgeCache();
    static size_t cachedCount();
};

// The PNG bytes held by a textureImageData string: strict base64 of a gzip or zlib stream
// (inflated up to 16 MiB) or of a PNG as it is. Nullopt with the reason in `error` when the
// data is unusable; an empty vector when the text holds nothing but whitespace.
std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view text,
                                                        std::string* error = nullptr);

}  // namespace ve
