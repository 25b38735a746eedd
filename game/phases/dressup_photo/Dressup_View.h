// Dress-up, the third beauty phase: for now the backdrop the girl wears, the settings panel that
// unfolds downwards (and owns the back key here) and the input frame; the girl, the item panel and
// the category bar come later.
#pragma once

#include "game/app/SceneFrame.h"

class SettingPanel;
class SpriteWithHue;

class Dressup_View : public SceneFrame {
public:
    // The panel sits above the item panel and the bar.
    static constexpr int kZPanel = 1001;

    static ve::Scene* createScene();
    bool init() override;

    SettingPanel* getSettingPanel() const { return settingPanel_; }
    SpriteWithHue* getBackdrop() const { return backdrop_; }

private:
    SettingPanel* settingPanel_ = nullptr;
    SpriteWithHue* backdrop_ = nullptr;
};
