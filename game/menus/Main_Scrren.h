// The title screen: music, the three girls with blinking eyes in falling snow, the flying title and
// buttons (play, sound, more games, the title's jingle) gated by a busy flag, and the back key that
// asks the host for its exit dialog.
#pragma once

#include "game/services/SceneFrame.h"

namespace ve {
class ParticleSystem;
class Sprite;
}  // namespace ve

class Main_Scrren : public SceneFrame {
public:
    static ve::Scene* createScene();
    bool init() override;
    ~Main_Scrren() override;

    // Clears the busy flag: buttons answer again.
    void touch_true();
    // Plays the jingle and starts the endless idle pulse of the title and the buttons.
    void first_effect();
    // The delayed step of play (to the girl selection) and more games (the store page).
    void Go_Effect();
    // Opens the maker's developer page in the store.
    void openLink();

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event* event) override;

    // What the last button started: 1 play, 2 more games.
    enum Action { kNone = 0, kPlay = 1, kMore = 2 };
    int getAction() const { return action_; }

    // Asset names.
    static constexpr const char* kMusic = "bg_music.mp3";
    static constexpr const char* kTitleSound = "title.mp3";
    static constexpr const char* kSoundOnImage = "mainscreen_Sound_2.png";
    static constexpr const char* kSoundOffImage = "mainscreen_Sound_off_2.png";
    static constexpr float kButtonsDeadSeconds = 3.0f;

private:
    // The button's own short pulse, beside the idle pulse.
    void pressFeedback(ve::Node* button);
    void addFlight(ve::Node* node, int z, ve::Vec2 start, float delay, ve::Vec2 end);
    // The steps of init, in order: the effects helper, the music and the listeners; the
    // background, the snow and the girls; the eye blinks; the title and buttons flying in; the
    // shine.
    void startFrameAndMusic();
    void addBackground();
    void addEyeBlinks();
    void addFlyingButtons();
    void addShine();

    ve::Sprite* title_ = nullptr;
    ve::Sprite* play_ = nullptr;
    ve::Sprite* sound_ = nullptr;
    ve::Sprite* more_ = nullptr;
    ve::ParticleSystem* shine_ = nullptr;
    int action_ = kNone;
    bool busy_ = true;
};
