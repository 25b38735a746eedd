// libFuzzer target for the particle file path: property list -> emitter config -> embedded
// texture (base64 -> inflate -> PNG), and the emitter's simulation run on the config. Each input
// also goes through every stage on its own, so seeds of any stage reach it directly. Broken
// contracts trap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/widgets/Base64.h"
#include "engine/widgets/Compression.h"
#include "engine/widgets/ParticleConfig.h"
#include "engine/widgets/ParticleSimulation.h"
#if VP_FUZZ_PNG
#include "engine/render/Image.h"
#endif

namespace {

void require(bool ok) {
    if (!ok)
        __builtin_trap();
}

void decodePng(const std::vector<uint8_t>& bytes) {
#if VP_FUZZ_PNG
    if (auto image = ve::Image::decodePng(bytes.data(), bytes.size())) {
        require(image->pixels.size() == static_cast<size_t>(image->width) * image->height * 4);
    }
#else
    (void)bytes;
#endif
}

bool finite(float v) {
    return std::isfinite(v) && std::fabs(v) <= ve::ParticleConfig::kMaxMagnitude;
}
bool unit(float v) {
    return v >= 0 && v <= 1;
}
bool unit(const ve::Color4F& c) {
    return unit(c.r) && unit(c.g) && unit(c.b) && unit(c.a);
}

// What the emitter relies on, whatever the file said.
void checkConfig(const ve::ParticleConfig& c) {
    require(c.maxParticles >= 0 && c.maxParticles <= ve::ParticleConfig::kMaxParticles);
    require(c.duration == ve::ParticleConfig::kEndless || (c.duration >= 0 && finite(c.duration)));
    require(c.emitterType == ve::ParticleConfig::EmitterType::Gravity ||
            c.emitterType == ve::ParticleConfig::EmitterType::Radius);
    for (float v : {c.angle,
                    c.angleVariance,
                    c.speed,
                    c.speedVariance,
                    c.startSizeVariance,
                    c.finishSizeVariance,
                    c.rotationStart,
                    c.rotationStartVariance,
                    c.rotationEnd,
                    c.rotationEndVariance,
                    c.sourcePosition.x,
                    c.sourcePosition.y,
                    c.sourcePositionVariance.x,
                    c.sourcePositionVariance.y,
                    c.gravity.x,
                    c.gravity.y,
                    c.radialAccel,
                    c.radialAccelVariance,
                    c.tangentialAccel,
                    c.tangentialAccelVariance,
                    c.maxRadius,
                    c.maxRadiusVariance,
                    c.minRadius,
                    c.minRadiusVariance,
                    c.rotatePerSecond,
                    c.rotatePerSecondVariance}) {
        require(finite(v));
    }
    require(finite(c.particleLifespan) && c.particleLifespan >= 0);
    require(finite(c.particleLifespanVariance) && c.particleLifespanVariance >= 0);
    require(finite(c.startSize) && c.startSize >= 0);
    require(c.finishSize == ve::ParticleConfig::kSameAsStartSize ||
            (finite(c.finishSize) && c.finishSize >= 0));
    require(unit(c.startColor) && unit(c.startColorVariance) && unit(c.finishColor) &&
            unit(c.finishColorVariance));
    require(std::isfinite(c.emissionRate()) && c.emissionRate() >= 0);
    require(c.texturePng.size() <= ve::kMaxInflatedSize);
}

bool finite(const ve::Color4F& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// What an emitter does with the config: short and long frames, a stop, a reset. The pool holds
// and every living particle stays finite, whatever the file said.
void simulate(const ve::ParticleConfig& c) {
    ve::ParticleSimulation sim(c);
    const float frames[] = {1.0f / 60, 1.0f / 60, 0.5f, 1.0f / 60, 3.0f, 1.0f / 60};
    auto check = [&] {
        require(sim.count() <= static_cast<size_t>(sim.totalParticles()));
        for (const ve::Particle& p : sim.particles()) {
            require(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
            require(std::isfinite(p.size) && p.size >= 0);
            require(std::isfinite(p.rotation) && p.timeToLive > 0);
            require(finite(p.color));
        }
    };
    for (float dt : frames) {
        sim.step(dt, ve::Vec2(10, 20));
        check();
    }
    sim.stop();
    sim.step(1.0f / 60, ve::Vec2(10, 20));
    require(!sim.isActive());
    check();
    sim.reset();
    require(sim.count() == 0 && sim.isActive());
    sim.step(1.0f / 60, ve::Vec2::ZERO);
    check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        // Log lines are built but not printed.
        ve::Log::setSink([](ve::LogLevel, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;

    // 1. The whole file.
    if (auto config = ve::ParticleConfig::parse(data, size, "fuzz.plist")) {
        checkConfig(*config);
        simulate(*config);
        if (!config->texturePng.empty())
            decodePng(config->texturePng);
    }

    std::string_view text(reinterpret_cast<const char*>(data), size);

    // 2. The input as the text of textureImageData.
    if (auto png = ve::decodeEmbeddedImage(text))
        decodePng(*png);

    // 3. Base64 alone: a decoded input is the one spelling of its bytes, whitespace aside.
    if (auto bytes = ve::decodeBase64(text)) {
        std::string canonical;
        for (char ch : text) {
            if (std::string_view(" \t\r\n\f\v").find(ch) == std::string_view::npos) {
                canonical.push_back(ch);
            }
        }
        require(ve::encodeBase64(*bytes) == canonical);
    }

    // 4. Inflation alone, with a small cap so bombs stay cheap; the cap holds.
    constexpr size_t kCap = 1u << 20;
    if (auto out = ve::inflateStream(data, size, nullptr, kCap))
        require(out->size() <= kCap);

    // 5. PNG bytes alone.
    decodePng(std::vector<uint8_t>(data, data + size));
    return 0;
}
