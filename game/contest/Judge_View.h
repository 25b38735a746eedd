// The judges' scenes between the steps of the show: the judges' table with a scoreboard popup
// that drops in 1.5 s after the scene (tag 6470). Judge_View waits for a tap on the popup's
// button and goes on to the voting; Judge_View_2 counts 3, 2, 1 by itself and goes on to the
// result. Neither reads or writes game state.
#pragma once

#include "game/contest/ContestFrame.h"

namespace ve {
class Sprite;
}

class JudgeScene : public ContestFrame {
public:
    static constexpr float kPopupDelay = 1.5f;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kTouchBlock = 0.5f;
    static constexpr ve::Vec2 kTableAt{320, 871};
    static constexpr ve::Vec2 kItemAt{320, 808};

    // Builds the popup layer (tag 6470, z 100) above the screen and drops it in; scheduled
    // once, 1.5 s after the scene was built.
    void Create_layer_popup();

    ve::Layer* getPopupLayer() const { return popup_; }
    ve::Sprite* getPopupItem() const { return item_; }

protected:
    // Background, judges and the popup job; `itemImage` is the popup's item.
    bool initJudges(const char* itemImage);
    // The popup item was just added (the countdown starts here).
    virtual void popupShown() {}

private:
    const char* itemImage_ = nullptr;
    ve::Layer* popup_ = nullptr;
    ve::Sprite* item_ = nullptr;
};

class Judge_View : public JudgeScene {
public:
    static constexpr const char* kButtonImage = "Conset_table_popup_Btn.png";
    static constexpr float kLeaveDelay = 0.5f;

    static ve::Scene* createScene();
    bool init() override;

    // A touch on the popup's button (once the popup exists) leads to the voting, once.
    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

    bool wasTapped() const { return tapped_; }

private:
    bool tapped_ = false;
};

class Judge_View_2 : public JudgeScene {
public:
    static constexpr const char* kCountImage = "Conset_table_results_%d.png";
    static constexpr const char* kCountFirstImage = "Conset_table_results_3.png";
    static constexpr float kCountStep = 1.0f;

    static ve::Scene* createScene();
    bool init() override;

protected:
    void popupShown() override;
};
