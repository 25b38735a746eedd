// A stand-in for the menus' rate popup, for tests of the bridge and the scene frame: like the
// real one, it raises isReviewRunning when it opens.
#pragma once

#include "engine/scene/Layer.h"
#include "game/app/GameGlobals.h"

namespace vp::test {

class StandInPopup : public ve::Layer {
public:
    VE_CREATE_FUNC(StandInPopup)
    bool init() override {
        isReviewRunning = 1;
        return Layer::init();
    }
};

}  // namespace vp::test
