// The contest stage, the fifth phase: for now its backdrop and stage, its settings panel, its
// effects helper and the input frame with the back key to the phase map; the girls, the counters
// and the 23-second show come later.
#pragma once

#include "game/app/SceneFrame.h"

class SettingPanel;

class Contest_View : public SceneFrame {
public:
    static ve::Scene* createScene();
    bool init() override;

    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;

    SettingPanel* getSettingPanel() const { return settingPanel_; }

private:
    SettingPanel* settingPanel_ = nullptr;
};
