// The effects helper: tap sound, button pulse, hint sprites and the sparkle burst.
#include "game/services/helper_class.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/DesignSpace.h"
#include "game/services/GameAudio.h"

namespace {
constexpr const char* kResetPartiJob = "reset_parti";
constexpr int kHintZ = 1000000;
}  // namespace

bool helper_class::init() {
    return Layer::init();
}

// Stores the sprites as it goes, so a second call would add another pair and leave the first as
// children that no member points to.
void helper_class::Hint_main() {
    hintHand_ = ve::Sprite::create("hand_indigation.png");
    hintGlow_ = ve::Sprite::create("particle_hint.png");
    // A sprite that could not be created stays null and is skipped, so the other one is still
    // added.
    for (ve::Sprite* hint : {hintHand_, hintGlow_}) {
        if (!hint)
            continue;
        hint->setVisible(false);
        addChild(hint, kHintZ);
    }
}

void helper_class::Tap_sound() {
    GameAudio::playEffect(kTapSound);
}

void helper_class::Scale_in_out_once(ve::Node* node) {
    if (!node)
        return;
    // Clears a pulse still running from an earlier tap, so two sequences never compete for the
    // scale. The targets are absolute, so a pulse cut off at 0.95 still ends at 1.0.
    node->stopAllActions();
    node->runAction(
        ve::Sequence::create(ve::ScaleTo::create(0.2f, 0.93f), ve::ScaleTo::create(0.2f, 1.0f)));
}

void helper_class::parti_main(ve::Vec2 position, float delay) {
    const uint32_t k = ve::Random::next() % 3;
    // The new emitter replaces the member; an earlier one stays a child, already stopped.
    burst_ = ve::ParticleSystem::create(kBurstFiles[k]);
    // Without an emitter the start is still scheduled, and reset_parti then plays only the sounds.
    if (burst_) {
        addChild(burst_);
        burst_->setPosition(position);
        burst_->setScale(designFactors().s);
        burst_->stopSystem();
    }
    // The key keeps at most one start pending; when it fires, it acts on the burst_ of the latest
    // call.
    unschedule(kResetPartiJob);
    scheduleOnce([this](float) { reset_parti(); }, delay, kResetPartiJob);
}

void helper_class::reset_parti() {
    if ((ve::Random::next() & 1u) == 0) {
        GameAudio::playEffect(kSparkleSound);
    } else {
        GameAudio::playEffect(kParticleSound);
    }
    GameAudio::playEffect(kSparkleSound);
    if (burst_)
        burst_->resetSystem();
}
