// Makeup, the second beauty phase: for now its background, its settings panel (which also owns the
// back key here) and the input frame; the panels and items come later.
#pragma once

#include "game/app/SceneFrame.h"

class SettingPanel;

class Makeup : public SceneFrame {
public:
    static constexpr const char* kBackground = "MV_BG.png";

    static ve::Scene* createScene();
    bool init() override;

    SettingPanel* getSettingPanel() const { return settingPanel_; }

private:
    SettingPanel* settingPanel_ = nullptr;
};
