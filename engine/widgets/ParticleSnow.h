// The built-in snow: soft white flakes started along a window-wide line below the emitter's
// position, drifting down for half a minute and fading out at the end. Its speed is settable
// (setSpeed, units per second).
#pragma once

#include "engine/widgets/ParticleSystem.h"

namespace ve {

class ParticleSnow : public ParticleSystem {
public:
    static constexpr int kTotalParticles = 300;

    static ParticleSnow* create();
    bool init() override;
};

}  // namespace ve
