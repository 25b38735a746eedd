// The photo shoot, the fourth beauty phase: for now its first backdrop, its settings panel, its
// effects helper and the input frame with the back key to the phase map; the girl, the buttons and
// the photo come later.
#pragma once

#include "game/app/SceneFrame.h"

class SettingPanel;

class Photo_shoot : public SceneFrame {
public:
    static ve::Scene* createScene();
    bool init() override;

    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;

    SettingPanel* getSettingPanel() const { return settingPanel_; }

private:
    SettingPanel* settingPanel_ = nullptr;
};
