// ParticleSnow: the snow's values and its generated flake texture.
#include "engine/widgets/ParticleSnow.h"

#include "engine/core/Director.h"
#include "engine/widgets/ParticleTexture.h"

namespace ve {

ParticleSnow* ParticleSnow::create() {
    return makeAutoreleased<ParticleSnow>([](ParticleSnow& p) { return p.init(); });
}

bool ParticleSnow::init() {
    // Comes first because it replaces the whole simulation; values set before it would be lost.
    if (!initWithTotalParticles(kTotalParticles))
        return false;
    ParticleParams& p = simulation().params();
    p.duration = ParticleParams::kEndless;
    p.emitterType = ParticleParams::EmitterType::Gravity;
    p.gravity = Vec2(0, -1);
    // Straight down. With a gravity of -1, a flake at the mean values falls about 5 * 30 + 30 * 30
    // / 2 = 600 units in its 30 seconds.
    p.angle = -90;
    p.angleVariance = 5;
    p.speed = 5;
    p.speedVariance = 1;
    p.radialAccel = 0;
    p.radialAccelVariance = 1;
    p.tangentialAccel = 0;
    p.tangentialAccelVariance = 1;
    p.sourcePositionVariance = Vec2(Director::getInstance()->getWinSize().width / 2, 0);
    p.particleLifespan = 30;
    p.particleLifespanVariance = 10;
    p.startSize = 10;
    p.startSizeVariance = 5;
    p.finishSize = ParticleParams::kSameAsStartSize;
    p.startColor = Color4F(1, 1, 1, 1);
    p.startColorVariance = Color4F(0, 0, 0, 0);
    p.finishColor = Color4F(1, 1, 1, 0);
    p.finishColorVariance = Color4F(0, 0, 0, 0);
    // Has to be set here: the simulation was built with a life span of 0, which gave a rate of 0.
    // 10 per second for 30 seconds fills the pool of 300.
    setEmissionRate(10);
    setTexture(builtinSnowflakeTexture());
    setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    return true;
}

}  // namespace ve
