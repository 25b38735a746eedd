// Particle textures: embedded PNG decoding with a per-file memory of failures, file lookup
// beside the particle file, the generated snowflake, and the premultiplied blend mapping.
#include "engine/widgets/ParticleTexture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/widgets/ParticleConfig.h"

namespace ve {
namespace {

// Picks an emitter's texture by falling through its sources: the embedded PNG, then the named
// image, then the placeholder. Embedded images and the generated snowflake are looked up in the
// TextureCache by a string key before any pixels are made. Failed decodes go into a set shared by
// all calls and held without a lock, so calls must not overlap across threads.
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr const char* kSnowflakeKey = "ve:builtin/snowflake";

// Embedded images that failed to decode, by cache key and content, so a broken file is
// reported and decoded once however many emitters use it.
std::set<std::string>& failedImages() {
    // Nothing here removes an entry, so a failure is remembered until the process ends; different
    // bytes give a different key and are tried.
    static std::set<std::string> failed;
    return failed;
}

std::string contentKey(const std::string& key, const std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
    return key + "#" + std::to_string(bytes.size()) + ":" + std::to_string(crc);
}

Texture2D* embeddedTexture(const ParticleConfig& config) {
    // A config parsed from memory has no path and is keyed by name, so two of them with one name
    // share whichever texture was cached first.
    const std::string key = config.fullPath.empty() ? "particle:" + config.name : config.fullPath;
    TextureCache& cache = TextureCache::instance();
    if (Texture2D* cached = cache.getTextureForKey(key))
        return cached;
    // Hashed only after a cache miss, so emitters that find the texture cached skip the checksum.
    std::string failure = contentKey(key, config.texturePng);
    if (failedImages().count(failure))
        return nullptr;
    std::optional<Image> image =
        Image::decodePng(config.texturePng.data(), config.texturePng.size());
    if (!image) {
        failedImages().insert(failure);
        VE_LOGE("particle", "%s: the embedded image does not decode (%s; %s)", config.name.c_str(),
                Image::lastDecodeError().c_str(),
                config.textureFileName.empty() ? "placeholder drawn"
                                               : ("using " + config.textureFileName).c_str());
        return nullptr;
    }
    return cache.addImage(*image, key);
}

// textureFileName as written, or beside the particle file when it is there.
std::string textureName(const ParticleConfig& config) {
    // For "fx/smoke.plist" and "dot.png" this tries "fx/dot.png", then falls back to "dot.png"; a
    // name without a slash goes straight to the fallback.
    size_t slash = config.name.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = config.name.substr(0, slash + 1) + config.textureFileName;
        if (FileUtils::instance().isFileExist(beside))
            return beside;
    }
    return config.textureFileName;
}

}  // namespace

Texture2D* particleTextureFor(const ParticleConfig& config) {
    if (!config.texturePng.empty())
        if (Texture2D* t = embeddedTexture(config))
            return t;
    if (!config.textureFileName.empty())
        return TextureCache::instance().addImage(textureName(config));
    return TextureCache::instance().placeholder();
}

Texture2D* builtinSnowflakeTexture() {
    TextureCache& cache = TextureCache::instance();
    if (Texture2D* cached = cache.getTextureForKey(kSnowflakeKey))
        return cached;
    constexpr int kSide = 32;
    Image image(kSide, kSide);
    const float centre = (kSide - 1) / 2.0f, radius = kSide / 2.0f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Distance from the centre in radii: up to 0.6 the alpha below clamps to 1, at 0.8 it
            // is about half, and from 1 outwards, as in the corners, it is 0.
            float d = std::hypot(x - centre, y - centre) / radius;
            // Opaque core, soft edge.
            float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
            auto v = static_cast<uint8_t>(std::lround(a * 255.0f));
            // White scaled by its alpha, so all four channels are equal, as premultiplied colour
            // needs.
            image.setPixel(x, y, Color4B{v, v, v, v});
        }
    }
    return cache.addImage(image, kSnowflakeKey);
}

BlendFunc particleBlendFor(uint32_t src, uint32_t dst, const Texture2D* texture) {
    // Premultiplied colour already contains its alpha, and multiplying by it again would darken
    // soft edges. A null texture counts as premultiplied; a straight-alpha one keeps its factor.
    if (src == kGlSrcAlpha && (!texture || texture->hasPremultipliedAlpha()))
        src = kGlOne;
    return BlendFunc{src, dst};
}

}  // namespace ve
