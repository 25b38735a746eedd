// Particle emitters: one simulation step and one frame of quads for pools of 300 (the snow),
// 1,000 and 10,000 (the file limit) living particles. Reports ns per particle.
#include <benchmark/benchmark.h>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/ParticleSimulation.h"
#include "engine/widgets/ParticleSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A busy gravity-mode file: every value spread, accelerations on, full pool in 2 s.
ve::ParticleParams busyParams(int total) {
    ve::ParticleParams p;
    // The pool size is the only value that changes between runs, so the 300, 1,000 and 10,000
    // cases differ in count alone.
    p.maxParticles = total;
    p.particleLifespan = 2;
    p.particleLifespanVariance = 0.5f;
    p.angle = 90;
    p.angleVariance = 40;
    p.speed = 120;
    p.speedVariance = 30;
    p.gravity = ve::Vec2(0, -50);
    p.radialAccel = 10;
    p.radialAccelVariance = 5;
    p.tangentialAccel = 20;
    p.tangentialAccelVariance = 5;
    p.startSize = 24;
    p.startSizeVariance = 8;
    p.finishSize = 4;
    p.rotationEnd = 360;
    p.startColorVariance = ve::Color4F(0.2f, 0.2f, 0.2f, 0);
    p.finishColor = ve::Color4F(1, 1, 1, 0);
    return p;
}

// Counts quads and drops them.
class NullRenderer : public ve::Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void addQuad(float, const ve::Quad& q, ve::Texture2D*, ve::ProgramState*,
                 ve::BlendFunc) override {
        ++quads;
        // Marks the quad as used, so the compiler cannot drop the work that filled it.
        benchmark::DoNotOptimize(q);
    }
    void pushScissor(float, const ve::Rect&) override {}
    void popScissor(float) override {}
    void addCustom(float, std::function<void()>) override {}
    // A running total over every draw, since beginFrame does not clear it.
    size_t quads = 0;
};

void BM_SimulationStep(benchmark::State& state) {
    // A fixed seed gives each run the same random spread, so timings stay comparable.
    ve::Random::seed(7);
    ve::ParticleSimulation sim(busyParams(static_cast<int>(state.range(0))));
    // Warm-up outside the timing: 180 steps of 1/60 s make 3 s, past the longest life of 2 + 0.5
    // s, so births and deaths are both under way when timing starts.
    for (int i = 0; i < 180; ++i)
        sim.step(kFrame, ve::Vec2(320, 568));
    for (auto _ : state)
        sim.step(kFrame, ve::Vec2(320, 568));
    state.counters["living"] = static_cast<double>(sim.count());
    // The flags give elapsed time / (iterations x particles), in seconds: a 3 us step over 300
    // particles shows as 10n. The count is read once, after the last step.
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(sim.count()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimulationStep)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DrawQuads(benchmark::State& state) {
    ve::Random::seed(7);
    ve::Director::getInstance()->reset();
    const int total = static_cast<int>(state.range(0));
    ve::RefPtr<ve::ParticleSystem> emitter(ve::ParticleSystem::createWithTotalParticles(total));
    ve::ParticleParams p = busyParams(total);
    emitter->setLife(p.particleLifespan);
    emitter->setLifeVariance(p.particleLifespanVariance);
    emitter->setSpeed(p.speed);
    // Unlike busyParams' 40, this spreads the directions over the full circle; gravity and the
    // accelerations are not copied to the emitter.
    emitter->setAngleVariance(180);
    emitter->setStartSize(p.startSize);
    emitter->setEndSize(p.finishSize);
    emitter->setEndColor(p.finishColor);
    // Births per second that refill the pool within one mean life: 300 / 2 = 150.
    emitter->setEmissionRate(total / p.particleLifespan);
    for (int i = 0; i < 180; ++i)
        emitter->update(kFrame);
    // Turns by about 12.5 degrees and scales by about 0.92, so the timing covers more than a plain
    // offset.
    ve::AffineTransform toWorld{0.9f, 0.2f, -0.2f, 0.9f, 320, 568};
    NullRenderer renderer;
    // No update runs between draws, so each iteration draws the same particles.
    for (auto _ : state)
        emitter->draw(&renderer, toWorld, 0);
    state.counters["living"] = emitter->getParticleCount();
    state.counters["ns_per_particle"] = benchmark::Counter(
        emitter->getParticleCount(),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    emitter.reset();
    ve::Director::getInstance()->reset();
}
BENCHMARK(BM_DrawQuads)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
