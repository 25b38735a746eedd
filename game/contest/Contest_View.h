// The contest stage, the fifth phase: for 23 s the player's dressed girl stands on the left of
// the stage and a generated rival, mirrored, on the right; a versus badge pops up and pulses, two
// like counters climb in ten steps, the rival changes one item every 2 s, and then the show fades
// to the first judges' scene. Only the settings panel and the back key answer the player.
#pragma once

#include <array>

#include "game/contest/ContestFrame.h"
#include "game/contest/ContestGirl.h"
#include "game/contest/ContestRules.h"

namespace ve {
class Label;
class Sprite;
}  // namespace ve

class Contest_View : public ContestFrame {
public:
    static constexpr float kChangeEvery = 2.0f;
    static constexpr int kLikeSteps = 10;
    static constexpr float kShowSeconds = 23.0f;
    static constexpr ve::Vec2 kPlayerAt{148, 495};
    static constexpr ve::Vec2 kRivalAt{498, 494};
    static constexpr float kGirlScale = 0.75f;
    static constexpr const char* kLikeFont = "Arial Rounded MT Bold";

    static ve::Scene* createScene();
    bool init() override;

    // One rival outfit change (every 2 s while the scene lives).
    void Girl_rendom_Change(float dt);
    // One like step (ten in all, every 2 s).
    void Create_like();

    int getRivalGirl() const { return rivalGirl_; }
    const contest::Outfit& getRivalItems() const { return rival_; }
    const contest::Shown& getRivalShown() const { return rivalShown_; }
    int getLikeStep() const { return likeStep_; }
    int getChanges() const { return changes_; }
    ComposedGirl* getPlayerLayer() const { return playerLayer_; }
    ComposedGirl* getRivalLayer() const { return rivalLayer_; }
    ve::Sprite* getBadge() const { return badge_; }
    ve::Label* getLikeLabel(int side) const { return side == 1 ? likeLeft_ : likeRight_; }

private:
    // The steps of init, in order (the player between the badge and the stage).
    void addBackdropAndBadge();
    void addRival();
    void addLikeBoards();
    void startShow();
    void makeRival();

    ve::Sprite* badge_ = nullptr;
    ComposedGirl* playerLayer_ = nullptr;
    ComposedGirl* rivalLayer_ = nullptr;
    ve::Label* likeLeft_ = nullptr;
    ve::Label* likeRight_ = nullptr;
    contest::Outfit rival_{};
    contest::Shown rivalShown_;
    GirlLook rivalLook_;
    int rivalGirl_ = 0;
    int likeStep_ = 0;
    int changes_ = 0;
};
