// The particles of one emitter without a node: the pool, emission at a rate capped by the free
// slots, and the motion of every particle (gravity or radius mode) over a step of dt seconds.
// Pure computation, every random draw through ve::Random, so it is tested and fuzzed alone.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/widgets/ParticleConfig.h"

namespace ve {

struct Particle {
    // Offset from the birth point, in the emitter's units.
    Vec2 pos;
    // The birth point, in whatever space the emitter's position type records it.
    Vec2 origin;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;
    // Gravity mode.
    Vec2 direction;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode (angles in radians).
    float angle = 0, angularSpeed = 0, radius = 0, deltaRadius = 0;
};

class ParticleSimulation {
public:
    // A particle whose drawn life span is shorter than this is not started (it could not be
    // seen, and its per-second changes would not be finite).
    static constexpr float kMinLife = 1e-6f;

    ParticleSimulation() = default;
    // Takes the values, the pool size (maxParticles) and the emission rate from `params`.
    explicit ParticleSimulation(const ParticleParams& params);

    // The values particles are started with; changes apply to particles started afterwards
    // (gravity also to living ones). maxParticles is only read at construction: the pool size
    // is setTotalParticles'.
    const ParticleParams& params() const { return params_; }
    ParticleParams& params() { return params_; }

    // The pool size, clamped to 0..ParticleParams::kMaxParticles; living particles beyond it
    // are dropped. The emission rate is kept.
    void setTotalParticles(int total);
    int totalParticles() const { return total_; }
    size_t count() const { return particles_.size(); }
    bool isFull() const { return particles_.size() >= static_cast<size_t>(total_); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Particles started per second while active (not finite or negative: 0).
    void setEmissionRate(float perSecond);
    float emissionRate() const { return emissionRate_; }

    bool isActive() const { return active_; }
    // No more emission; living particles finish their lives.
    void stop();
    // Empty pool, active again, elapsed time back to 0.
    void reset();
    // Seconds of emission since the last reset.
    float elapsed() const { return elapsed_; }
    // Stopped and empty.
    bool isFinished() const { return !active_ && particles_.empty(); }

    // dt seconds: living particles age and move and the dead leave, then, while active, new
    // particles start at `origin` (at most the free slots), and a finite duration that has
    // run out stops the emission. A dt that is not positive and finite does nothing.
    void step(float dt, Vec2 origin);

private:
    void age(float dt);
    void emit(Vec2 origin);

    ParticleParams params_;
    std::vector<Particle> particles_;
    int total_ = 0;
    float emissionRate_ = 0;
    double emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
};

}  // namespace ve
