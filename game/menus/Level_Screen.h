// The phase map: the phases of the play-through (phases::kPhases) as map pieces, open (full
// opacity) when their saved key is 1 and dimmed otherwise, the phase scenes they open, the
// full-screen ad request on entry, and the way back to the girl selection.
#pragma once

#include "game/services/SceneFrame.h"

namespace ve {
class Sprite;
}

class Level_Screen : public SceneFrame {
public:
    // The map's pieces; those of no phase (phases::kPhases) are decoration.
    static constexpr int kPieces = 7;
    static constexpr float kAdDelay = 0.7f;
    static constexpr float kNavigateDelay = 0.5f;

    static ve::Scene* createScene();
    bool init() override;

    // Fades to the scene of the phase of the selected piece; a piece of no phase does nothing.
    void Navigate_main();

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;

    ve::Sprite* getPiece(int n) const { return n >= 1 && n <= kPieces ? pieces_[n - 1] : nullptr; }
    ve::Sprite* getHomeButton() const { return home_; }
    int getSelectedPiece() const { return selected_; }

private:
    // The steps of init: the background with its blinking light, the map pieces, the phase
    // names, and the pieces of the phases saved as open.
    void addBackground();
    void addMapPieces();
    void addPhaseNames();
    void openDonePhases();

    ve::Sprite* pieces_[kPieces] = {};
    ve::Sprite* home_ = nullptr;
    int selected_ = 0;
};
