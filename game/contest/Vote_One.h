// The one-on-one voting of the show: the contestants table filled afresh on entry, five pairs
// of generated contestants sliding in, the player's tap on a like button, the audience's random
// verdict in two hearts, the winners recorded for the result, and the fade to Judge_View_2 after
// the fifth vote.
#pragma once

#include <array>

#include "game/contest/ContestFrame.h"
#include "game/contest/ContestRules.h"

namespace ve {
class Label;
class Sprite;
}  // namespace ve

class Vote_One : public ContestFrame {
public:
    static constexpr int kRounds = 5;
    static constexpr int kTagLeftLike = 1;
    static constexpr int kTagRightLike = 2;
    static constexpr int kTagHeartLabel = 1000;
    static constexpr float kLayerScale = 0.65f;
    static constexpr float kPairBlock = 0.6f;
    static constexpr float kNextPair = 1.6f;
    static constexpr float kLastLeave = 2.1f;
    static constexpr float kSoundDelay = 0.8f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr const char* kLeftLayerName = "vote_left";
    static constexpr const char* kRightLayerName = "vote_right";
    static constexpr const char* kMarkOn = "Vote_one_Like_Panel_one.png";
    static constexpr const char* kMarkOff = "Vote_one_Like_Panel_two.png";
    static constexpr const char* kPressSound = "fix_success.mp3";
    static constexpr const char* kSuccessSound = "voting_success.mp3";
    static constexpr const char* kFailSound = "voting_fail.mp3";

    static ve::Scene* createScene();
    bool init() override;

    // Shows the next pair (rows row counter and row counter + 1), sliding in.
    void Create_char_layer();

    // A touch on a like button casts the vote of the current round (none after the fifth).
    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

    int getRound() const { return round_; }
    int getRowCounter() const { return rowCounter_; }
    int getWinnerSide() const { return winnerSide_; }
    int getLeftGirl() const { return leftGirl_; }
    int getRightGirl() const { return rightGirl_; }
    ve::Sprite* getLikeButton(int side) const { return side == 1 ? likeLeft_ : likeRight_; }
    ve::Sprite* getHeart(int side) const { return side == 1 ? heartLeft_ : heartRight_; }
    ve::Sprite* getMark(int round) const {
        return round >= 1 && round <= kRounds ? marks_[round - 1] : nullptr;
    }
    // The pair on stage now (looked up by name: null once a layer has left).
    ve::Node* getPairLayer(int side) const;

private:
    // A vote: the verdict drawn and shown, the winner noted, the pair sent off.
    void castVote(ve::Sprite* button);
    void showVerdict(const contest::Verdict& verdict);
    // The pair slides out; then the next pair, or after the last round the second judges.
    void sendPairOff();
    // A contestant's layer named `name`, from row `row`, sliding from `from` to `to`.
    void addContestant(const char* name, int row, int girl, ve::Vec2 from, ve::Vec2 to);
    ve::Label* heartLabel(ve::Sprite* heart) const;

    ve::Sprite* likeLeft_ = nullptr;
    ve::Sprite* likeRight_ = nullptr;
    ve::Sprite* heartLeft_ = nullptr;
    ve::Sprite* heartRight_ = nullptr;
    std::array<ve::Sprite*, kRounds> marks_{};
    int leftGirl_ = 0;
    int rightGirl_ = 0;
    int round_ = 0;
    int rowCounter_ = 1;
    int winnerSide_ = 0;
};
