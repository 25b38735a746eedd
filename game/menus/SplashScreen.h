// The first scene: the splash picture for 2.5 s, then the ad plug-in is started and the title
// screen replaces the splash directly, without a fade. It takes no input.
#pragma once

#include "engine/scene/Layer.h"

namespace ve {
class Scene;
}

class SplashScreen : public ve::Layer {
public:
    static constexpr const char* kPicture = "Default1.png";
    static constexpr float kShowSeconds = 2.5f;

    // A scene holding the splash (empty when the layer cannot be made).
    static ve::Scene* createScene();
    bool init() override;

    // Starts the ad plug-in and its listener, then shows the title screen.
    void gotoHome();
};
