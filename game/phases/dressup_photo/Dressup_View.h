// Dress-up, the third beauty phase: the composed girl over her backdrop, the paged bar of 18
// clothing categories, the side panel of thumbnail lists, trying on and applying variants with
// their exclusions, the tint slider, locked variants (30 s countdown or reward ad), the Done
// button that opens the photo shoot, and the camera that shares a screenshot.
//
// Input gate: set_touch_off / set_touch_on switch the engine's whole event dispatcher (the
// settings panel included). All jobs run on the game thread and are the layer's own, so they
// end with the scene; nothing of it outlives the scene but the shared globals and saved keys.
#pragma once

#include <array>
#include <string>

#include "game/services/CategoryBar.h"
#include "game/services/ItemPicker.h"
#include "game/services/SceneFrame.h"

namespace ve {
class ControlSlider;
class Label;
class Layer;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace ve

class ComposedGirl;
class SettingPanel;
class SpriteWithHue;

class Dressup_View : public SceneFrame {
public:
    // Catalogue: 18 categories, variants 0..n(c).
    static constexpr int kCategories = 18;
    static constexpr int kPages = 6;
    static constexpr std::array<int, kCategories + 1> kVariantCount = {
        0, 8, 10, 10, 5, 10, 10, 10, 10, 10, 10, 5, 5, 10, 10, 10, 10, 5, 10};

    // Apply button tags: plain apply, a locked variant previewed, the countdown running.
    static constexpr int kTagApply = 0;
    static constexpr int kTagLocked = 10;
    static constexpr int kTagCountdown = 30;

    // Z-orders.
    static constexpr int kZBackdrop = 0;
    static constexpr int kZGirl = 10;
    static constexpr int kZBar = 30;
    static constexpr int kZColourPanel = 50;
    static constexpr int kZCamera = 50;
    static constexpr int kZItemPanel = 90;
    static constexpr int kZArrows = 90;
    static constexpr int kZButtons = 100;
    static constexpr int kZCompletion = 500;
    static constexpr int kZPanel = 1001;
    static constexpr float kGlobalZSuccess = 2000;

    // Timings (seconds).
    static constexpr float kOpeningGate = 1.2f;
    static constexpr float kTapGate = 0.5f;
    static constexpr float kCategoryGate = 2.2f;
    static constexpr float kListGlide = 2.0f;
    static constexpr int kCountdownSeconds = 30;
    static constexpr float kAdPollDelay = 0.5f;
    static constexpr float kAdPollInterval = 0.1f;

    // Design points of the controls.
    static constexpr float kApplyInX = 78, kApplyOutX = -200, kApplyY = 260;
    static constexpr float kListInX = 30, kListInY = 80;
    static constexpr float kListOutX = 800, kListOutY = 50;  // after a category change
    static constexpr float kListParkX = 760, kListParkY = 80;
    static constexpr float kListViewW = 140, kListViewH = 560;
    static constexpr float kThumbGap = 40;
    static constexpr float kTapSlop = picker::kTapDistance;  // this far: a scroll

    // Scheduler keys.
    static constexpr const char* kTouchOnJob = "set_touch_on";
    static constexpr const char* kTimerJob = "Timer_start";
    static constexpr const char* kAdPollJob = "checkIsAdLoad";
    static constexpr const char* kNextViewJob = "next_View";

    static ve::Scene* createScene();
    // The layer alone (not in a scene); null when it cannot be built.
    static Dressup_View* create();
    ~Dressup_View() override;
    bool init() override;

    // --- The input gate ---
    // Switches the engine's event dispatcher off / on as a whole. After Done it stays off.
    void set_touch_off();
    void set_touch_on();
    // set_touch_off, then set_touch_on once after `seconds`, replacing a pending one.
    void gateFor(float seconds);

    // Marks the three buttons of the page on screen active (255), the others inactive (254).
    void layer_opacity();
    // Fades to the phase map.
    void next_View();
    // The visibility pass after a category change.
    void Post_Check_value();
    // Countdown tick (every 1 s) and ad poll tick (every 0.1 s).
    void Timer_start(float dt);
    void checkIsAdLoad(float dt);
    // Asks the bridge for the reward ad and starts polling for its result.
    void showRewardAd(int selection);
    // The tint slider's value changed.
    void valueChangedCallback(ve::ControlSlider* sender);
    // The screen capture's answer.
    void afterCaptured(bool succeeded, const std::string& path);

    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

    // The fade into this scene switches the dispatcher on at its end: the opening gate stays.
    void onEnterTransitionDidFinish() override;
    // Leaving ends the countdown, the ad poll and the pending gate, and gives isPoppupOpen back.
    void onExitTransitionDidStart() override;
    void onExit() override;

