// The effects helper that scenes share: the tap sound, the one-shot pulse of a tapped button,
// and a sparkle burst with its sounds at a point. Owned by each scene as a child layer; the
// sound and the pulse need no instance.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace ve {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace ve

class helper_class : public ve::Layer {
public:
    VE_CREATE_FUNC(helper_class)
    bool init() override;

    // The (always hidden) hint hand and glow, at z 1000000.
    void Hint_main();
    // Plays "tap button.mp3".
    static void Tap_sound();
    // Stops the node's actions, then scales it to 0.93 and back to 1.0 (0.2 s each).
    static void Scale_in_out_once(ve::Node* node);
    // A stopped burst of one of the three sparkle emitters at `position` (layer coordinates,
    // uniform scale s), started with its sounds by reset_parti after `delay` seconds. A later
    // call within the delay cancels the earlier start.
    void parti_main(ve::Vec2 position, float delay);
    // The scheduled second half of parti_main.
    void reset_parti();

    // The emitter of the latest parti_main call, or null.
    ve::ParticleSystem* getBurst() const { return burst_; }
    ve::Sprite* getHintHand() const { return hintHand_; }
    ve::Sprite* getHintGlow() const { return hintGlow_; }

    // Asset names of this helper.
    static constexpr const char* kTapSound = "tap button.mp3";
    static constexpr const char* kSparkleSound = "particle_sparkle.mp3";
    static constexpr const char* kParticleSound = "particle1.mp3";
    static constexpr const char* kBurstFiles[3] = {
        "ToolCompleteParticle.plist", "ToolCompleteParticle1.plist", "successParticles.plist"};

private:
    ve::Sprite* hintHand_ = nullptr;
    ve::Sprite* hintGlow_ = nullptr;
    ve::ParticleSystem* burst_ = nullptr;  // a child of this helper, not owned separately
};
