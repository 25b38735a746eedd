// The frame the contest scenes share: the scene frame with the settings panel at (-320, 570),
// the effects helper and the back key to the phase map; the show's own timed replacement; and
// the rule that a scene being left keeps nothing running, so no job or delayed call of a show
// left early can start a later scene behind the player's back.
#pragma once

#include "game/services/SceneFrame.h"

class SettingPanel;

class ContestFrame : public SceneFrame {
public:
    static constexpr ve::Vec2 kPanelAt{-320, 570};
    // The girl centre inside a girl layer (design points).
    static constexpr ve::Vec2 kGirlCentre{320, 568};

    SettingPanel* getSettingPanel() const { return settingPanel_; }
    // True once this scene has started to leave (by any road).
    bool isLeaving() const { return leaving_; }
    // True while the settings panel's map button has a fade to the map pending.
    bool isLeavingForMap() const;

    // Back key: the common rule with the phase map as target.
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;
    // Leaving starts: every action and job of this layer and of everything under it stops.
    void onExitTransitionDidStart() override;

protected:
    // Steps 1 to 2 of every contest scene: the panel, the helper, both listeners, the
    // "enableKeypad" job. False when the base layer cannot be initialised.
    bool initContestFrame();

    // Runs on this layer (never on the engine scene, which carries the banner scale): after
    // `delay` seconds, a fade to the scene `next` makes, unless the scene is being left by then.
    void replaceAfter(float delay, SceneFactory next);
    // A fade to `next` now, unless the scene is being left.
    void replaceNow(const SceneFactory& next);

private:
    SettingPanel* settingPanel_ = nullptr;
    bool leaving_ = false;
};
