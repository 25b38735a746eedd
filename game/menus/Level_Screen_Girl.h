// The girl selection: five girls on a stage, slid in by the arrows (dimmed at the ends of the
// range), the choice of the girl in the middle, and the way back to the title screen.
#pragma once

#include "game/services/SceneFrame.h"

namespace ve {
class Sprite;
}

class Level_Screen_Girl : public SceneFrame {
public:
    static constexpr int kGirls = 5;
    static constexpr float kSlideSeconds = 0.75f;
    static constexpr float kChooseSeconds = 0.5f;

    static ve::Scene* createScene();
    bool init() override;
    ~Level_Screen_Girl() override;

    // Fades to the phase map.
    void Navigate_Map();

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;

    int getCurrentGirl() const { return current_; }
    ve::Sprite* getGirl(int n) const { return n >= 1 && n <= kGirls ? girls_[n - 1] : nullptr; }
    ve::Sprite* getNextArrow() const { return next_; }
    ve::Sprite* getPreviousArrow() const { return previous_; }
    ve::Sprite* getHomeButton() const { return home_; }

private:
    // Slides `outgoing` to the left slot and `incoming` to the middle.
    void slide(int outgoing, int incoming);
    // The steps of init: a new choice starts clean; the girls on their stages; the arrows and
    // the home button.
    void clearLastChoice();
    void addGirls();
    void addButtons();

    ve::Sprite* background_ = nullptr;
    ve::Sprite* girls_[kGirls] = {};
    ve::Sprite* next_ = nullptr;
    ve::Sprite* previous_ = nullptr;
    ve::Sprite* home_ = nullptr;
    int current_ = 1;
};
