// TransitionFade: the veil's fade out and in, as one action sequence.
#include "engine/scene/TransitionFade.h"

#include <limits>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/LayerColor.h"

namespace ve {

// Fades by animating the opacity of one coloured veil laid over both scenes. create stores the
// colour before initWithDuration runs, and startEffect later builds the veil and starts the
// sequence that drives everything else.
TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return makeAutoreleased<TransitionFade>([&](TransitionFade& t) {
        t.color_ = color;
        return t.initWithDuration(duration, scene);
    });
}

void TransitionFade::startEffect() {
    // Alpha starts at 0, so the outgoing scene is still fully visible when the veil is added.
    veil_ = LayerColor::create(Color4B(color_, 0));
    // Above everything either scene draws, whatever global z they use.
    veil_->setGlobalZOrder(std::numeric_limits<float>::max());
    addChild(veil_);
    showIn_ = false;
    showOut_ = true;
    float half = duration_ / 2;
    // With a duration of 1, the scenes swap at 0.5 under a fully opaque veil, which hides the
    // switch; finish comes last.
    veil_->runAction(Sequence::create(FadeTo::create(half, 255), CallFunc::create([this] {
                                          showOut_ = false;
                                          showIn_ = true;
                                      }),
                                      FadeTo::create(half, 0),
                                      CallFunc::create([this] { finish(); })));
}

}  // namespace ve
