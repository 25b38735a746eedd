// The spa, the first beauty phase: for now its background, its effects helper, its settings panel
// (which also owns the back key here) and the input frame; the tools come later.
#pragma once

#include "game/app/SceneFrame.h"

class SettingPanel;

class spa_View : public SceneFrame {
public:
    static constexpr const char* kBackground = "spa_bg.png";

    static ve::Scene* createScene();
    bool init() override;
    ~spa_View() override;

    SettingPanel* getSettingPanel() const { return settingPanel_; }

private:
    SettingPanel* settingPanel_ = nullptr;
};
