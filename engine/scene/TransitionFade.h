// The fade transition: the outgoing scene fades to a colour (black by default) in the first
// half of the duration, the incoming scene fades in from it in the second half.
#pragma once

#include "engine/base/Color.h"
#include "engine/core/TransitionScene.h"

namespace ve {

class LayerColor;

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    // The veil drawn over the scenes (null before the transition starts).
    LayerColor* getVeil() const { return veil_; }

protected:
    void startEffect() override;

private:
    Color3B color_ = Color3B::BLACK;
    LayerColor* veil_ = nullptr;
};

}  // namespace ve