    // --- What is on stage (for tests and tools) ---
    SettingPanel* getSettingPanel() const { return settingPanel_; }
    SpriteWithHue* getBackdrop() const { return parts_[1]; }
    ComposedGirl* getGirl() const { return girl_; }
    // Clothing part of category c (1 = the backdrop, 2..18 the girl's).
    SpriteWithHue* getPart(int c) const { return c >= 1 && c <= kCategories ? parts_[c] : nullptr; }
    ve::Sprite* getItemPanel() const { return itemPanel_; }
    ve::ScrollView* getList(int c) const;
    ve::Sprite* getThumbnail(int c, int j) const;
    ve::Sprite* getLockBadge(int c, int j) const;
    ve::Sprite* getCategoryButton(int c) const { return bar_.button(c); }
    ve::Layer* getPageContainer() const { return bar_.container(); }
    ve::Sprite* getRightArrow() const { return bar_.nextArrow(); }
    ve::Sprite* getLeftArrow() const { return bar_.previousArrow(); }
    ve::Sprite* getApplyButton() const { return applyButton_; }
    ve::Sprite* getDoneButton() const { return doneButton_; }
    ve::Sprite* getCameraButton() const { return cameraButton_; }
    ve::Sprite* getColourPanel() const { return colourPanel_; }
    ve::ControlSlider* getSlider() const { return slider_; }
    ve::Label* getCountdownLabel() const { return countdownLabel_; }
    ve::ParticleSystem* getSuccessParticles() const { return successParticles_; }
    ve::ParticleSystem* getCompletionParticles() const { return completionParticles_; }
    int getCurrentCategory() const { return current_ + 1; }
    int getPage() const { return bar_.page(); }
    int getSelection() const { return selection_; }
    int getCountdown() const { return countdown_; }
    bool isCountdownRunning() const { return countdownRunning_; }

private:
    // Building steps.
    void buildBackdrop();
    void buildItemPanel();
    void buildBar();
    void buildCategory(int c);
    void buildGirl();
    void buildApplyButton();
    void buildDoneAndParticles();
    void buildColourPanel();
    void openFirstList();

    // Player actions.
    void applyTapped();
    void thumbnailTapped(int j);
    void changeCategory(int k);
    void commit();
    void lockedApplyTapped();
    void doneTapped();
    void cameraTapped();

    // Shared steps.
    void setPartVariant(int c, int v);
    void setPartVisible(int c, bool visible);
    bool isPartVisible(int c) const;
    // Clears the state (Dressup_int, committed variant) of a category; the part shows variant 0.
    void clearCategory(int c);
    void applyExclusions(int c);
    void playSuccessAt(int c);
    void showDoneIfComplete();
    void slideApplyOut();
    void scrollListIn(int c);
    // The unlock of (c, j), by waiting or by reward: saved for good and applied.
    void unlock(bool byReward);
    void restoreAfterCapture();
    // The controls a picture leaves out.
    void setControlsVisible(bool visible);
    void pulse(ve::Node* node, float fromScaleX, float fromScaleY, float factor);

    SettingPanel* settingPanel_ = nullptr;
    ve::Vec2 touchBegin_;
    ve::Vec2 girlCentre_;
    picker::CategoryBar bar_;  // the category pages and their arrows
    ve::Sprite* itemPanel_ = nullptr;
    ve::Sprite* thumbnails_[20][20] = {};
    ve::Sprite* lockBadges_[20][20] = {};
    ve::Sprite* doneButton_ = nullptr;
    ve::Sprite* applyButton_ = nullptr;
    std::array<SpriteWithHue*, kCategories + 1> parts_{};
    int current_ = 0;
    int selection_ = 0;
    int countdown_ = 0;
    std::array<ve::ScrollView*, kCategories> lists_{};
    ComposedGirl* girl_ = nullptr;
    bool uncommitted_ = true;
    std::array<int, kCategories + 1> committed_{};
    ve::Sprite* cameraButton_ = nullptr;
    std::array<bool, kCategories> applied_{};
    bool countdownRunning_ = false;
    ve::Label* countdownLabel_ = nullptr;
    ve::ParticleSystem* successParticles_ = nullptr;
    ve::ParticleSystem* completionParticles_ = nullptr;
    ve::Sprite* colourPanel_ = nullptr;
    ve::ControlSlider* slider_ = nullptr;

    // After Done the gate stays off until the scene is replaced.
    bool finished_ = false;
    // The gate is meant to be off (the fade's end must not open it early).
    bool gateOff_ = false;
    // The engine scene's scale before the camera set it to 1 (restored after the capture).
    bool captureScaled_ = false;
    float savedScaleX_ = 1, savedScaleY_ = 1;
};
