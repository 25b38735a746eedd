// Particle emission and motion: the editor file format's gravity and radius modes.
#include "engine/widgets/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace ve {
namespace {

// Runs an emitter's particles by stepping a pool through time. A step ages and moves the living,
// then turns the time saved up since earlier starts into new particles, then tests the duration. A
// start value is its base plus or minus up to its variance, and the gap to a drawn end value is
// divided by the life span, so ageing only adds a per-second change times dt.
float spread(float base, float variance) {
    return base + variance * Random::minus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F spreadColor(const Color4F& base, const Color4F& variance) {
    float r = clamp01(spread(base.r, variance.r));
    float g = clamp01(spread(base.g, variance.g));
    float b = clamp01(spread(base.b, variance.b));
    float a = clamp01(spread(base.a, variance.a));
    return {r, g, b, a};
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleParams& params) : params_(params) {
    setTotalParticles(params.maxParticles);
    // Taken once: 300 particles with a life span of 3 give 100 per second, and changing the life
    // span through params() later leaves this rate alone.
    setEmissionRate(params.emissionRate());
}

void ParticleSimulation::setTotalParticles(int total) {
    total_ = std::clamp(total, 0, ParticleParams::kMaxParticles);
    // Dropping the excess keeps the size within total_, so the unsigned subtraction in step cannot
    // wrap; the reserve then lets emit push without reallocating.
    if (particles_.size() > static_cast<size_t>(total_))
        particles_.resize(static_cast<size_t>(total_));
    particles_.reserve(static_cast<size_t>(total_));
}

void ParticleSimulation::setEmissionRate(float perSecond) {
    emissionRate_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0.0f;
}

void ParticleSimulation::stop() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSimulation::reset() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSimulation::step(float dt, Vec2 origin) {
    if (!(dt > 0) || !std::isfinite(dt))
        return;
    // Ageing comes first so that slots freed in this step can be refilled and new particles stay
    // at their start point until the next step.
    age(dt);
    if (!active_)
        return;
    size_t free = static_cast<size_t>(total_) - particles_.size();
    if (emissionRate_ > 0 && free > 0) {
        // A small allowance keeps whole counts whole despite float frame lengths.
        emitCounter_ += dt;
        // emitCounter_ holds seconds not yet turned into particles. At 100 per second a dt of
        // 0.016 gives 1.6, so one starts and 0.006 s stays; the next such step has 0.022 s, starts
        // two and keeps 0.002.
        double due = std::floor(emitCounter_ * emissionRate_ + 1e-6);
        // Compared as doubles first, because casting a value too large for size_t is undefined.
        size_t n = due >= static_cast<double>(free) ? free : static_cast<size_t>(due);
        emitCounter_ = std::max(0.0, emitCounter_ - static_cast<double>(n) / emissionRate_);
        // With the pool full, what is left over must not come out as a burst later.
        if (n == free)
            emitCounter_ = std::min(emitCounter_, 1.0 / emissionRate_);
        for (size_t i = 0; i < n; ++i)
            emit(origin);
    }
    elapsed_ += dt;
    // Tested after emission, so a duration of 0 still lets one step emit; a negative one never
    // stops it.
    if (params_.duration >= 0 && elapsed_ > params_.duration)
        stop();
}

void ParticleSimulation::age(float dt) {
    const bool gravityMode = params_.emitterType == ParticleParams::EmitterType::Gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is aged next; pool
            // order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravityMode) {
            Vec2 radial = p.pos.normalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + params_.gravity;
            // Velocity changes before position: from rest, a gravity of -10 over 0.1 s gives a
            // speed of -1 and a move of -0.1 in the same step.
            p.direction += accel * dt;
            p.pos += p.direction * dt;
        } else {
            p.angle += p.angularSpeed * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSimulation::emit(Vec2 origin) {
    const ParticleParams& c = params_;
    // The draws happen in the same order for every particle, so a seed repeats a run.
    float life = spread(c.particleLifespan, c.particleLifespanVariance);
    // Two draws in one call's arguments come in the compiler's order (GCC's is right to left,
    // clang's left to right): drawn one by one, y first, every build plays the same.
    float offsetY = c.sourcePositionVariance.y * Random::minus1To1();
    float offsetX = c.sourcePositionVariance.x * Random::minus1To1();
    Vec2 pos(offsetX, offsetY);
    Color4F start = spreadColor(c.startColor, c.startColorVariance);
    Color4F end = spreadColor(c.finishColor, c.finishColorVariance);
    float startSize = std::max(0.0f, spread(c.startSize, c.startSizeVariance));
    float endSize = c.finishSize == ParticleParams::kSameAsStartSize
                        ? startSize
                        : std::max(0.0f, spread(c.finishSize, c.finishSizeVariance));
    float startSpin = spread(c.rotationStart, c.rotationStartVariance);
    float endSpin = spread(c.rotationEnd, c.rotationEndVariance);
    float angle = degreesToRadians(spread(c.angle, c.angleVariance));
    float speed = spread(c.speed, c.speedVariance);
    float radialAccel = spread(c.radialAccel, c.radialAccelVariance);
    float tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVariance);
    float startRadius = spread(c.maxRadius, c.maxRadiusVariance);
    float endRadius = spread(c.minRadius, c.minRadiusVariance);
    float spin = degreesToRadians(spread(c.rotatePerSecond, c.rotatePerSecondVariance));
    // Placed after the last draw, so a skipped particle uses up as many random numbers as a
    // started one; the negated test also stops NaN before the divisions by life.
    if (!(life >= kMinLife))
        return;

    Particle p;
    p.pos = pos;
    p.origin = origin;
    p.timeToLive = life;
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    if (c.emitterType == ParticleParams::EmitterType::Gravity) {
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = radialAccel;
        p.tangentialAccel = tangentialAccel;
    } else {
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.angularSpeed = spin;
        // Replaces the source position offset: radius mode starts on a circle around origin, so
        // angle 0 and radius 10 give (-10, 0).
        p.pos = Vec2(-std::cos(angle) * startRadius, -std::sin(angle) * startRadius);
    }
    particles_.push_back(p);
}

}  // namespace ve
